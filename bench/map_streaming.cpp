// Streaming the main map around a moving character, with the map-object layer placing
// the chunks' objects: the main thread's streaming work per frame (the window call on
// each step plus the frame's build slice), frames over the 1.5 ms budget, and the
// longest time a chunk on screen stayed unbuilt. Frames run in real time at 60 a
// second and the record reads run on the map's worker pool as in the client: nothing
// waits for them, a read is collected by the first frame after it finished.
//
//   BM_StreamWalk: 400 tiles on foot at the world's walking pace (400 ms a tile), from the
//                  market west along the road over the river bridge, north through the
//                  forest, then east; standing in each chunk reads its named places.
//   BM_StreamFly:  the same 400 tiles at one jump every 50 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/core/SceneTree.h"
#include "src/map/game_map.h"
#include "src/map/sprite_object_layer.h"
#include "src/stores/collision_service.h"
#include "src/core/log.h"
#include "src/map/tile_stack.h"
#include "src/world/sprite_object_db.h"
#include "server/world/world_sim.h"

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

constexpr engine::Vector2i START{300, 258};  // the market square

std::vector<engine::Vector2i> walk_path() {
    std::vector<engine::Vector2i> path;
    engine::Vector2i at = START;
    const auto go = [&](engine::Vector2i step, int tiles) {
        for (int i = 0; i < tiles; ++i) path.push_back(at = at + step);
    };
    go({-1, 0}, 190);  // through the town, over the bridge at x 150
    go({0, -1}, 150);  // north through the western forest
    go({1, 0}, 60);
    return path;
}

struct Run {
    std::vector<double> frame_ms;
    std::string worst_frame;  // the slowest frame's costs by kind, as the map books them
    double longest_unbuilt_ms = 0.0;
    std::string longest_unbuilt_key;
    std::uint64_t zone_texts_read_here = 0;  // zones texts the main thread had to read itself
    void unbuilt(const std::string& key, double ms) {
        if (ms <= longest_unbuilt_ms) return;
        longest_unbuilt_ms = ms;
        longest_unbuilt_key = key;
    }
};

Run stream_along(double ms_per_tile) {
    engine::SceneTree tree;
    tree.add_autoload_new<game::Log>("Log");
    tree.add_autoload_new<game::CollisionService>(std::string(game::CollisionService::NODE_NAME));
    tree.add_autoload_new<game::SpriteObjectDB>(std::string(game::SpriteObjectDB::NODE_NAME));
    tree.add_autoload_new<game::TileStack>(std::string(game::TileStack::NODE_NAME));
    auto* world = tree.get_root()->add_new<engine::Node2D>("World");
    auto* map = static_cast<BenchMap*>(world->add_child(std::make_unique<BenchMap>()));
    auto* layer = world->add_new<game::SpriteObjectLayer>();
    map->sprite_objects = layer;
    const std::vector<engine::Vector2i> path = walk_path();
    map->set_process(false);  // its frame is run (and timed) below
    map->set_map_by_name("quelmark-world");
    map->cell = START;
    map->load_visible_chunks(map->cell.x, map->cell.y, 0, 1, true);  // the spawn builds at once
    map->check_chunk_occlusion(map->cell, 0);

    Run run;
    std::map<std::string, std::int64_t> frame_costs;
    game::GameMap::frame_cost_observer = [&frame_costs](std::string_view kind, std::int64_t us, bool) {
        frame_costs[std::string(kind)] += us;
    };
    double worst_ms = 0.0;
    std::unordered_map<std::string, double> unbuilt_since;  // key -> time first seen unbuilt
    const auto begin = Clock::now();
    const auto elapsed_ms = [&begin] { return std::chrono::duration<double, std::milli>(Clock::now() - begin).count(); };
    std::size_t next = 0;
    double next_step_ms = ms_per_tile;
    double frame_end_ms = FRAME_MS;
    // Walk the path, then let the queue run dry.
    while (next < path.size() || map->streaming_backlog() > 0) {
        const double now_ms = elapsed_ms();
        const auto start = Clock::now();
        if (next < path.size() && now_ms >= next_step_ms) {
            map->cell = path[next++];
            next_step_ms += ms_per_tile;
            map->load_visible_chunks(map->cell.x, map->cell.y, 0);
            map->check_chunk_occlusion(map->cell, 0);
        }
        map->_process(FRAME_MS / 1000.0);
        run.frame_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (run.frame_ms.back() > worst_ms) {
            worst_ms = run.frame_ms.back();
            run.worst_frame = "worst frame (step " + std::to_string(next) + "):";
            for (const auto& [kind, us] : frame_costs) run.worst_frame += " " + kind + "=" + std::to_string(us) + "us";
        }
        frame_costs.clear();

        std::unordered_map<std::string, double> still;
        for (const std::string& key : map->unbuilt_chunks_in(BenchMap::screen_of(map->cell), 0)) {
            const auto seen = unbuilt_since.find(key);
            still[key] = seen == unbuilt_since.end() ? now_ms : seen->second;
        }
        for (const auto& [key, since] : unbuilt_since)
            if (!still.contains(key)) run.unbuilt(key, now_ms - since);
        unbuilt_since = std::move(still);
        tree.step(FRAME_MS / 1000.0);  // the object layer's frame; frees torn-down nodes
        // The rest of the frame: the reads go on meanwhile, as they do behind drawing.
        while (elapsed_ms() < frame_end_ms) std::this_thread::sleep_for(std::chrono::microseconds(200));
        frame_end_ms += FRAME_MS;
    }
    game::GameMap::frame_cost_observer = nullptr;
    run.zone_texts_read_here = map->location_zones.texts_read();
    const double end_ms = elapsed_ms();
    for (const auto& [key, since] : unbuilt_since) run.unbuilt(key, end_ms - since);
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
    state.counters["zone_texts_read_here"] = static_cast<double>(last.zone_texts_read_here);
    state.counters["frames_over_24ms"] =
        static_cast<double>(std::count_if(last.frame_ms.begin(), last.frame_ms.end(), [](double ms) { return ms > 24.0; }));
    std::string label = last.worst_frame;
    if (!last.longest_unbuilt_key.empty()) label += "; longest unbuilt: chunk " + last.longest_unbuilt_key;
    state.SetLabel(label);
}

void BM_StreamWalk(benchmark::State& state) { report(state, static_cast<double>(lw::WorldSim::MOVE_DURATION_MS)); }
void BM_StreamFly(benchmark::State& state) { report(state, 50.0); }

// Real time: the walk lasts close to three minutes, the flight twenty seconds.
BENCHMARK(BM_StreamWalk)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StreamFly)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
