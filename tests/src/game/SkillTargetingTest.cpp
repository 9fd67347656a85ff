// Picking a cell for a skill in the real game scene: what begin refuses, the three
// marker forms with their colours, range, corpse and ally checks in their order,
// and the mouse and key rules, with pointer events over the whole road.

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/render/Polygon2D.h"
#include "src/effects/aoe_indicator_vfx.h"
#include "src/entities/remote_player.h"
#include "src/ui/hud/equipment_panel.h"
#include "src/ui/hud/hud.h"
#include "tests/support/fixtures/local_player_fixture.h"

namespace {

using engine::MouseButton;
using engine::Value;
using engine::Vector2;
using engine::Vector2i;
using game::GameRoot;

// Drives the scene's cell picking through begin_skill_tile_targeting and pointer or key events,
// and records its three signals as short strings. Cells are given as offsets from the spawn cell,
// so {0, 0} is the own character's.
class SkillTargeting : public testfixture::LocalPlayerFixture {
protected:
    void SetUp() override {
        LocalPlayerFixture::SetUp();
        // A failed ASSERT in the base set-up returns from that function only. Without this check
        // the lines below would go on to use a scene that may not be there.
        if (HasFatalFailure()) return;
        keys(false);
        engine::Input::get().attach(*tree);
        fresh();
        // The text holds the id, the cell relative to the spawn and the target: "selected bolt
        // 2,-1 0" is two cells east, one north, with no target.
        scene->skill_tile_selected.connect([this](const std::string& id, Vector2i tile, std::int64_t target) {
            outcomes.push_back("selected " + id + " " + std::to_string(tile.x - SPAWN.x) + "," +
                               std::to_string(tile.y - SPAWN.y) + " " + std::to_string(target));
            // Read inside the handler, because the order is what matters: at this moment the pick
            // must already be over, so a listener can start a new one.
            still_on_at_selection = scene->is_skill_tile_targeting();
        });
        scene->skill_tile_target_cancelled.connect([this](const std::string& id) { outcomes.push_back("cancelled " + id); });
        scene->skill_tile_target_rejected.connect([this](const std::string& id, Vector2i, const std::string& reason) {
            outcomes.push_back("rejected " + id + " " + reason);
        });
    }
    // Aims at the middle of the cell, through the world's canvas transform, so the point falls in
    // the same cell wherever the camera stands.
    [[nodiscard]] Vector2 screen(Vector2i offset) const {
        return scene->world()->get_canvas_transform().xform(centre(SPAWN + offset));
    }
    // Returns whether something took the event, which is how the tests tell a swallowed press or
    // release from one that passes on.
    bool push_button(MouseButton which, bool pressed, Vector2 at) {
        engine::InputEventMouseButton event(which, pressed, at);
        tree->push_input(event);
        return event.is_handled();
    }
    void click(Vector2i offset, MouseButton which = MouseButton::LEFT) {
        push_button(which, true, screen(offset));
        push_button(which, false, screen(offset));
    }
    // Unlike click(), this steps a frame afterwards, so the marker has followed the pointer when
    // the caller looks at it.
    void point(Vector2i offset) {
        engine::InputEventMouseMotion motion;
        motion.position = screen(offset);
        tree->push_input(motion);
        step();
    }
    // The player arrives as an ordinary server update, while the death is set directly on the
    // entity. If the update did not create the player, at() throws and ends the test there.
    game::RemotePlayer* player(std::int64_t id, Vector2i offset, bool dead = false) {
        Value entry{{"id", id}, {"name", "P" + std::to_string(id)}, {"position", at(SPAWN + offset)}};
        EXPECT_TRUE(send_update({{"players", Value::array({entry})}}));
        game::RemotePlayer* found = registry()->other_players.at(id).get();
        if (found) found->set_dead(dead);
        return found;
    }
    // Needs a marker. The Fill polygon belongs to the one-cell form; without it the result is a
    // default colour.
    [[nodiscard]] engine::Color fill_colour() const {
        const auto* fill = scene->skill_target_marker()->get_node_as<engine::Polygon2D>("Fill");
        return fill ? fill->get_color() : engine::Color{};
    }

