// Look lines in the real game scene: what a look at a point names, in its order,
// the ground's terrain by its tile, and the typed runs the log styles.

#include <cctype>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/io/Paths.h"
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
    // Every tile of the packaged master tileset is named by the kind it lists there.
    std::ifstream file(engine::Paths::data_root() / "tilesets" / "global.json");
    const Value tileset = engine::val::parse(std::string(std::istreambuf_iterator<char>(file), {}));
    std::size_t named = 0;
    for (const Value& source : engine::val::get_array(tileset, "sources"))
        for (const Value& tile : engine::val::get_array(source, "tiles")) {
            const Value& atlas = engine::val::get_array(tile, "atlas");
            std::string expected = "TERRAIN_";
            for (const char c : engine::val::get_string(engine::val::get_object(tile, "custom_data"), "category"))
                expected += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (!engine::TranslationServer::get().has_translation(expected)) expected = "LOOK_TERRAIN_DEFAULT";
            named += expected != "LOOK_TERRAIN_DEFAULT";
            EXPECT_EQ(game::GameRoot::terrain_name_key(static_cast<int>(engine::val::get_int(source, "id")),
                                                       {atlas[0].get<int>(), atlas[1].get<int>()}),
                      expected)
                << atlas.dump();
        }
    // Grass, dirt, sand, stone, water, lava, walls, floors, stairs and roofs at least have their names.
    EXPECT_GE(named, 30u);
    EXPECT_EQ(game::GameRoot::terrain_name_key(0, {1, 0}), "TERRAIN_GRASS");  // a meadow, not dirt
    for (const auto& [source, atlas] : std::initializer_list<std::pair<int, Vector2i>>{{9, {0, 0}}, {-1, {-1, -1}}, {0, {40, 40}}})
        EXPECT_EQ(game::GameRoot::terrain_name_key(source, atlas), "LOOK_TERRAIN_DEFAULT");

    const Vector2i cell = SPAWN + Vector2i{-4, 4};
    engine::TileMapLayer* ground = ground_layer(cell);
    ASSERT_NE(ground, nullptr);
    const Vector2i local{cell.x % 32, cell.y % 32};
    ground->set_cell(local, 0, {4, 4});
    std::string line = look(centre(cell));
    EXPECT_EQ(line, "You see water at " + cell_text(cell).substr(0) + " [tile_0_4_4].");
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
