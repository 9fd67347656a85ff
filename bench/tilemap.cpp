// A full 1920 x 1080 view at zoom 1 over four tile layers on the master
// tileset, drawn frame after frame: draw calls must follow the quadrants in
// view (batched further when they share a picture), never the cells. Then the
// same view with 200 point lights over it at night. Drawn on a headless GL
// context (Mesa's software rasteriser without a GPU); falls back to the
// recording renderer, which plans and batches identically, without GL.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

#include "bench/frame_floor.h"
#include "bench/headless_renderer.h"
#include "bench/thread_clock.h"
#include "engine/core/SceneTree.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/PointLight2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/io/Paths.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "engine/tile/TileSetDescription.h"

using namespace engine;

namespace {

constexpr Vector2i VIEW{1920, 1080};
constexpr Vector2i MAP_CELLS{128, 72};  // twice the view each way: half the map is off screen
constexpr int QUADRANT = 8;
constexpr const char* LAYERS[] = {"Ground", "GroundOverlay", "GroundOverlay2", "GroundOverlay3"};

using benchkit::thread_cpu_usec;

std::uint32_t hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    return x ^ (x >> 16);
}

struct World {
    SceneTree tree;
    std::shared_ptr<TileSet> tiles;
    std::vector<TileMapLayer*> layers;

    World() {
        Viewport* view = Viewport::of_tree(&tree);
        view->set_size(VIEW);
        // Look at the middle of the map, so quadrants lie off screen on every side.
        view->set_canvas_transform(Transform2D({1, 0}, {0, 1}, {-960, -540}));
        tiles = TileSetDescription::load(Paths::data_root() / "tilesets/global.json");
        if (!tiles) return;
        const TileSetAtlasSource* terrain = tiles->get_atlas_source(0);
        const std::vector<Vector2i> ids = terrain->get_tile_ids();
        int z = -5;
        for (const char* name : LAYERS) {
            auto* layer = tree.get_root()->add_new<TileMapLayer>(name);
            layer->set_tile_set(tiles);
            layer->set_rendering_quadrant_size(QUADRANT);
            layer->set_z_index(z++);
            for (int y = 0; y < MAP_CELLS.y; ++y)
                for (int x = 0; x < MAP_CELLS.x; ++x) {
                    const auto pick = hash(static_cast<std::uint32_t>(x * 7919 + y * 104729 + z * 31)) % ids.size();
                    layer->set_cell({x, y}, 0, ids[pick]);
                }
            layer->update_internals();
            layers.push_back(layer);
        }
    }

    void add_night_lights(int count) {
        tree.get_root()->add_new<CanvasModulate>("Night")->set_color({0.12f, 0.12f, 0.2f, 1});
        const float stops_offsets[] = {0.0f, 0.3f, 0.6f, 0.85f, 1.0f};
        const float stops_alphas[] = {1.0f, 0.6f, 0.2f, 0.05f, 0.0f};
        std::vector<PointLight2D::GradientStop> stops;
        for (int i = 0; i < 5; ++i) stops.push_back({stops_offsets[i], stops_alphas[i]});
        auto radial = Texture::create(PointLight2D::make_radial_image(256, stops));
        for (int i = 0; i < count; ++i) {
            auto* light = tree.get_root()->add_new<PointLight2D>("Light" + std::to_string(i));
            light->set_texture(radial);
            light->set_texture_scale(0.9375f);  // three tiles of reach
            light->set_position({960.0f + static_cast<float>(hash(2 * i) % 1920),
                                 540.0f + static_cast<float>(hash(2 * i + 1) % 1080)});
            light->set_color({1.0f, 0.8f, 0.6f, 1});
            light->set_energy(0.83f);
            light->set_blend_mode(PointLight2D::BlendMode::MIX);
            light->set_z_range_min(-5);
            light->set_z_range_max(94);
        }
    }

    // Cells whose square meets the view, over all four layers.
    [[nodiscard]] std::size_t cells_in_view() const {
        const Vector2i from{960 / 32, 540 / 32}, to{(960 + 1920 + 31) / 32, (540 + 1080 + 31) / 32};
        std::size_t n = 0;
        for (const TileMapLayer* layer : layers)
            for (int y = from.y; y < to.y; ++y)
                for (int x = from.x; x < to.x; ++x) n += layer->has_cell({x, y}) ? 1 : 0;
        return n;
    }

    [[nodiscard]] std::size_t quadrants_in_view() const {
        std::size_t n = 0;
        for (const TileMapLayer* layer : layers) n += layer->count_quadrants_in_rect({960, 540, 1920, 1080});
        return n;
    }
};

void run(benchmark::State& state, int lights) {
    World world;
    if (!world.tiles) {
        state.SkipWithError("the master tileset tilesets/global.json was not found");
        return;
    }
    if (lights > 0) world.add_night_lights(lights);
    Renderer& renderer = benchkit::headless_renderer();
    renderer.draw_frame(world.tree);  // first frame uploads the pictures
    double cpu_usec = 0.0, wall_usec = 0.0;
    std::uint64_t frames = 0;
    std::vector<double> frame_ms;
    for (auto _ : state) {
        const double before = thread_cpu_usec();
        renderer.draw_frame(world.tree);
        cpu_usec += thread_cpu_usec() - before;
        wall_usec += renderer.get_stats().cpu_usec;
        frame_ms.push_back(renderer.get_stats().cpu_usec / 1000.0);
        ++frames;
    }
    const RenderStats& stats = renderer.get_stats();
    state.counters["draw_calls"] = static_cast<double>(stats.draw_calls);
    state.counters["quadrants_in_view"] = static_cast<double>(world.quadrants_in_view());
    // The main thread's own time; the wall time also waits for the (software) GPU.
    state.counters["cpu_ms_per_frame"] = frames ? cpu_usec / 1000.0 / static_cast<double>(frames) : 0.0;
    state.counters["wall_ms_per_frame"] = frames ? wall_usec / 1000.0 / static_cast<double>(frames) : 0.0;
    state.counters["cells_in_view"] = static_cast<double>(world.cells_in_view());
    state.counters["objects"] = static_cast<double>(stats.objects);
    state.counters["lights"] = static_cast<double>(stats.lights);
    state.counters["gpu"] = renderer.is_gpu() ? 1 : 0;
    benchkit::report_frames(state, renderer, frame_ms, Viewport::of_tree(&world.tree)->get_size());
}

void BM_TileLayerView(benchmark::State& state) { run(state, 0); }
void BM_TileLayerViewLights200(benchmark::State& state) { run(state, 200); }

}  // namespace

BENCHMARK(BM_TileLayerView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileLayerViewLights200)->Unit(benchmark::kMillisecond);