    std::vector<std::string> outcomes;
    // Starts as true, so that false can only come from a selection signal that arrived after the
    // pick had ended.
    bool still_on_at_selection = true;
};

TEST_F(SkillTargeting, BeginRefusesBadArgumentsAndKeepsWhatRuns) {
    struct Case {
        const char* name;
        std::string id;
        int range, radius;
        std::string scope, type;
        bool starts;
    };
    // Id and type are trimmed first: two spaces count as an empty id, and " tile " is accepted.
    // The scope matters only with an area: radius 2 without one is refused, while radius 0 takes
    // any word.
    const Case cases[] = {
        {"negative range", "bolt", -1, 0, "", "tile", false},
        {"negative radius", "bolt", 3, -1, "", "tile", false},
        {"empty id", "  ", 3, 0, "", "tile", false},
        {"unknown type", "bolt", 3, 0, "", "entity", false},
        {"an area without a scope", "bolt", 3, 2, "", "tile", false},
        {"one cell, any scope", "bolt", 3, 0, "whatever", " tile ", true},
        {"an area", "storm", 3, 2, "area_enemies", "tile", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The false argument ends the last row's pick without the cancelled signal; the check
        // after the loop that outcomes is empty depends on it.
        scene->cancel_skill_tile_targeting(false);
        ASSERT_TRUE(scene->begin_skill_tile_targeting("keep", 1));
        const bool started = scene->begin_skill_tile_targeting(c.id, c.range, c.radius, c.scope, 0, c.type);
        EXPECT_EQ(started, c.starts);
        // A refusal leaves the running pick as it was; a start replaces it without a signal.
        EXPECT_TRUE(scene->is_skill_tile_targeting(c.starts ? c.id : "keep"));
    }
    EXPECT_TRUE(outcomes.empty());

    // The area form: the aim preview under the world's effects, its radius cut to 16.
    ASSERT_TRUE(scene->begin_skill_tile_targeting("storm", 3, 40, "chain_enemies"));
    // With a radius the marker is of another type than the one-cell form, so the cast also shows
    // which form was built.
    auto* area = dynamic_cast<game::AoEIndicatorVFX*>(scene->skill_target_marker());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->get_parent(), scene->get_node("World/Effects"));
    EXPECT_EQ(area->radius(), GameRoot::MAX_EFFECT_RADIUS);
    // A field pattern keeps 64 cells within 16 of the pointer.
    std::vector<Vector2i> offsets{{17, 0}, {0, -17}};
    // Adds 100 offsets that cover just 25 different cells, since both parts repeat: i = 7 and i =
    // 32 both give {2, 1}. Reaching the limit of 64 therefore also shows that repeated cells are
    // kept.
    for (int i = 0; i < 100; ++i) offsets.push_back({i % 5, i / 5 % 5});
    ASSERT_TRUE(scene->begin_skill_tile_targeting("field", 3, 0, "", 0, "tile", offsets));
    EXPECT_EQ(scene->get_node("World/Effects")->find_child("AoEIndicatorVFX", false), nullptr) << "freed at once";
    EXPECT_EQ(static_cast<std::size_t>(scene->skill_target_marker()->get_child_count()), GameRoot::MAX_TILE_OFFSETS);
    // The first tile is at the pointer's own cell, so {17, 0} and {0, -17} were dropped before the
    // tiles were numbered: both lie one cell beyond the 16 allowed.
    EXPECT_EQ(scene->skill_target_marker()->get_node_as<engine::Node2D>("FieldTile0")->get_position(), Vector2{});
}

TEST_F(SkillTargeting, ChoosingChecksRangeThenCorpseThenAlly) {
    player(31, {2, 0}, true);  // a corpse two away
    player(32, {1, 1});        // a living player diagonal
    struct Case {
        const char* name;
        int range;
        std::string type;
        Vector2i cell;
        std::string outcome;
    };
    // The rows pin the order of the checks. The corpse at distance 2 with range 1 is refused for
    // range and not for no_corpse. Diagonals count as one step, so {1, 1} is in range 1. A tile
    // pick reports target 0 even where player 32 stands, while the ally type reports the player
    // found, or 7 for the own character.
    const Case cases[] = {
        {"range 0 takes the own cell", 0, "tile", {0, 0}, "selected s 0,0 0"},
        {"range 0 refuses a neighbour", 0, "tile", {1, 0}, "rejected s range"},
        {"a diagonal is in range 1", 1, "tile", {1, 1}, "selected s 1,1 0"},
        {"a corpse two away at range 1", 1, "dead_player", {2, 0}, "rejected s range"},
        {"the corpse in range", 2, "dead_player", {2, 0}, "selected s 2,0 31"},
        {"a living player is no corpse", 2, "dead_player", {1, 1}, "rejected s no_corpse"},
        {"the own cell as ally", 1, "ally_player", {0, 0}, "selected s 0,0 7"},
        {"another living player as ally", 1, "ally_player", {1, 1}, "selected s 1,1 32"},
        {"a corpse is no ally", 2, "ally_player", {2, 0}, "rejected s no_ally"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one scene, and the size check below wants this row's outcome alone.
        outcomes.clear();
        ASSERT_TRUE(scene->begin_skill_tile_targeting("s", c.range, 0, "", 0, c.type));
        // Clicks without pointing first, so the press itself has to take up the cell. Press and
        // release together must give one outcome, not two.
        click(c.cell);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0], c.outcome);
        // A refused cell keeps the pick running so the player can try another one; the next row's
        // begin then replaces it without a signal.
        EXPECT_EQ(scene->is_skill_tile_targeting(), c.outcome.starts_with("rejected"));
    }
    EXPECT_FALSE(still_on_at_selection) << "selected arrives after the pick ended";
}

