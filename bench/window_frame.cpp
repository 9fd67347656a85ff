// A skinned window drawn by the renderer each frame with its frame style
// recorded anew (as when it is resized or moved): the body gradient, the grain
// tiles, the edge shading, the header and the tiled pixel frame from the
// packaged art. The grain tiles share one texture and batch, so the draw calls
// stay flat while the quads grow with the window. Run a Release build.
#include <benchmark/benchmark.h>


#include "bench/frame_floor.h"
#include "bench/headless_renderer.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/components/window_skin.h"

using namespace engine;

namespace {

// Args: light (0 solid, 1 light), width, height.
void BM_WindowFrameStyleDraw(benchmark::State& state) {
    Renderer& renderer = benchkit::headless_renderer();
    SceneTree tree;
    Viewport::of_tree(&tree)->set_size({1280, 720});
    auto* window = tree.get_root()->add_new<PanelContainer>("Window");
    if (state.range(0) == 1) game::WindowSkin::dock(window);
    else game::WindowSkin::solid(window);
    window->set_size({static_cast<float>(state.range(1)), static_cast<float>(state.range(2))});
    renderer.draw_frame(tree);  // the first frame uploads the pictures
    double cpu_usec = 0.0;
    std::vector<double> frame_ms;
    for (auto _ : state) {
        window->queue_redraw();
        renderer.draw_frame(tree);
        cpu_usec += renderer.get_stats().cpu_usec;
        frame_ms.push_back(renderer.get_stats().cpu_usec / 1000.0);
    }
    const RenderStats& stats = renderer.get_stats();
    state.counters["quads"] = static_cast<double>(stats.primitives) / 2.0;
    state.counters["draw_calls"] = static_cast<double>(stats.draw_calls);
    state.counters["submit_ms_per_frame"] = cpu_usec / 1000.0 / static_cast<double>(state.iterations());
    state.SetLabel(renderer.get_info().renderer_name);
    benchkit::report_frames(state, renderer, frame_ms, {1280, 720});
}

}  // namespace

BENCHMARK(BM_WindowFrameStyleDraw)
    ->Args({0, 320, 180})
    ->Args({0, 640, 360})
    ->Args({0, 1280, 720})
    ->Args({1, 240, 300})
    ->Unit(benchmark::kMillisecond);
