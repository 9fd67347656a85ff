// The water passes a chunk build runs: the shoreline pass over one 32 × 32 chunk whose
// overlay holds a bank of partly transparent water tiles over sand and opaque water beyond
// it, and the foam rebuild of a chunk with two falls landing in its water.
//
// BM_ShorelineApplyChunk/cold: the picture cache emptied before every pass (the first chunk
// of a tileset); /warm: cached (every later chunk). Goal: a warm chunk under 0.5 ms.
// Counters: cells (overlay cells looked at), region_scans (pixel rectangles scanned a pass;
// 0 warm).
// BM_WaterApplyLayer: the water stage's step over one primed 32 × 32 layer.
// BM_FoamRebuild: one registration and its end-of-frame rebuild. Counters: segments
// (landing lines), patches (foam patch nodes), emitters (droplet emitters).

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/render/Node2D.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/Texture.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "src/map/shore_tile_layer.h"
#include "src/map/water_effects.h"
#include "src/map/water_impact_foam.h"
#include "src/map/water_shoreline.h"

namespace {

constexpr int T = 32;
constexpr int CELLS = 32;

// Source 0: sand, opaque water, and water with an open corner (a bank tile).
std::shared_ptr<engine::TileSet> water_tileset() {
    auto tiles = engine::TileSet::create();
    tiles->set_tile_size({T, T});
    tiles->add_custom_data_layer();
    tiles->set_custom_data_layer_name(0, std::string(game::WaterEffects::CUSTOM_DATA));
    tiles->set_custom_data_layer_type(0, engine::CustomDataType::INT);
    engine::Image picture(3 * T, T);
    picture.fill_rect({0, 0, T, T}, {0.8f, 0.7f, 0.4f, 1.0f});
    picture.fill_rect({T, 0, 2 * T, T}, {0.1f, 0.3f, 0.5f, 1.0f});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < T; ++x) picture.set_pixel(2 * T + x, y, {0, 0, 0, 0});
    auto source = std::make_unique<engine::TileSetAtlasSource>();
    source->set_texture(engine::Texture::create(std::move(picture)));
    source->set_texture_region_size({T, T});
    for (int i = 0; i < 3; ++i) source->create_tile({i, 0});
    engine::TileSetAtlasSource* held = source.get();
    tiles->add_source(std::move(source), 0);  // first: the marks are named by the tileset's layers
    held->get_tile_data({1, 0}, 0)->set_custom_data(game::WaterEffects::CUSTOM_DATA, 1);
    held->get_tile_data({2, 0}, 0)->set_custom_data(game::WaterEffects::CUSTOM_DATA, 1);
    game::WaterEffects::prime_source(*tiles, 0);
    return tiles;
}

// Rows 0..9 sand with a bank row at 10, water from row 11 on.
engine::Node2D* water_chunk(engine::SceneTree& tree, const std::shared_ptr<engine::TileSet>& tiles) {
    auto* chunk = tree.get_root()->add_new<engine::Node2D>("Chunk");
    auto* ground = chunk->add_new<engine::TileMapLayer>("Ground");
    auto* overlay = chunk->add_new<game::ShoreTileLayer>("GroundOverlay");
    for (auto* layer : {static_cast<engine::TileMapLayer*>(ground), static_cast<engine::TileMapLayer*>(overlay)})
        layer->set_tile_set(tiles);
    for (int y = 0; y < CELLS; ++y)
        for (int x = 0; x < CELLS; ++x) {
            ground->set_cell({x, y}, 0, {y <= 10 ? 0 : 1, 0});
            if (y >= 10) overlay->set_cell({x, y}, 0, {y == 10 ? 2 : 1, 0});
        }
    return chunk;
}

void shoreline(benchmark::State& state, bool warm) {
    engine::SceneTree tree;
    const auto tiles = water_tileset();
    engine::Node2D* chunk = water_chunk(tree, tiles);
    game::WaterShoreline::apply(chunk);
    std::uint64_t scans = 0;
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            game::WaterShoreline::_texture_cache.clear();
            state.ResumeTiming();
        }
        const std::uint64_t before = game::WaterShoreline::region_scans();
        game::WaterShoreline::apply(chunk);
        scans = game::WaterShoreline::region_scans() - before;
    }
    state.counters["cells"] = static_cast<double>(chunk->get_node_as<engine::TileMapLayer>("GroundOverlay")->get_cell_count());
    state.counters["region_scans"] = static_cast<double>(scans);
}

void BM_ShorelineApplyChunk_cold(benchmark::State& state) { shoreline(state, false); }
void BM_ShorelineApplyChunk_warm(benchmark::State& state) { shoreline(state, true); }

void BM_FoamRebuild(benchmark::State& state) {
    engine::SceneTree tree;
    const auto tiles = water_tileset();
    engine::Node2D* chunk = water_chunk(tree, tiles);
    auto* foam = tree.get_root()->add_new<game::WaterImpactFoam>();
    engine::Image art(64, 96);
    art.fill({0.5f, 0.7f, 0.9f, 0.9f});
    const engine::TextureRef picture(engine::Texture::create(std::move(art)));
    game::ChunkWater water;
    water.layers.emplace_back(chunk->get_node_as<engine::TileMapLayer>("GroundOverlay"));
    for (const float x : {200.0f, 520.0f}) {
        auto* fall = tree.get_root()->add_new<engine::Sprite2D>();
        fall->set_texture(picture);
        fall->set_position({x, 10 * 32.0f});  // lands on the first row of open water
        water.falls.push_back({fall, 2});
    }
    for (auto _ : state) {
        foam->set_chunk("0,0,0", chunk, {0, 0}, 0, water);
        foam->rebuild_now();
        state.PauseTiming();
        tree.step(0.0);  // the replaced drawings go at the end of the frame
        state.ResumeTiming();
    }
    std::size_t patches = 0, emitters = 0;
    for (const auto& [key, list] : foam->_patches) patches += list.size();
    for (const auto& [key, list] : foam->_splashes) emitters += list.size();
    state.counters["segments"] = static_cast<double>(foam->chunks().at("0,0,0").segments.size());
    state.counters["patches"] = static_cast<double>(patches);
    state.counters["emitters"] = static_cast<double>(emitters);
}

// The water stage's step for one primed layer of 1024 cells: every tile already done, the
// layer listed. Counter: layers (listed).
void BM_WaterApplyLayer(benchmark::State& state) {
    engine::SceneTree tree;
    const auto tiles = water_tileset();
    engine::Node2D* chunk = water_chunk(tree, tiles);
    auto* ground = chunk->get_node_as<engine::TileMapLayer>("Ground");
    std::size_t listed = 0;
    for (auto _ : state) {
        game::ChunkWater water;
        game::WaterEffects::apply_layer(ground, water);
        listed = water.layers.size();
        benchmark::DoNotOptimize(listed);
    }
    state.counters["layers"] = static_cast<double>(listed);
}

}  // namespace

BENCHMARK(BM_WaterApplyLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShorelineApplyChunk_cold)->Name("BM_ShorelineApplyChunk/cold")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShorelineApplyChunk_warm)->Name("BM_ShorelineApplyChunk/warm")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FoamRebuild)->Unit(benchmark::kMicrosecond);