// Follows one pick from a refused cell to an accepted one, checking the marker's colour and place
// on the way, and then looks at the form with several tiles.
TEST_F(SkillTargeting, TheMarkerStaysRedUntilAValidCellAndASecondClickThereSelects) {
    ASSERT_TRUE(scene->begin_skill_tile_targeting("bolt", 2));
    EXPECT_EQ(scene->skill_target_marker()->get_name(), "SkillTargetMarker");
    click({3, 0});
    EXPECT_EQ(outcomes, std::vector<std::string>{"rejected bolt range"});
    EXPECT_FALSE(scene->skill_target_marker_valid());
    const engine::Color red = fill_colour();
    // One channel of the colour is compared here and green for the valid one; the alpha is checked
    // apart because the fill has its own constant for it.
    EXPECT_FLOAT_EQ(red.r, GameRoot::SKILL_TARGET_MARKER_INVALID.r);
    EXPECT_FLOAT_EQ(red.a, GameRoot::SKILL_TARGET_MARKER_FILL_ALPHA);
    point({3, 0});
    EXPECT_FALSE(scene->skill_target_marker_valid());
    // Two columns and one row away: the larger difference is 2, exactly the range, so the border
    // cell is still valid.
    point({2, -1});
    EXPECT_TRUE(scene->skill_target_marker_valid());
    EXPECT_FLOAT_EQ(fill_colour().g, GameRoot::SKILL_TARGET_MARKER_VALID.g);
    // The marker sits on the cell's corner, cell times 32 pixels, and not on the centre that the
    // pointer helpers aim at.
    EXPECT_EQ(scene->skill_target_marker()->get_position(), ((SPAWN + Vector2i{2, -1}) * 32).to_float());
    click({2, -1});
    EXPECT_EQ(outcomes.back(), "selected bolt 2,-1 0");
    // After a selection the marker node is still there and merely hidden, so its visibility has to
    // be asked, not its existence.
    EXPECT_FALSE(scene->skill_target_marker()->is_visible());

    // A field of two cells: both with plus signs, in one colour.
    ASSERT_TRUE(scene->begin_skill_tile_targeting("grove", 2, 0, "", 0, "tile", {{0, 0}, {1, 0}}));
    engine::Node* marker = scene->skill_target_marker();
    ASSERT_EQ(marker->get_child_count(), 2);
    // An offset of one cell becomes 32 pixels relative to the marker, so moving the marker moves
    // the whole field.
    EXPECT_EQ(marker->get_node_as<engine::Node2D>("FieldTile1")->get_position(), (Vector2{32.0f, 0.0f}));
    const auto* plus0 = marker->get_node_as<engine::Polygon2D>("FieldTile0/PlusVertical");
    const auto* plus1 = marker->get_node_as<engine::Polygon2D>("FieldTile1/PlusHorizontal");
    ASSERT_TRUE(plus0 && plus1);
    EXPECT_EQ(plus0->get_color(), plus1->get_color());
    EXPECT_FLOAT_EQ(plus0->get_color().a, 1.0f);
}

