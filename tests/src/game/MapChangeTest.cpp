// A change of map from a world update: which map is chosen (by a packaged folder's
// name, else by id), what the minimap's label reads, and that the same update's
// characters are spawned on the new map after the old ones were dropped.

#include <filesystem>
#include <set>
#include <string>

#include "engine/i18n/TranslationServer.h"
#include "src/entities/local_player.h"
#include "src/map/game_map.h"
#include "src/systems/map_manager.h"
#include "engine/ui/Label.h"
#include "src/ui/hud/minimap_window.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;
namespace fs = std::filesystem;

class MapChange : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        minimap = dynamic_cast<game::MinimapWindow*>(scene->minimap());
        ASSERT_NE(minimap, nullptr);
        // A packaged world of one empty map folder besides the real ones.
        maps = dir / "maps";
        fs::create_directories(maps / "forest");
        scene->game_map()->maps_root = maps.string();
    }

    game::GameRoot* scene = nullptr;
    game::MinimapWindow* minimap = nullptr;
    fs::path maps;
};

TEST_F(MapChange, TheNameChoosesTheMapOnlyWhenItsFolderExistsElseTheIdDoesAndTheNameStays) {
    game::MapManager* follower = scene->map_manager();
    EXPECT_EQ(minimap->map_name_label()->get_text(), "Bigdungeon");  // set at start from the character's record
    struct Case {
        const char* what;
        Value map;
        const char* map_name;  // afterwards
        const char* dir;       // the map folder read, null: chosen by id
        int map_id;
        const char* label;
    };
    const Case cases[] = {
        {"by name", {{"id", 9}, {"name", "forest"}, {"x", 3}, {"y", 4}, {"z", 0}}, "forest", "forest", 9, "Forest"},
        {"no name: by id", {{"id", 2}, {"x", 5}, {"y", 6}, {"z", 0}}, "forest", nullptr, 2, "Forest"},
        {"a name without a folder", {{"id", 4}, {"name", "../nowhere"}, {"x", 5}, {"y", 6}, {"z", 0}}, "forest",
         nullptr, 4, "Forest"},
        {"no id", {{"name", "forest"}, {"x", 1}, {"y", 1}, {"z", 1}}, "forest", "forest", 1, "Forest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int refreshes = minimap->map_refreshes();
        ASSERT_TRUE(send_update({{"map", c.map}}));
        EXPECT_EQ(follower->current_map_name, c.map_name);
        EXPECT_EQ(scene->current_map_name(), c.map_name);
        if (c.dir) EXPECT_EQ(scene->game_map()->current_map_dir, c.dir);
        else EXPECT_NE(scene->game_map()->current_map_dir, "forest");
        EXPECT_EQ(session->get_player_data()["map_id"], c.map_id);
        EXPECT_EQ(minimap->map_refreshes(), refreshes + 1);
        EXPECT_EQ(minimap->map_name_label()->get_text(), c.label);
        EXPECT_EQ(scene->local_player()->get_current_grid(),
                  (engine::Vector2i{c.map["x"].get<int>(), c.map["y"].get<int>()}));
    }
    // A step's upkeep follows the floor on the minimap and books its four kinds.
    std::set<std::string> kinds;
    game::GameMap::frame_cost_observer = [&](std::string_view kind, std::int64_t, bool) { kinds.emplace(kind); };
    // The window follows the character's floor every frame too; the step's call sets it at once.
    minimap->update_floor(0);
    ASSERT_EQ(minimap->selected_floor, 0);
    scene->local_player()->move_started.emit({1, 2}, 1);
    scene->local_player()->position_changed.emit({1, 2}, 1);
    game::GameMap::frame_cost_observer = nullptr;
    EXPECT_EQ(minimap->selected_floor, 1);
    for (const char* kind : {"occlusion", "window", "minimap floor", "entity vis"}) EXPECT_TRUE(kinds.contains(kind)) << kind;
}

TEST_F(MapChange, TheUpdatesCharactersArriveOnTheNewMapAfterTheOldOnesLeft) {
    ASSERT_TRUE(send_update({{"monsters", Value::array({{{"id", 40}, {"monster_id", "wolf"},
                                                          {"position", {{"x", 11}, {"y", 12}, {"z", 0}}}}})}}));
    ASSERT_TRUE(registry()->monsters.contains(40));
    ASSERT_TRUE(send_update({{"map", {{"id", 9}, {"name", "forest"}, {"x", 3}, {"y", 4}, {"z", 0}}},
                             {"monsters", Value::array({{{"id", 41}, {"monster_id", "wolf"},
                                                         {"position", {{"x", 4}, {"y", 4}, {"z", 0}}}}})},
                             {"items", Value::array({{{"id", 50}, {"item_def_id", "torch"},
                                                      {"position", {{"x", 3}, {"y", 5}, {"z", 0}}}}})}}));
    EXPECT_FALSE(registry()->monsters.contains(40));
    EXPECT_TRUE(registry()->monsters.contains(41));
    EXPECT_TRUE(registry()->world_items.contains(50));
}

TEST_F(MapChange, AMapWithoutANameReadsAsUnknownOnTheMinimap) {
    scene->map_manager()->current_map_name.clear();
    scene->map_manager()->update_minimap_label(1);
    EXPECT_EQ(minimap->map_name_label()->get_text(), engine::tr("MINIMAP_UNKNOWN_MAP"));
    EXPECT_NE(minimap->map_name_label()->get_text(), "MINIMAP_UNKNOWN_MAP");
    for (const auto& [name, title] : {std::pair{"dark_forest", "Dark Forest"}, std::pair{"quelmark-world", "Quelmark World"},
                                      std::pair{"__a__b", "A B"}})
        EXPECT_EQ(game::MapManager::title_words(name), title) << name;
}

}  // namespace
