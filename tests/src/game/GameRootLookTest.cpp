// Look lines in the real game scene: what a look at a point names, in its order,
// the ground's terrain by its tile, and the typed runs the log styles.

#include <string>
#include <vector>

#include "engine/input/InputEventMouseButton.h"
#include "engine/tile/TileMapLayer.h"
#include "src/map/game_map.h"
#include "src/ui/hud/hud_game_log.h"
#include "tests/src/game/menus_fixture.h"

namespace {

using engine::Value;
using engine::Vector2;
using engine::Vector2i;

class GameRootLook : public menustest::MenusFixture {
protected:
    std::string look(Vector2 at) {
        const std::size_t before = hud->game_log.size();
        scene->_look_at_position(at);
        return hud->game_log.size() > before ? hud->game_log.back() : "";
    }
    static std::string cell_text(Vector2i cell, int z = 0) {
        return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ", " + std::to_string(z) + ")";
    }
    // The Ground layer of the chunk under the cell, found by its cell.
    engine::TileMapLayer* ground_layer(Vector2i cell) {
        engine::TileMapLayer* found = nullptr;
        std::vector<engine::Node*> open{scene->game_map()};
        while (!open.empty() && !found) {
            engine::Node* node = open.back();
            open.pop_back();
            auto* layer = dynamic_cast<engine::TileMapLayer*>(node);
            if (layer && layer->get_name().starts_with("Ground") && !layer->get_name().starts_with("GroundOverlay") &&
                layer->get_cell_source_id({cell.x % 32, cell.y % 32}) != -1)
                found = layer;
            for (const auto& child : node->children()) open.push_back(child.get());
        }
        return found;
    }
};

TEST_F(GameRootLook, TheLookNamesWhatStandsThereInItsOrder) {
    game::Monster* wolf = monster(60, {1, 0});
    ASSERT_NE(wolf, nullptr);
    const Vector2 between = centre_of({0, 0}) + Vector2{16, 0};
    const std::string wolf_line = look(between);
    EXPECT_NE(wolf_line.find(wolf->monster_name), std::string::npos)
        << "a monster before the own character: " << wolf_line;
    EXPECT_NE(wolf_line.find(cell_text(SPAWN + Vector2i{1, 0}) + " [60]"), std::string::npos) << "the look cell: " << wolf_line;

    // One floor up it is not seen: the own character is.
    monster(60, {1, 0}, 1);
    const std::string self = look(between);
    EXPECT_NE(self.find("You see yourself, Ann"), std::string::npos) << self;
    EXPECT_NE(self.find("[7]"), std::string::npos) << self;

    // Exactly 32 px from another player is beyond the look: the ground answers.
    player(21, {0, 4}, {{"name", "  Bo\x07\n  "}});
    const std::string bo = look(centre_of({0, 4}));
    EXPECT_NE(bo.find("the player Bo ("), std::string::npos) << "names stripped, placed literally: " << bo;
    EXPECT_EQ(look(centre_of({0, 4}) + Vector2{32, 0}).find("player"), std::string::npos);

    // A ground item on another floor is asked about; no line of its own.
    ASSERT_TRUE(send_update({{"items", Value::array({{{"id", 801}, {"item_def_id", "apple"},
                                                      {"position", at(SPAWN + Vector2i{-3, 3}, 2)}}})}}));
    EXPECT_EQ(look(centre_of({-3, 3})), "");
    ASSERT_TRUE(pump_until([&] { return servers[0]->count("inspect_item") == 1; }));
    EXPECT_EQ(servers[0]->last("inspect_item"), (Value{{"item_id", 801}, {"purpose", "look"}}));

    // A two-cell object: its own cell, whichever part is looked at.
    place({menustest::CART, -3, -2});
    const std::string cart = look(centre_of({-2, -2}));
    EXPECT_NE(cart.find(cell_text(SPAWN + Vector2i{-3, -2}) + " [sprite_904]"), std::string::npos) << cart;
}

TEST_F(GameRootLook, TheGroundIsNamedByItsTile) {
    struct Case {
        int source;
        Vector2i atlas;
        std::string_view key;
    };
    const Case table[] = {{0, {0, 0}, "TERRAIN_GRASS"},        {0, {2, 4}, "TERRAIN_DIRT"},
                          {0, {3, 0}, "TERRAIN_SAND"},         {0, {4, 2}, "TERRAIN_DARK_DIRT"},
                          {1, {6, 3}, "TERRAIN_WATER"},        {1, {0, 1}, "LOOK_TERRAIN_DEFAULT"},
                          {2, {0, 0}, "LOOK_TERRAIN_DEFAULT"}, {-1, {-1, -1}, "LOOK_TERRAIN_DEFAULT"}};
    for (const Case& c : table) EXPECT_EQ(game::GameRoot::terrain_name_key(c.source, c.atlas), c.key);

    const Vector2i cell = SPAWN + Vector2i{-4, 4};
    engine::TileMapLayer* ground = ground_layer(cell);
    ASSERT_NE(ground, nullptr);
    const Vector2i local{cell.x % 32, cell.y % 32};
    ground->set_cell(local, 1, {2, 1});
    std::string line = look(centre(cell));
    EXPECT_EQ(line, "You see water at " + cell_text(cell).substr(0) + " [tile_1_2_1].");
    ground->erase_cell(local);
    line = look(centre(cell));
    EXPECT_EQ(line, "You see the ground at " + cell_text(cell) + " [tile_-1_-1_-1].");

    // A floor without a ground layer, and the cell of pixel (-1, -1).
    me->current_z = 7;
    EXPECT_EQ(look(centre(cell)), "There is nothing here at " + cell_text(cell, 7) + ".");
    me->current_z = 0;
    EXPECT_EQ(look({-1, -1}), "There is nothing here at (-1, -1, 0).");
}

TEST_F(GameRootLook, LinesAreTypedRunsAndBothButtonsLookOnce) {
    const Value runs = game::GameRoot::compose_look_runs("LOOK_AT_PLAYER", "Bo", 3, -4, 1, "player_21", "Knight", false);
    std::vector<std::string> kinds;
    for (const Value& run : runs) kinds.push_back(run["kind"].get<std::string>() + ":" + run["text"].get<std::string>());
    EXPECT_EQ(kinds, (std::vector<std::string>{"text:You see the player ", "subject:Bo", "secondary: (", "subject:Knight",
                                               "secondary:)", "text: ", "secondary:at (", "coordinate:3", "secondary:, ", "coordinate:-4",
                                               "secondary:, ", "coordinate:1", "secondary:) [", "identifier:player_21",
                                               "secondary:]", "text:."}));
    const Value npc = game::GameRoot::compose_look_runs("LOOK_AT_NPC", "Smith", 5, 6, 0, "", "", true);
    EXPECT_EQ(game::HudGameLog::_system_runs_text(npc), "You see Smith at (5, 6).");

    // Both buttons down look at the pointer once; their releases neither walk nor open a menu.
    step();
    const Vector2 screen = scene->world()->get_canvas_transform().xform(centre_of({-4, 4}));
    const std::size_t before = hud->game_log.size();
    for (auto [button, pressed] : {std::pair{engine::MouseButton::LEFT, true}, std::pair{engine::MouseButton::RIGHT, true},
                                   std::pair{engine::MouseButton::LEFT, false}, std::pair{engine::MouseButton::RIGHT, false}}) {
        engine::InputEventMouseButton event(button, pressed, screen);
        tree->push_input(event);
    }
    EXPECT_EQ(hud->game_log.size(), before + 1);
    EXPECT_FALSE(menu->is_visible());
    EXPECT_EQ(me->final_target_grid, SPAWN);
    EXPECT_FALSE(scene->look_action_triggered);
}

}  // namespace
