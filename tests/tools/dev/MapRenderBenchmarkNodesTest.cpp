// The benchmark's map and day/night node on the packaged main map: every build step is noted
// with its chunk and stage, streaming time adds up, and the clock is pinned to server time 900.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "engine/core/SceneTree.h"
#include "engine/render/Node2D.h"
#include "src/core/log.h"
#include "src/map/sprite_object_layer.h"
#include "src/map/tile_stack.h"
#include "src/stores/collision_service.h"
#include "src/stores/world_clock.h"
#include "src/world/sprite_object_db.h"
#include "tools/dev/map_render_benchmark_cycle.h"
#include "tools/dev/map_render_benchmark_map.h"

namespace {

using tools::MapRenderBenchmarkMap;

struct Services {
    Services() {
        tree.add_autoload_new<game::Log>("Log");
        tree.add_autoload_new<game::CollisionService>(std::string(game::CollisionService::NODE_NAME));
        tree.add_autoload_new<game::SpriteObjectDB>(std::string(game::SpriteObjectDB::NODE_NAME));
        tree.add_autoload_new<game::TileStack>(std::string(game::TileStack::NODE_NAME));
        clock = tree.add_autoload_new<game::WorldClock>("WorldClock");
        world = tree.get_root()->add_new<engine::Node2D>("World");
    }
    ~Services() { game::GameMap::reset_frame_costs(); }
    engine::SceneTree tree;
    game::WorldClock* clock = nullptr;
    engine::Node2D* world = nullptr;
};

TEST(MapRenderBenchmarkMap, NotesEveryBuildStepAndTheStreamingTime) {
    Services services;
    auto* map = services.world->add_new<MapRenderBenchmarkMap>();
    map->sprite_objects = services.world->add_new<game::SpriteObjectLayer>();
    map->set_process(false);  // the frames are run here
    map->set_map_by_name("quelmark-world");
    map->load_visible_chunks(342, 71, 0);  // streamed, not built at once
    std::map<std::string, int> last_stage;
    std::int64_t streamed_us = 0;
    // Chunks are read on worker threads: on a busy machine a frame may find nothing ready, so
    // the loop is bounded by time, not by a count of frames that can pass in a blink.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (map->streaming_backlog() > 0 && std::chrono::steady_clock::now() < give_up) {
        map->_process(1.0 / 60.0);
        if (map->steps.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        streamed_us += map->stream_us;
        for (const auto& step : map->steps) {
            ASSERT_FALSE(step.key.empty()) << "a step runs only with a queue";
            ASSERT_GE(step.stage, game::GameMap::STAGE_BUILD);
            ASSERT_LE(step.stage, game::GameMap::STAGE_ATTACH);
            EXPECT_GE(step.ms, 0.0);
            const auto seen = last_stage.find(step.key);
            if (seen != last_stage.end()) {
                EXPECT_GE(step.stage, seen->second) << step.key << ": stages only go on";
            }
            last_stage[step.key] = step.stage;
        }
        map->clear_notes();
        EXPECT_TRUE(map->steps.empty());
        EXPECT_EQ(map->stream_us, 0);
    }
    ASSERT_EQ(map->streaming_backlog(), 0) << "the queue ran dry";
    EXPECT_GT(streamed_us, 0);
    int attached = 0;
    for (const auto& [key, stage] : last_stage) attached += stage == game::GameMap::STAGE_ATTACH;
    EXPECT_GT(attached, 9) << "the chunks around the cell were built to their last stage";
}

TEST(MapRenderBenchmarkCycle, SamplesAtServerTimeNineHundred) {
    Services services;
    services.world->add_new<tools::MapRenderBenchmarkCycle>();
    // A clock state arriving later, as from a server, moves the server time away again.
    services.clock->apply_clock_state({{"anchor_progress", 0.5}, {"paused", true}}, 1.0e9);
    ASSERT_NEAR(services.clock->get_server_unix(), 1.0e9, 5.0);
    services.tree.step(1.0 / 60.0);  // the node samples its frame
    EXPECT_NEAR(services.clock->get_server_unix(), tools::MapRenderBenchmarkCycle::SERVER_UNIX, 1.0);
    EXPECT_DOUBLE_EQ(services.clock->get_game_hour(), 12.0) << "the hour stays the one applied";
}

}  // namespace
