// Streaming the sample map around a moving character: the main thread's streaming
// work per frame (the window call on each step plus the frame's build slice), frames
// over the 1.5 ms budget, and the longest time a chunk on screen stayed unbuilt.
// Game time is simulated at 60 frames a second; work is measured on the real clock.
// The simulated frames take microseconds of real time, so at the end of each frame
// the benchmark lets the record reads started so far finish: a read is given the real
// length of one frame (a decode takes well under a millisecond).
//
//   BM_StreamWalk: 200 tiles on foot at 450 ms a tile, across region borders.
//   BM_StreamFly:  200 tiles at one jump every 50 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_map>

#include "engine/core/SceneTree.h"
#include "src/game/game_map.h"
#include "src/singletons/collision_service.h"
#include "src/singletons/log.h"
#include "src/world/sprite_object_db.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr double BUDGET_MS = static_cast<double>(game::GameMap::STREAM_BUDGET_US) / 1000.0;

// The map with the screen of a 1152 × 648 view centred on the character.
class BenchMap : public game::GameMap {
public:
    engine::Vector2i cell;
    [[nodiscard]] engine::Rect2 view_rect() const override { return screen_of(cell); }
    static engine::Rect2 screen_of(engine::Vector2i at) {
        const engine::Vector2 centre{at.x * 32.0f + 16.0f, at.y * 32.0f + 16.0f};
        return {centre - engine::Vector2{576, 324}, {1152, 648}};
    }
};

// East along the road through the village, down, and back west: crosses the region
// border at x 0 twice.
std::vector<engine::Vector2i> walk_path() {
    std::vector<engine::Vector2i> path;
    engine::Vector2i at{-30, 30};
    const auto go = [&](engine::Vector2i step, int tiles) {
        for (int i = 0; i < tiles; ++i) path.push_back(at = at + step);
    };
    go({1, 0}, 90);
    go({0, 1}, 20);
    go({-1, 0}, 90);
    return path;
}

// Waits until every read the map has started is done: a frame lasts long enough for it.
void let_reads_finish(const game::GameMap& map) {
    const engine::WorkerPool* pool = map.worker_pool();
    if (!pool) return;
    const auto finish = [pool](const game::GameMap::ChunkReadJob* job) {
        while (job && job->id && !pool->is_task_completed(job->id)) std::this_thread::yield();
    };
    for (const auto& [key, task] : map._pending_chunks) finish(task.job.get());
    for (const auto& job : map._stray_reads) finish(job.get());
}

struct Run {
    std::vector<double> frame_ms;
    double longest_unbuilt_ms = 0.0;
    std::string longest_unbuilt_key;
    void unbuilt(const std::string& key, double ms) {
        if (ms <= longest_unbuilt_ms) return;
        longest_unbuilt_ms = ms;
        longest_unbuilt_key = key;
    }
};

Run stream_along(double ms_per_tile) {
    engine::SceneTree tree;
    tree.add_autoload_new<game::Log>("Log");
    tree.add_autoload_new<game::CollisionService>("CollisionService");
    tree.add_autoload_new<game::SpriteObjectDB>("SpriteObjectDB");
    auto* map = static_cast<BenchMap*>(tree.get_root()->add_child(std::make_unique<BenchMap>()));
    const std::vector<engine::Vector2i> path = walk_path();
    map->set_process(false);  // its frame is run (and timed) below
    map->set_map_by_name("radezedore");
    map->cell = {-30, 30};
    map->load_visible_chunks(map->cell.x, map->cell.y, 0, 1, true);  // the spawn builds at once
    map->check_chunk_occlusion(map->cell, 0);

    Run run;
    std::unordered_map<std::string, double> unbuilt_since;  // key -> game time first seen unbuilt
    double game_ms = 0.0;
    std::size_t next = 0;
    double next_step_ms = ms_per_tile;
    // Walk the path, then let the queue run dry.
    while (next < path.size() || map->streaming_backlog() > 0) {
        const auto start = Clock::now();
        if (next < path.size() && game_ms >= next_step_ms) {
            map->cell = path[next++];
            next_step_ms += ms_per_tile;
            map->load_visible_chunks(map->cell.x, map->cell.y, 0);
            map->check_chunk_occlusion(map->cell, 0);
        }
        map->_process(FRAME_MS / 1000.0);
        run.frame_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());

        std::unordered_map<std::string, double> still;
        for (const std::string& key : map->unbuilt_chunks_in(BenchMap::screen_of(map->cell), 0)) {
            const auto seen = unbuilt_since.find(key);
            still[key] = seen == unbuilt_since.end() ? game_ms : seen->second;
        }
        for (const auto& [key, since] : unbuilt_since)
            if (!still.contains(key)) run.unbuilt(key, game_ms - since);
        unbuilt_since = std::move(still);
        let_reads_finish(*map);
        tree.step(FRAME_MS / 1000.0);  // frees torn-down nodes
        game_ms += FRAME_MS;
    }
    for (const auto& [key, since] : unbuilt_since) run.unbuilt(key, game_ms - since);
    return run;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void report(benchmark::State& state, double ms_per_tile) {
    Run last;
    for (auto _ : state) {
        last = stream_along(ms_per_tile);
        benchmark::DoNotOptimize(last.frame_ms.data());
    }
    state.counters["p50_ms"] = percentile(last.frame_ms, 0.50);
    state.counters["p95_ms"] = percentile(last.frame_ms, 0.95);
    state.counters["max_ms"] = last.frame_ms.empty() ? 0.0 : *std::max_element(last.frame_ms.begin(), last.frame_ms.end());
    state.counters["frames_over_budget"] =
        static_cast<double>(std::count_if(last.frame_ms.begin(), last.frame_ms.end(), [](double ms) { return ms > BUDGET_MS; }));
    state.counters["longest_unbuilt_ms"] = last.longest_unbuilt_ms;
    state.counters["frames"] = static_cast<double>(last.frame_ms.size());
    if (!last.longest_unbuilt_key.empty()) state.SetLabel("longest unbuilt: chunk " + last.longest_unbuilt_key);
}

void BM_StreamWalk(benchmark::State& state) { report(state, 450.0); }
void BM_StreamFly(benchmark::State& state) { report(state, 50.0); }

BENCHMARK(BM_StreamWalk)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StreamFly)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
