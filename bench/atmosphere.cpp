// The map atmosphere's rebuild work: redoing one floor after one of its chunks
// changed (masks painted from blocks, the weather areas with their fades and
// shelters, the changed region made anew), and painting one roof-cut mask alone.
// The floor is a square of streamed chunks of open ground with mist, rain over all
// of it and a house roof on the floor above every chunk. The goal for a floor of
// 9 chunks is 4 ms.
//
//   BM_AtmosphereRebuildFloor/N: N chunks; counters cells (ground cells of the floor)
//   and mask_bytes (bytes of the floor's cloud, fog and weather pictures).
//   BM_PaintMask/N: the cloud mask of the same floor, cut by the roofs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "src/map/atmosphere_cells.h"
#include "src/map/map_atmosphere.h"

namespace {

using Cell = engine::Vector2i;

struct ChunkCells {
    std::vector<int> fog, weather;
    std::vector<Cell> ground, roof;
};

ChunkCells chunk_cells(int fog_density) {
    ChunkCells c;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            c.ground.push_back({x, y});
            c.weather.insert(c.weather.end(), {x, y, 1});
            if ((x + y) % 3 == 0) c.fog.insert(c.fog.end(), {x, y, fog_density + (x * 7 + y) % 20});
            if (x >= 10 && x < 20 && y >= 12 && y < 20) c.roof.push_back({x, y});
        }
    return c;
}

template <class Target>
void fill(Target& target, int chunks) {
    const int side = static_cast<int>(std::lround(std::sqrt(chunks)));
    const ChunkCells cells = chunk_cells(30);
    for (int i = 0; i < chunks; ++i) {
        const Cell origin{(i % side) * 32, (i / side) * 32};
        const std::string key = std::to_string(i % side) + "," + std::to_string(i / side);
        target.set_chunk(key + ",0", 0, origin, cells.fog, cells.ground, cells.ground, cells.weather);
        target.set_chunk(key + ",1", 1, origin, {}, cells.roof, cells.roof, {});
    }
}

// The cell sets take the map's call names through this small adapter.
struct CellsTarget {
    game::AtmosphereCells cells;
    void set_chunk(const std::string& key, int z, Cell origin, const std::vector<int>& fog,
                   const std::vector<Cell>& ground, const std::vector<Cell>& covering, const std::vector<int>& weather) {
        cells.register_chunk(key, z, origin, fog, ground, covering, weather);
    }
};

void BM_AtmosphereRebuildFloor(benchmark::State& state) {
    const int chunks = static_cast<int>(state.range(0));
    engine::SceneTree tree;
    auto* atmosphere = tree.get_root()->add_new<game::MapAtmosphere>();
    fill(*atmosphere, chunks);
    atmosphere->_rebuild();
    const ChunkCells variants[2] = {chunk_cells(30), chunk_cells(55)};
    int turn = 0;
    for (auto _ : state) {
        const ChunkCells& c = variants[++turn % 2];
        atmosphere->set_chunk("0,0,0", 0, {0, 0}, c.fog, c.ground, c.ground, c.weather);
        atmosphere->_rebuild();
    }
    const auto& inputs = atmosphere->floor_inputs().at(0);
    std::size_t bytes = inputs.cloud.image.get_data().size() + inputs.fog.image.get_data().size();
    for (const auto& [kind, shelter] : inputs.shelter) bytes += 2 * shelter.get_data().size();  // mask and shelter
    state.counters["cells"] = static_cast<double>(atmosphere->cells().floor_sets().at(0).ground.size());
    state.counters["mask_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_AtmosphereRebuildFloor)->Arg(1)->Arg(9)->Arg(25)->Unit(benchmark::kMillisecond);

void BM_PaintMask(benchmark::State& state) {
    CellsTarget target;
    fill(target, static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto mask = target.cells._paint_mask(0, game::AtmosphereCells::Part::GROUND, true);
        bytes = mask.image.get_data().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["mask_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PaintMask)->Arg(9)->Arg(25)->Unit(benchmark::kMicrosecond);

}  // namespace
