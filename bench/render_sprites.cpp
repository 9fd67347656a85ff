// Sprites from one atlas drawn in one frame: the number of draw calls must not
// grow with the sprite count. Drawn on a headless GL context (Mesa's software
// rasteriser unless LIBGL_ALWAYS_SOFTWARE says otherwise); falls back to the recording renderer, which
// batches identically, when no GL context can be made.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/frame_floor.h"
#include "bench/headless_renderer.h"
#include "engine/core/SceneTree.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/Viewport.h"

using namespace engine;

namespace {

std::shared_ptr<Texture> make_atlas() {
    Image image(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            image.set_pixel(x, y, Color{x / 255.0f, y / 255.0f, ((x / 16 + y / 16) % 2) ? 1.0f : 0.3f, 1});
    return Texture::create(std::move(image));
}

void BM_RenderSprites(benchmark::State& state) {
    Renderer& renderer = benchkit::headless_renderer();
    const int count = static_cast<int>(state.range(0));
    SceneTree tree;
    Viewport::of_tree(&tree)->set_size({1280, 720});
    const auto atlas = make_atlas();
    std::vector<TextureRef> frames;
    for (int i = 0; i < 64; ++i)
        frames.push_back(AtlasTexture::create(atlas, {float(i % 16) * 16, float(i / 16) * 16, 16, 16}));
    // Sprites in groups of 500 under plain parents (cheap unique names).
    std::vector<Sprite2D*> sprites;
    Node* group = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % 500 == 0) group = tree.get_root()->add_new<Node>("group" + std::to_string(i / 500));
        auto* sprite = group->add_new<Sprite2D>("s" + std::to_string(i % 500));
        sprite->set_texture(frames[i % frames.size()]);
        sprite->set_position({float((i * 37) % 1280), float((i * 53) % 720)});
        sprites.push_back(sprite);
    }
    renderer.draw_frame(tree);  // first frame uploads the atlas

    double cpu_usec = 0.0;
    std::vector<double> frame_ms;
    int step = 0;
    for (auto _ : state) {
        // Move a few sprites each frame, as a live scene would.
        for (int i = step % 100; i < count; i += 100) sprites[i]->translate({1, 0});
        ++step;
        renderer.draw_frame(tree);
        cpu_usec += renderer.get_stats().cpu_usec;
        frame_ms.push_back(renderer.get_stats().cpu_usec / 1000.0);
    }
    const RenderStats& stats = renderer.get_stats();
    state.counters["draw_calls"] = static_cast<double>(stats.draw_calls);
    state.counters["objects"] = static_cast<double>(stats.objects);
    state.counters["submit_ms_per_frame"] = cpu_usec / 1000.0 / static_cast<double>(state.iterations());
    state.counters["sprites_per_second"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(renderer.get_info().renderer_name);
    benchkit::report_frames(state, renderer, frame_ms, {1280, 720});
}

}  // namespace

BENCHMARK(BM_RenderSprites)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