TEST_F(SkillTargeting, RightPressCancelKeyAndInterfacePresses) {
    // The right press cancels; its release opens no menu and is taken.
    ASSERT_TRUE(scene->begin_skill_tile_targeting("bolt", 3));
    // The press has to be taken as well as cancel, or it would go on to the world below and act
    // there as an ordinary right press.
    EXPECT_TRUE(push_button(MouseButton::RIGHT, true, screen({1, 0})));
    EXPECT_EQ(outcomes, std::vector<std::string>{"cancelled bolt"});
    EXPECT_TRUE(push_button(MouseButton::RIGHT, false, screen({1, 0})));
    // The pick is over since the press, but the scene still had to claim the matching release.
    // Once that has come, the mouse is free again.
    EXPECT_FALSE(scene->_skill_target_wants_mouse()) << "only the one release is swallowed";

    // The cancel key cancels and does not pause.
    ASSERT_TRUE(scene->begin_skill_tile_targeting("bolt", 3));
    engine::InputEventKey escape(engine::Key::ESCAPE, true);
    tree->push_input(escape);
    EXPECT_EQ(outcomes.back(), "cancelled bolt");
    EXPECT_FALSE(scene->is_paused);
    // Pushed so that the key does not stay held for the rest of the test.
    engine::InputEventKey escape_up(engine::Key::ESCAPE, false);
    tree->push_input(escape_up);

    // A press on a HUD window released over the world chooses nothing and the pick goes on.
    auto* panel = tree->get_first_node_in_group("hud")->get_node_as<game::EquipmentPanel>("Control/EquipmentPanel");
    ASSERT_NE(panel, nullptr);
    panel->show();
    // Frames pass after show() so that the window is laid out and its rectangle is current when
    // the press is aimed at its centre.
    step();
    step();
    ASSERT_TRUE(scene->begin_skill_tile_targeting("bolt", 3));
    push_button(MouseButton::LEFT, true, panel->get_screen_rect().center());
    // The release is over a cell in range 3, so distance is no reason for a refusal: the pick
    // stays on and silent because the press belonged to the window.
    push_button(MouseButton::LEFT, false, screen({1, 0}));
    EXPECT_TRUE(scene->is_skill_tile_targeting("bolt"));
    EXPECT_EQ(outcomes.back(), "cancelled bolt");
    // Leaving the scene ends it without a word.
    tree->change_scene_to([] { return std::make_unique<engine::Node>("Elsewhere"); });
    // The scene change takes effect with this frame; after it scene must not be used. The outcomes
    // belong to the fixture and can still be read.
    step();
    EXPECT_EQ(outcomes.back(), "cancelled bolt");
    // The two are the cancels by right press and by Escape. Checking the last text alone would
    // miss a third "cancelled bolt" from leaving the scene.
    EXPECT_EQ(outcomes.size(), 2u);
}

}  // namespace
