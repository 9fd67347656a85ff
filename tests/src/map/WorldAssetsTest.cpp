// The world-asset warm-up: progress weights on both paths, the per-frame work and
// its end, hurrying, finish_now from any step, the game scene, and the tileset's
// one-off work (packed sources, opaque tiles, emitter materials) done before use.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/ResourcePackSet.h"
#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "src/map/game_map.h"
#include "src/map/tile_light.h"
#include "src/map/water_effects.h"
#include "src/core/log.h"
#include "src/world/tileset_utils.h"
#include "src/world/world_assets.h"

namespace {

namespace fs = std::filesystem;
using game::WorldAssets;

TEST(WorldAssetsProgress, StepsCountByTheirWeightsOnEachPath) {
    EXPECT_DOUBLE_EQ(WorldAssets::progress_of(WorldAssets::TEXTURES, 0.0, false), 0.0);
    EXPECT_DOUBLE_EQ(WorldAssets::progress_of(WorldAssets::COMPOSE, 0.5, false), 0.11 + 0.5 + 0.09 + 0.075);
    EXPECT_DOUBLE_EQ(WorldAssets::progress_of(WorldAssets::MATERIALS, 1.0, false), 1.0);
    // Baked pages: the packing steps do not count, and 0.85 is the whole.
    EXPECT_DOUBLE_EQ(WorldAssets::progress_of(WorldAssets::PAGES, 0.5, true), (0.11 + 0.5 + 0.17 * 0.5) / 0.85);
    EXPECT_DOUBLE_EQ(WorldAssets::progress_of(WorldAssets::OPAQUE, 0.0, true), (0.11 + 0.5 + 0.17) / 0.85);
    EXPECT_DOUBLE_EQ(WorldAssets::progress_of(WorldAssets::DONE, 0.0, true), 1.0);
}

class WorldAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::set_manual(true);
        fs::create_directories(root / "tilesets" / "test");
        // Two sources of two tiles; the first tile of the first source emits light.
        for (const char* name : {"a", "b"}) {
            engine::Image picture(64, 32);
            picture.fill({0.2f, 0.5f, 0.3f, 1.0f});
            ASSERT_TRUE(picture.save_png((root / "tilesets" / "test" / (std::string(name) + ".png")).string()));
        }
        const char* description = R"({"format": 1, "tile_size": [32, 32],
          "custom_data_layers": [{"name": "light_energy", "type": "float"}],
          "sources": [
            {"id": 0, "name": "a", "texture": "tilesets/test/a.png", "texture_region_size": [32, 32],
             "margins": [0, 0], "separation": [0, 0],
             "tiles": [{"atlas": [0, 0], "size_in_atlas": [1, 1], "custom_data": {"light_energy": 1.5}},
                       {"atlas": [1, 0], "size_in_atlas": [1, 1]}]},
            {"id": 1, "name": "b", "texture": "tilesets/test/b.png", "texture_region_size": [32, 32],
             "margins": [0, 0], "separation": [0, 0],
             "tiles": [{"atlas": [0, 0], "size_in_atlas": [1, 1]}, {"atlas": [1, 0], "size_in_atlas": [1, 1]}]}]})";
        FILE* f = std::fopen((root / "tilesets" / "test.json").c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs(description, f);
        std::fclose(f);
        files = std::make_unique<engine::ResourcePackSet>(root);
        tree.add_autoload_new<game::Log>("Log");
        assets = tree.add_autoload_new<WorldAssets>(std::string(WorldAssets::NODE_NAME));
        assets->set_files(files.get());
        assets->set_tileset_path("tilesets/test.json");
        assets->set_material_hooks({game::WaterEffects::prime_source, game::TileLight::emitter_material});
    }
    void TearDown() override {
        engine::Clock::set_manual(false);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // Frames until the per-frame work stops. Pictures load on loader threads, which on a loaded
    // machine can outlast any number of instant frames, so the bound is real time.
    int run_frames() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int frames = 0;
        while (assets->is_working() && std::chrono::steady_clock::now() < deadline) {
            tree.step(1.0 / 60.0);
            ++frames;
            if (assets->is_working()) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return frames;
    }
    void expect_tileset_warmed() {
        const auto& tiles = assets->tile_set();
        ASSERT_TRUE(tiles);
        EXPECT_TRUE(tiles->has_meta(game::TextureAtlas::PACKED_META));
        EXPECT_TRUE(tiles->has_meta(game::TilesetUtils::OPAQUE_TILES_META));
        const engine::TileSetAtlasSource* a = tiles->get_atlas_source(0);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->get_tile_data({0, 0}, 0)->get_material(), game::TileLight::emitter_material());
        EXPECT_EQ(game::TileLight::emitter_material()->get_light_mode(), engine::LightMode::UNSHADED);
        EXPECT_EQ(a->get_tile_data({1, 0}, 0)->get_material(), nullptr);
        EXPECT_TRUE(game::TextureAtlas::is_page(a->get_texture().get()));
        EXPECT_DOUBLE_EQ(assets->tileset_progress(), 1.0);
    }

    const fs::path root = fs::temp_directory_path() / ("world_assets_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<engine::ResourcePackSet> files;
    engine::SceneTree tree;
    WorldAssets* assets = nullptr;
};

