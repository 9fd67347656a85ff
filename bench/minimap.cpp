// The minimap window's frame over a streamed world (4 floors of 9 chunks, 200
// monsters, 100 floor transitions), after the mirror has caught up: the booked
// microseconds, the markers, the layer copies and syncs per frame (one copy at
// most, no sync without a change); and the overview of a packaged map drawn,
// one draw call a floor. Run a Release build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/frame_floor.h"
#include "bench/headless_renderer.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "src/map/game_map.h"
#include "src/ui/components/minimap_overview_layer.h"
#include "src/ui/hud/minimap_window.h"
#include "tests/src/ui/hud/minimap_kit.h"

namespace {

void BM_MinimapFrame(benchmark::State& state) {
    engine::SceneTree tree;
    engine::Viewport::of_tree(&tree)->set_size({1280, 720});
    auto* scene = tree.get_root()->add_new<minimap_test::FakeScene>();
    int transitions = 0;
    for (int z = 0; z < 4; ++z)
        for (int cx = 0; cx < 3; ++cx)
            for (int cy = 0; cy < 3; ++cy) {
                game::ChunkNode* chunk = scene->chunk(cx, cy, z, true, 2);
                engine::Value list = engine::Value::array();
                for (int i = 0; i < 3 && transitions < 100; ++i, ++transitions) {
                    list.push_back(i * 5);
                    list.push_back(i * 7);
                    list.push_back(i % 2 ? 1 : -1);
                }
                chunk->set_meta("floor_transitions", list);
            }
    for (int i = 0; i < 200; ++i)
        scene->entity<game::Monster>(i + 1, {static_cast<float>((i % 20) * 40), static_cast<float>((i / 20) * 40)}, i % 4,
                                     scene->entities.monsters);
    scene->local->set_position({1500, 1500});
    auto* window = tree.get_root()->add_new<game::MinimapWindow>();
    window->set_process(false);  // the frame is called here
    window->set_size({200, 220});
    window->_on_floor_up();
    window->_on_floor_up();
    window->_on_floor_up();  // floor 3: every chunk and the monsters of floor 3 are shown
    // Catching up: the mirror fills one layer a frame at most.
    int most_copies_in_a_frame = 0;
    for (int i = 0; i < 200; ++i) {
        const int before = window->layer_copies_made();
        tree.step(1.0 / 60.0);
        window->update_frame();
        most_copies_in_a_frame = std::max(most_copies_in_a_frame, window->layer_copies_made() - before);
    }
    std::int64_t booked = 0;
    game::GameMap::frame_cost_observer = [&booked](std::string_view kind, std::int64_t us, bool) {
        if (kind == game::MinimapWindow::FRAME_COST_KIND) booked += us;
    };
    const int copies = window->layer_copies_made();
    const int syncs = window->syncs();
    for (auto _ : state) window->update_frame();
    game::GameMap::frame_cost_observer = nullptr;
    benchkit::headless_renderer().draw_frame(tree);
    const double frames = static_cast<double>(state.iterations());
    state.counters["markers"] = static_cast<double>(window->marker_count());
    state.counters["layer_copies_per_frame"] = (window->layer_copies_made() - copies) / frames;
    state.counters["most_copies_in_a_catch_up_frame"] = most_copies_in_a_frame;
    state.counters["layers_mirrored"] = window->layer_copies_made();
    state.counters["syncs_per_frame"] = (window->syncs() - syncs) / frames;
    state.counters["us_booked"] = static_cast<double>(booked) / frames;
    state.counters["draw_calls"] = static_cast<double>(benchkit::headless_renderer().get_stats().draw_calls);
}

// Every floor of the packaged quelmark-world overview, drawn.
void BM_OverviewDraw(benchmark::State& state) {
    engine::Renderer& renderer = benchkit::headless_renderer();
    engine::SceneTree tree;
    engine::Viewport::of_tree(&tree)->set_size({1280, 720});
    auto* layer = tree.get_root()->add_new<game::MinimapOverviewLayer>();
    layer->configure("quelmark-world", 10);
    layer->set_scale({0.05f, 0.05f});
    renderer.draw_frame(tree);  // uploads the pictures
    std::vector<double> frame_ms;
    for (auto _ : state) {
        renderer.draw_frame(tree);
        frame_ms.push_back(renderer.get_stats().cpu_usec / 1000.0);
    }
    state.counters["floors"] = layer->drawn_count();
    state.counters["draw_calls"] = static_cast<double>(renderer.get_stats().draw_calls);
    benchkit::report_frames(state, renderer, frame_ms, {1280, 720});
}

}  // namespace

BENCHMARK(BM_MinimapFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverviewDraw)->Unit(benchmark::kMicrosecond);
