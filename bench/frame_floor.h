#pragma once
// The floor of a frame benchmark: what the same renderer takes to draw the same number
// of quads from one atlas, in one item, with no game logic. A frame benchmark reports
// `floor_ms` (the floor's median renderer CPU per frame) and `over_floor` (its own p95
// over the floor), which compares across machines where milliseconds do not.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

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
    QuadField(std::size_t quads, engine::Vector2i view) : engine::Node2D("QuadField"), _quads(quads), _view(view) {
        engine::Image image(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) image.set_pixel(x, y, engine::Color{x / 255.0f, y / 255.0f, 0.5f, 1});
        _atlas = engine::Texture::create(std::move(image));
    }
    void _draw() override {
        const int columns = std::max(1, _view.x / 16);
        for (std::size_t i = 0; i < _quads; ++i) {
            const int at = static_cast<int>(i);
            const engine::Rect2 rect{static_cast<float>((at % columns) * 16),
                                     static_cast<float>((at / columns * 16) % std::max(16, _view.y)), 16, 16};
            const engine::Rect2 source{static_cast<float>(at % 8) * 32, static_cast<float>(at / 8 % 8) * 32, 32, 32};
            draw_texture_rect_region(_atlas, rect, source);
        }
    }

private:
    std::size_t _quads;
    engine::Vector2i _view;
    std::shared_ptr<engine::Texture> _atlas;
};

// The median renderer CPU (ms) of drawing `quads` quads in a `view`-sized frame.
inline double floor_ms(engine::Renderer& renderer, std::size_t quads, engine::Vector2i view) {
    engine::SceneTree tree;
    engine::Viewport::of_tree(&tree)->set_size(view);
    tree.get_root()->add_child(std::make_unique<QuadField>(quads, view));
    for (int i = 0; i < 10; ++i) renderer.draw_frame(tree);  // the atlas is uploaded, the program warm
    std::vector<double> ms;
    for (int i = 0; i < 120; ++i) {
        renderer.draw_frame(tree);
        ms.push_back(renderer.get_stats().cpu_usec / 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The value at fraction `p` (0..1) of `values`, nearest rank; 0 for none.
inline double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// Sets `floor_ms` and `over_floor` for a frame benchmark whose frames drew `quads` quads
// (its renderer's triangles over two) with a p95 of `p95_ms`.
inline void report_floor(benchmark::State& state, engine::Renderer& renderer, std::size_t quads,
                         engine::Vector2i view, double p95_ms) {
    const double floor = floor_ms(renderer, std::max<std::size_t>(quads, 1), view);
    state.counters["floor_ms"] = floor;
    state.counters["over_floor"] = floor > 0.0 ? p95_ms / floor : 0.0;
    state.counters["quads"] = static_cast<double>(quads);
}

// For a frame benchmark that kept each frame's time (ms): `frame_p50_ms`, `frame_p95_ms`, and the
// floor for as many quads as the renderer's last frame drew. Call it after the last measured frame.
inline void report_frames(benchmark::State& state, engine::Renderer& renderer, const std::vector<double>& frame_ms,
                          engine::Vector2i view) {
    const std::size_t quads = renderer.get_stats().primitives / 2;
    const double p95 = percentile(frame_ms, 0.95);
    state.counters["frame_p50_ms"] = percentile(frame_ms, 0.50);
    state.counters["frame_p95_ms"] = p95;
    report_floor(state, renderer, quads, view, p95);
}

}  // namespace benchkit
