// The developer tools' heavy loops: baking the main map's minimap overview, fingerprinting
// a map's server data and region files, and deriving a map object's height strip.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/io/Paths.h"
#include "engine/render/Image.h"
#include "src/world/sprite_object_heights.h"
#include "src/world/tileset_utils.h"
#include "tools/dev/map_fingerprint.h"
#include "tools/dev/minimap_baker.h"

namespace {

namespace fs = std::filesystem;
// Names both the map's folder under the data root and the one under its server tree, so the
// benchmarks using it need that data on disk.
constexpr const char* MAP = "quelmark-world";

// The whole main map (tiles only: no map-object catalog runs here), into a scratch folder.
void BM_MinimapBakeMap(benchmark::State& state) {
    const fs::path root = engine::Paths::data_root();
    const fs::path out = fs::temp_directory_path() / "bench-minimap-overview";
    const auto tiles = game::TilesetUtils::get_master_tileset();
    long chunks = 0;
    for (auto _ : state) {
        long listed = 0;
        // A new baker per run, so its construction is timed too.
        tools::MinimapBaker baker(tiles, "tilesets/global", nullptr, nullptr,
                                  {[&](std::string_view line) {
                                       // The chunk count comes from the baker's own report line:
                                       // the 7 skips "chunks=", and stol stops at the first
                                       // non-digit, so "chunks=48 x" gives 48. Without such a line
                                       // the run adds 0.
                                       if (line.starts_with("MINIMAP_OVERVIEW map=")) {
                                           const auto at = line.find("chunks=");
                                           listed = std::stol(std::string(line.substr(at + 7)));
                                       }
                                   },
                                   nullptr, nullptr});
        // A failed bake adds nothing to the total, and the break is needed because SkipWithError
        // does not leave the loop itself.
        if (!baker.bake(MAP, (root / "data" / "maps" / MAP).string(), out.string(), "data/minimaps/quelmark-world")) {
            state.SkipWithError("the bake failed");
            break;
        }
        chunks += listed;
    }
    // Runs after the timed loop, on failure as well; until then each run bakes into the same
    // folder.
    fs::remove_all(out);
    // Divided by the iterations: 3 runs of 40 chunks total 120 and show 40.
    state.counters["chunks"] = benchmark::Counter(static_cast<double>(chunks), benchmark::Counter::kAvgIterations);
    state.counters["chunks_per_second"] = benchmark::Counter(static_cast<double>(chunks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MinimapBakeMap)->Unit(benchmark::kMillisecond);

void BM_MapFingerprint(benchmark::State& state) {
    const fs::path root = engine::Paths::data_root();
    const fs::path server = root / "server" / "data" / "maps" / MAP;
    const fs::path packaged = root / "data" / "maps" / MAP;
    std::int64_t bytes = 0;
    // Sizes are summed once, before timing, from the top level of each folder; a missing folder
    // throws here.
    for (const fs::path& folder : {server, packaged})
        for (const auto& item : fs::directory_iterator(folder))
            if (item.path().extension() == ".qsrv" || item.path().extension() == ".qmap" ||
                item.path().filename() == "index.json")
                bytes += static_cast<std::int64_t>(item.file_size());
    for (auto _ : state) {
        const std::string value = tools::MapFingerprint::from_directories(server, packaged);
        // Any other length, an empty string included, ends the benchmark with an error instead of
        // being timed as a quick success.
        if (value.size() != 64) {
            state.SkipWithError("no fingerprint");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_MapFingerprint)->Unit(benchmark::kMillisecond);

// A tall four-frame object standing on two cells.
void BM_DeriveHeightStrip(benchmark::State& state) {
    engine::Image art(4 * 64, 128);
    // Frame 1 fills x 72 to 119 of its 64 to 127, leaving 8 clear pixels each side, and reaches
    // the bottom edge (16 + 112 = 128).
    for (int f = 0; f < 4; ++f) art.fill_rect({f * 64 + 8, 16, 48, 112}, {0.4f, 0.3f, 0.2f, 1.0f});
    for (auto _ : state) benchmark::DoNotOptimize(game::SpriteObjectHeights::derive_strip(art, 4, {{0, 3}, {1, 3}}));
}
BENCHMARK(BM_DeriveHeightStrip)->Unit(benchmark::kMicrosecond);

}  // namespace
