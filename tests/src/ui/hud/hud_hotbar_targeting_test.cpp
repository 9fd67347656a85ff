// The skill bar's cell picks in the real game scene against the stand-in world,
// which records the requests: a tile skill with its prompt and tint, pressing it
// again, switching to another skill, a healing field's offsets by rank, corpse and
// ally picks, a support target sending at once, and an item placed on a tile.

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/input/InputEventMouseButton.h"
#include "src/effects/aoe_indicator_vfx.h"
#include "src/entities/local_player.h"
#include "src/entities/remote_player.h"
#include "src/stores/effects_db.h"
#include "src/stores/items_db.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/skill_catalog.h"
#include "src/ui/handlers/skill_button.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;
using engine::Vector2i;
using game::HudHotbar;

Value offsets(std::initializer_list<std::pair<int, int>> cells) {
    Value list = Value::array();
    for (auto [x, y] : cells) list.push_back({{"x", x}, {"y", y}});
    return list;
}

const Value SKILLS = Value::array({
    {{"id", "meteor"}, {"target_type", "tile"}, {"range", 3}, {"effect_radius", 1}, {"effect_scope", "area_enemies"}},
    {{"id", "grove"}, {"target_type", "tile"}, {"range", 2}, {"effect_kind", "healing_field"},
     {"field_tile_offsets", offsets({{0, 0}, {1, 0}, {0, 1}, {1, 1}})}},
    {{"id", "revive"}, {"target_type", "dead_player"}, {"range", 2}},
    {{"id", "mend"}, {"target_type", "entity"}, {"ally_policy", "self_or_ally"}, {"range", 3}},
});

Value thirteen(std::vector<std::string> first) {
    Value list = Value::array();
    for (int i = 0; i < 12; ++i) list.push_back(i < static_cast<int>(first.size()) ? first[i] : "empty");
    list.push_back("");
    return list;
}

class HotbarPicks : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        engine::Input::get().attach(*tree);
        tree->add_autoload_new<game::EffectsDB>("EffectsDB");
        tree->add_autoload_new<game::SkillCatalog>("SkillCatalog")->apply_catalog(SKILLS);
        tree->add_autoload_new<game::ProfessionCatalog>("ProfessionCatalog");
        tree->add_autoload_new<game::ItemsDB>("ItemsDB");
        lobby_world->set_spawn_player_fields(
            {{"hotbar", thirteen({"meteor", "grove", "revive", "mend"})}, {"profession", "novice"},
             {"skills", {{"grove", 2}}}});
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        hud = dynamic_cast<game::HUD*>(tree->get_first_node_in_group("hud"));
        ASSERT_NE(hud, nullptr);
        bar = &hud->hotbar();
        settle();
    }
    void TearDown() override {
        engine::Input::get().reset();
        GameSceneFixture::TearDown();
    }
    void click(Vector2i offset) {
        const Vector2i cell = Vector2i{SPAWN_X, SPAWN_Y} + offset;
        const engine::Vector2 at = scene->world()->get_canvas_transform().xform(game::Entity::cell_centre(cell));
        engine::InputEventMouseButton press(engine::MouseButton::LEFT, true, at);
        tree->push_input(press);
        engine::InputEventMouseButton release(engine::MouseButton::LEFT, false, at);
        tree->push_input(release);
    }
    bool arrived(const std::string& name, std::size_t count) {
        const bool ok = pump_until([&] { return sent(name).size() >= count; });
        settle(8);
        return ok && sent(name).size() == count;
    }
    [[nodiscard]] int lines(const std::string& text) const {
        return static_cast<int>(std::count(hud->game_log.begin(), hud->game_log.end(), text));
    }
    [[nodiscard]] bool tinted() const { return bar->profession_button()->get_modulate() == HudHotbar::PICK_TINT; }
    [[nodiscard]] Value at_tile(const std::string& skill, std::int64_t target, Vector2i offset) const {
        return {{"skill_id", skill}, {"target_id", target}, {"target_tile_set", true},
                {"target_x", SPAWN_X + offset.x}, {"target_y", SPAWN_Y + offset.y}};
    }

    game::GameRoot* scene = nullptr;
    game::HUD* hud = nullptr;
    HudHotbar* bar = nullptr;
};

