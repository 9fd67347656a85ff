// A volley of missiles in the real game scene: 500 projectile events in one second
// of play (about eight a frame for sixty frames), each decoded by the game socket's
// dispatch and flown by the router's pool, the scene stepped and drawn on a headless
// GL context every frame. Reports the cost of one shot (its dispatch, the pool and
// the launch), the frame's CPU time, and how many projectile nodes were ever made.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/game_scene_bench.h"
#include "bench/frame_floor.h"
#include "bench/headless_renderer.h"
#include "engine/io/Paths.h"
#include "src/systems/network_router.h"

namespace {

using engine::Value;

constexpr int SHOTS = 500;
constexpr int FRAMES = 60;
constexpr double FRAME_S = 1.0 / 60.0;

Value shot(int i) {
    // Eight ways around the own character, a few cells long, each flight 0.4 s.
    static constexpr int WAYS[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    const int way = i % 8, reach = 3 + i % 5;
    return {{"type", "projectile"},
            {"source_id", 60},
            {"data", {{"projectile_id", i % 3 ? "arrow" : "fire_bolt"},
                      {"from", {{"x", 10}, {"y", 10}}},
                      {"to", {{"x", 10 + WAYS[way][0] * reach}, {"y", 10 + WAYS[way][1] * reach}}},
                      {"z", 0},
                      {"duration_ms", 400}}}};
}

void BM_ProjectileBurst(benchmark::State& state) {
    engine::Renderer& renderer = benchkit::headless_renderer();
    benchsupport::GameSceneBench scene({{"id", 7}, {"name", "Ann"}, {"pos_x", 10}, {"pos_y", 10}, {"pos_z", 0}},
                                       {.with_global = true, .view = {1152, 648}});
    game::NetworkRouter* router = scene.root->network_router();
    std::vector<Value> shots;
    for (int i = 0; i < SHOTS; ++i) shots.push_back(shot(i));
    double shot_us = 0.0;
    std::int64_t fired = 0;
    std::vector<double> frame_ms;
    std::size_t peak = 0;
    // The scene's first drawn frame compiles the renderer's programs and uploads the pictures
    // (hundreds of ms on a software driver without its shader cache): measured apart, so the
    // burst's frames are the steady ones.
    const auto first = std::chrono::steady_clock::now();
    scene.tree.step(FRAME_S);
    renderer.draw_frame(scene.tree);
    const double first_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
    for (auto _ : state) {
        int next = 0;
        for (int frame = 0; frame < FRAMES; ++frame) {
            const auto started = std::chrono::steady_clock::now();
            const int due = SHOTS * (frame + 1) / FRAMES;
            for (; next < due; ++next) scene.ws->_dispatch_game_event(shots[static_cast<std::size_t>(next)]);
            const auto shot_done = std::chrono::steady_clock::now();
            if (router) peak = std::max(peak, router->projectiles_in_flight());
            scene.tree.step(FRAME_S);
            renderer.draw_frame(scene.tree);
            const auto done = std::chrono::steady_clock::now();
            shot_us += std::chrono::duration<double, std::micro>(shot_done - started).count();
            frame_ms.push_back(std::chrono::duration<double, std::milli>(done - started).count());
        }
        fired += SHOTS;
    }
    state.counters["us_per_shot"] = shot_us / static_cast<double>(std::max<std::int64_t>(fired, 1));
    const auto longest = std::max_element(frame_ms.begin(), frame_ms.end());
    state.counters["frame_max_ms"] = frame_ms.empty() ? 0.0 : *longest;
    state.counters["first_frame_ms"] = first_ms;
    state.counters["frame_max_at"] = frame_ms.empty() ? 0.0 : static_cast<double>(longest - frame_ms.begin());
    state.counters["in_flight_max"] = static_cast<double>(peak);
    state.counters["nodes_created"] = static_cast<double>(router ? router->projectiles_made() : 0);
    benchkit::report_frames(state, renderer, frame_ms, {1152, 648});
}
BENCHMARK(BM_ProjectileBurst)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
