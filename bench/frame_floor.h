#pragma once
// The floor of a frame benchmark: what the same renderer takes to draw the same quads (as
// many, as large, where they were) from one atlas, in one item, with no game logic. A frame
// benchmark reports `floor_ms` (the floor's median renderer CPU per frame), `floor_p95_ms`
// beside it, and `over_floor` (its own p95 over the floor's median), which compares across
// machines where milliseconds do not. The quads are those the renderer kept of a frame
// (Renderer::get_drawn_quads; the benchmarks' renderer keeps them).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Rect2.h"
#include "engine/core/SceneTree.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/CanvasItem.h"
#include "engine/render/Node2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"

namespace benchkit {

class QuadField : public engine::Node2D {
public:
    explicit QuadField(std::vector<engine::Rect2> quads) : engine::Node2D("QuadField"), _quads(std::move(quads)) {
        engine::Image image(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) image.set_pixel(x, y, engine::Color{x / 255.0f, y / 255.0f, 0.5f, 1});
        _atlas = engine::Texture::create(std::move(image));
    }
    void _draw() override {
        for (std::size_t i = 0; i < _quads.size(); ++i) {
            const int at = static_cast<int>(i);
            const engine::Rect2 source{static_cast<float>(at % 8) * 32, static_cast<float>(at / 8 % 8) * 32, 32, 32};
            draw_texture_rect_region(_atlas, _quads[i], source);
        }
    }

private:
    std::vector<engine::Rect2> _quads;
    std::shared_ptr<engine::Texture> _atlas;
};

struct FloorTimes {
    double median_ms = 0.0;
    double p95_ms = 0.0;
};

// How the benchmark's own frames follow one another, which the floor's frames copy: `queued`, each
// drawn while the rasteriser may still be on the last; `finished`, the rasteriser finished after
// each (Renderer::finish), so each frame starts from a thread that slept and caches others used.
enum class FloorFrames { queued, finished };

// The renderer CPU (ms) of drawing `quads` (view pixels) in a `view`-sized frame: median and p95.
inline FloorTimes floor_times(engine::Renderer& renderer, std::vector<engine::Rect2> quads, engine::Vector2i view,
                              FloorFrames frames = FloorFrames::queued) {
    engine::SceneTree tree;
    engine::Viewport::of_tree(&tree)->set_size(view);
    tree.get_root()->add_child(std::make_unique<QuadField>(std::move(quads)));
    for (int i = 0; i < 10; ++i) renderer.draw_frame(tree);  // the atlas is uploaded, the program warm
    std::vector<double> ms;
    for (int i = 0; i < 120; ++i) {
        renderer.draw_frame(tree);
        ms.push_back(renderer.get_stats().cpu_usec / 1000.0);
        if (frames == FloorFrames::finished) renderer.finish();
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]};
}

// The value at fraction `p` (0..1) of `values`, nearest rank; 0 for none.
inline double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// Sets `floor_ms`, `floor_p95_ms` and `over_floor` for a frame benchmark whose frames drew
// `quads` (view pixels, Renderer::get_drawn_quads) with a p95 of `p95_ms`; `quads` and
// `quad_area_px` say what the floor drew.
inline void report_floor(benchmark::State& state, engine::Renderer& renderer, std::vector<engine::Rect2> quads,
                         engine::Vector2i view, double p95_ms, FloorFrames frames = FloorFrames::queued) {
    double area = 0.0;
    for (const engine::Rect2& quad : quads) area += static_cast<double>(quad.size.x) * quad.size.y;
    const std::size_t count = quads.size();
    const FloorTimes floor = floor_times(renderer, std::move(quads), view, frames);
    state.counters["floor_ms"] = floor.median_ms;
    state.counters["floor_p95_ms"] = floor.p95_ms;
    state.counters["over_floor"] = floor.median_ms > 0.0 ? p95_ms / floor.median_ms : 0.0;
    state.counters["quads"] = static_cast<double>(count);
    state.counters["quad_area_px"] = area;
}

// The same for the quads one frame of `tree`, as it stands, draws now (after the measured
// frames, when the renderer's last frame was not one of them).
inline void report_floor(benchmark::State& state, engine::Renderer& renderer, engine::SceneTree& tree,
                         engine::Vector2i view, double p95_ms) {
    renderer.draw_frame(tree);
    report_floor(state, renderer, renderer.get_drawn_quads(), view, p95_ms);
}

// For a frame benchmark that kept each frame's time (ms): `frame_p50_ms`, `frame_p95_ms`, and the
// floor for the quads the renderer's last frame drew. Call it after the last measured frame.
inline void report_frames(benchmark::State& state, engine::Renderer& renderer, const std::vector<double>& frame_ms,
                          engine::Vector2i view) {
    const double p95 = percentile(frame_ms, 0.95);
    state.counters["frame_p50_ms"] = percentile(frame_ms, 0.50);
    state.counters["frame_p95_ms"] = p95;
    report_floor(state, renderer, renderer.get_drawn_quads(), view, p95);
}

}  // namespace benchkit