TEST_F(HotbarPicks, ASecondPressCancelsAndAnotherSkillSwitchesSilently) {
    const std::string prompt = "Choose a tile on the map. (Right click or Esc cancels).";
    bar->_on_skill_button_pressed(0);
    EXPECT_TRUE(scene->is_skill_tile_targeting("meteor"));
    EXPECT_NE(dynamic_cast<game::AoEIndicatorVFX*>(scene->skill_target_marker()), nullptr);
    EXPECT_EQ(lines(prompt), 1);
    EXPECT_TRUE(tinted());
    const Value runs = HudHotbar::targeting_prompt_runs("tile");
    std::vector<std::string> kinds;
    for (const Value& run : runs) kinds.push_back(engine::val::get_string(run, "kind"));
    EXPECT_EQ(kinds, (std::vector<std::string>{"text", "secondary", "keycap", "secondary", "keycap", "secondary"}));
    EXPECT_EQ(runs[2]["text"], "Right click");
    EXPECT_EQ(runs[4]["text"], "Esc");

    bar->_on_skill_button_pressed(0);
    EXPECT_FALSE(scene->is_skill_tile_targeting());
    EXPECT_EQ(lines("Targeting cancelled."), 1);
    EXPECT_FALSE(tinted());

    // Another skill while one picks: its own prompt, no cancel line; a healing field of
    // rank 2 passes the first two of its four cells.
    bar->_on_skill_button_pressed(0);
    bar->_on_skill_button_pressed(1);
    EXPECT_TRUE(scene->is_skill_tile_targeting("grove"));
    EXPECT_EQ(lines("Targeting cancelled."), 1);
    EXPECT_EQ(lines(prompt), 3);
    EXPECT_EQ(scene->skill_target_marker()->get_child_count(), 2);
    EXPECT_TRUE(tinted());

    // Out of range: the error line, and the pick goes on; then a valid cell sends.
    click({3, 0});
    EXPECT_EQ(lines("The target is out of range."), 1);
    EXPECT_TRUE(scene->is_skill_tile_targeting("grove"));
    click({2, -1});
    ASSERT_TRUE(arrived("use_skill", 1));
    EXPECT_EQ(sent("use_skill")[0], at_tile("grove", 0, {2, -1}));
    EXPECT_FALSE(tinted());

    // The profession skill changing to another skill ends the pick with its line.
    bar->_on_skill_button_pressed(0);
    bar->set_profession_skill("dash");
    EXPECT_FALSE(scene->is_skill_tile_targeting());
    EXPECT_EQ(lines("Targeting cancelled."), 2);
}

TEST_F(HotbarPicks, CorpsesAlliesSupportTargetsAndItemPlacements) {
    ASSERT_TRUE(send_update({{"players", Value::array({{{"id", 31}, {"name", "Fallen"}, {"position", {{"x", SPAWN_X + 1}, {"y", SPAWN_Y}, {"z", 0}}}},
                                                        {{"id", 32}, {"name", "Friend"}, {"position", {{"x", SPAWN_X}, {"y", SPAWN_Y + 2}, {"z", 0}}}}})}}));
    registry()->other_players.at(31)->set_dead(true);

    bar->_on_skill_button_pressed(2);  // revive: a corpse pick
    EXPECT_TRUE(scene->is_skill_tile_targeting("revive"));
    EXPECT_EQ(lines("Choose the body of a fallen player. (Right click or Esc cancels)."), 1);
    click({0, 2});
    EXPECT_EQ(lines("There is no fallen player there."), 1);
    click({1, 0});
    ASSERT_TRUE(arrived("use_skill", 1));
    EXPECT_EQ(sent("use_skill")[0], at_tile("revive", 31, {1, 0}));

    bar->_on_skill_button_pressed(3);  // mend without a support target: an ally pick, the own cell is the own id
    EXPECT_TRUE(scene->is_skill_tile_targeting("mend"));
    click({0, 0});
    ASSERT_TRUE(arrived("use_skill", 2));
    EXPECT_EQ(sent("use_skill")[1], at_tile("mend", 7, {0, 0}));

    ASSERT_TRUE(scene->toggle_support_target_by_id(32));
    bar->_on_skill_button_pressed(3);  // with one: at once, no pick
    EXPECT_FALSE(scene->is_skill_tile_targeting());
    ASSERT_TRUE(arrived("use_skill", 3));
    EXPECT_EQ(sent("use_skill")[2], (Value{{"skill_id", "mend"}, {"target_id", 32}, {"target_x", 0}, {"target_y", 0}}));

    // An item placed on a tile: a definition id holding ":" reaches the server whole.
    bar->begin_use_item_targeting("lamp:blue", 55, 2);
    EXPECT_TRUE(scene->is_skill_tile_targeting("use_item:lamp:blue:55"));
    click({-1, 1});
    ASSERT_TRUE(arrived("use_item", 1));
    EXPECT_EQ(sent("use_item")[0], (Value{{"item_id", "lamp:blue"}, {"iid", 55}, {"target_x", SPAWN_X - 1},
                                          {"target_y", SPAWN_Y + 1}, {"target_tile_set", true}}));
}

}  // namespace
