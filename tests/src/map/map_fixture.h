#pragma once
// A streamed map on a manual microsecond clock: a scene tree with the log, the
// collision service and the map-object catalog, small maps painted for each test
// and written as region files into a temporary folder, and a map whose steps can be
// given a cost on the clock and whose screen rectangle a test chooses.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileSet.h"
#include "src/map/game_map.h"
#include "src/stores/collision_service.h"
#include "src/core/log.h"
#include "src/world/sprite_object_db.h"
#include "tools/content/world/map_builder.h"

namespace maptest {

namespace fs = std::filesystem;

// A map whose stage steps cost `step_us` on the manual clock and whose screen is `screen`.
class TestMap : public game::GameMap {
public:
    std::uint64_t step_us = 0;
    int steps = 0;
    engine::Rect2 screen;  // empty: nothing on screen

    bool _advance_chunk_step() override {
        engine::Clock::advance_usec(step_us);
        const bool done = GameMap::_advance_chunk_step();
        if (done) ++steps;
        return done;
    }
    [[nodiscard]] engine::Rect2 view_rect() const override { return screen; }
    // Steps made by one frame of streaming.
    int frame() {
        const int before = steps;
        _advance_chunk_streaming();
        return steps - before;
    }
    static void frame_delta_ms(double ms) { _note_frame_delta(ms); }
};

// Blocks every read until released; counts reads that finished.
struct ReadGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int finished = 0;

    void release() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    void wait_finished(int count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return finished >= count; });
    }
    game::GameMap::ChunkReader reader() {
        return [this](const game::ChunkRecordRef& at, const game::OpaqueTileSet& opaque) {
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return open; });
            }
            auto record = game::MapChunk::read(at, opaque);
            std::lock_guard lock(mutex);
            ++finished;
            changed.notify_all();
            return record;
        };
    }
};

inline content::TileRef grass() { return content::TerrainTiles::tile(content::Terrain::GRASS); }
inline content::TileRef stone() { return content::TerrainTiles::tile(content::Terrain::STONE); }
inline std::int64_t key_of(content::TileRef t) { return game::MapChunk::tile_key(t.source, t.col, t.row); }

inline void fill(content::MapBuilder& b, int z, int x0, int y0, int x1, int y1, content::TileRef tile) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) b.tile(content::MapBuilder::GROUND, z, x, y, tile);
}

class MapFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::set_manual(true);
        game::GameMap::reset_frame_costs();
        game::GameMap::frame_cost_observer = nullptr;
        log = tree.add_autoload_new<game::Log>("Log");
        collision = tree.add_autoload_new<game::CollisionService>("CollisionService");
        objects = tree.add_autoload_new<game::SpriteObjectDB>("SpriteObjectDB");
        fs::create_directories(root);
    }
    void TearDown() override {
        if (map && map->get_parent()) map->free();
        game::GameMap::frame_cost_observer = nullptr;
        game::GameMap::reset_frame_costs();
        engine::Clock::set_manual(false);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Writes the painted map under `name` in the test's maps folder.
    void write_map(const content::MapBuilder& builder, const std::string& name = "test") {
        const fs::path dir = root / name;
        fs::create_directories(dir);
        for (const auto& [file, bytes] : builder.region_files()) ASSERT_FALSE(engine::Files::write_atomic(dir / file, bytes));
    }

    // A map in the tree on the written map, reading on the main thread unless asked.
    TestMap* make_map(bool threads = false, const std::string& name = "test") {
        auto node = std::make_unique<TestMap>();
        node->maps_root = root.string();
        node->read_off_thread = threads;
        node->set_tile_set(engine::TileSet::create());
        node->set_opaque_tiles(opaque);
        map = static_cast<TestMap*>(tree.get_root()->add_child(std::move(node)));
        map->set_map_by_name(name);
        return map;
    }

    // Frames of streaming until both queues are empty (bounded).
    int settle() {
        return frames_until([this] { return map->streaming_backlog() == 0; });
    }
    // Frames until `done` holds. Reads run on worker threads, which on a loaded machine can
    // outlast any number of instant frames, so the bound is real time, not a frame count.
    template <class Done>
    int frames_until(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int frames = 0;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            map->frame();
            ++frames;
            if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return frames;
    }

    const fs::path root = fs::temp_directory_path() / ("map_test_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    engine::SceneTree tree;
    game::Log* log = nullptr;
    game::CollisionService* collision = nullptr;
    game::SpriteObjectDB* objects = nullptr;
    game::OpaqueTileSet opaque;
    TestMap* map = nullptr;
};

}  // namespace maptest