TEST_F(WorldAssetsTest, WarmsUpInTheBackgroundAndStopsAtDoneWithoutTheScene) {
    EXPECT_DOUBLE_EQ(assets->progress(), 0.0);
    assets->warm_up();
    EXPECT_EQ(assets->picture_count(), 2u);
    testing::internal::CaptureStdout();
    run_frames();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(assets->step(), WorldAssets::DONE);
    EXPECT_NE(out.find("world_assets_ready"), std::string::npos);
    expect_tileset_warmed();
    // Never hurried: the scene is not loaded, so not ready; the per-frame work is off.
    EXPECT_FALSE(assets->is_ready());
    EXPECT_FALSE(assets->is_working());
    EXPECT_DOUBLE_EQ(assets->progress(), 0.85);
    // Asked for, the scene loads at once.
    tree.register_scene(std::string(WorldAssets::GAME_SCENE), [] { return std::make_unique<engine::Node>("Game"); });
    const WorldAssets::SceneFactory scene = assets->game_scene();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene()->get_name(), "Game");
    EXPECT_TRUE(assets->is_ready());
    // Hurrying once everything is ready turns no per-frame work on.
    assets->set_hurry(true);
    EXPECT_FALSE(assets->is_working());
}

TEST_F(WorldAssetsTest, HurriedWarmUpAlsoLoadsTheGameScene) {
    tree.register_scene(std::string(WorldAssets::GAME_SCENE), [] { return std::make_unique<engine::Node>("Game"); });
    assets->set_hurry(true);
    run_frames();
    EXPECT_TRUE(assets->is_ready());
    EXPECT_DOUBLE_EQ(assets->progress(), 1.0);
    EXPECT_TRUE(assets->game_scene());
}

TEST_F(WorldAssetsTest, FinishNowDoesEverythingLeftAtOnceWithoutTheReadyLine) {
    // From the menus, two pictures in flight after the first frame.
    assets->warm_up();
    tree.step(1.0 / 60.0);
    ASSERT_EQ(assets->step(), WorldAssets::TEXTURES);
    EXPECT_EQ(assets->pictures_requested(), 2u);
    EXPECT_GT(assets->tileset_progress(), -1.0);
    testing::internal::CaptureStdout();
    assets->finish_now();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(assets->step(), WorldAssets::DONE);
    EXPECT_EQ(out.find("world_assets_ready"), std::string::npos);
    expect_tileset_warmed();
}

TEST_F(WorldAssetsTest, FinishNowFromTheStartAndWithoutATileset) {
    assets->finish_now();
    EXPECT_EQ(assets->pictures_requested(), 0u);  // the tileset's own load read them
    expect_tileset_warmed();

    auto* bare = tree.get_root()->add_new<WorldAssets>();
    bare->set_files(files.get());
    bare->set_tileset_path("tilesets/none.json");
    bare->warm_up();
    EXPECT_EQ(bare->step(), WorldAssets::DONE);
    EXPECT_DOUBLE_EQ(bare->tileset_progress(), 1.0);
    EXPECT_FALSE(bare->tile_set());
}

TEST_F(WorldAssetsTest, TheMapFinishesTheWarmUpAndDrawsFromItsTileset) {
    assets->warm_up();
    tree.step(1.0 / 60.0);
    ASSERT_EQ(assets->step(), WorldAssets::TEXTURES);
    auto* map = tree.get_root()->add_new<game::GameMap>();
    map->set_map_by_name("somewhere");
    EXPECT_EQ(assets->step(), WorldAssets::DONE);
    expect_tileset_warmed();
    EXPECT_EQ(map->get_tile_set(), assets->tile_set());
    // Both pictures fill their cells in one colour: every tile is opaque.
    EXPECT_EQ(map->opaque_tiles().size(), 4u);
}

}  // namespace
