// The outfit catalog of the eight sample outfits arriving: what applying it costs the
// main thread (sheet grids read from the file headers, decodes handed to the loader's
// threads), and how long until every sheet has arrived when the main thread collects
// them each frame as the client does; and a later catalog, the loader already running
// (dropping the old sheets counted apart).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/Value.h"
#include "src/stores/outfit_db.h"

namespace {

using engine::Value;

Value sample_catalog() {
    Value outfits = Value::array();
    for (const char* family : {"Knight", "Archer", "Mage", "Cleric"})
        for (const char* cut : {"_Male", "_Female"})
            outfits.push_back({{"id", std::string(family) + cut}, {"gender", cut[1] == 'F' ? 1 : 0}});
    return outfits;
}

void BM_OutfitCatalogArrives(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const Value catalog = sample_catalog();
    double apply_ms = 0, collect_ms = 0, until_all_ms = 0, frames = 0, again_ms = 0, drop_ms = 0;
    for (auto _ : state) {
        game::OutfitDB outfits;
        const auto start = Clock::now();
        outfits.apply_catalog(catalog);
        const auto applied = Clock::now();
        Clock::duration collecting{};
        // A frame of about 16 ms: the catalog's share of it is the collecting.
        for (;;) {
            const auto before = Clock::now();
            const bool done = outfits.poll_sheets();
            collecting += Clock::now() - before;
            ++frames;
            if (done) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        if (outfits.get_outfit_ids().size() != 8 || !outfits.frames_for("Knight_Male")) {
            state.SkipWithError("the sample outfits did not load");
            break;
        }
        apply_ms += std::chrono::duration<double, std::milli>(applied - start).count();
        collect_ms += std::chrono::duration<double, std::milli>(collecting).count();
        until_all_ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // A later catalog, the loader already running: dropping the old sheets, then the new list.
        const auto dropping = Clock::now();
        outfits.apply_catalog(Value::array());
        const auto again = Clock::now();
        outfits.apply_catalog(catalog);
        drop_ms += std::chrono::duration<double, std::milli>(again - dropping).count();
        again_ms += std::chrono::duration<double, std::milli>(Clock::now() - again).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["apply_catalog_ms"] = apply_ms / n;
    state.counters["collect_total_ms"] = collect_ms / n;
    state.counters["all_sheets_in_ms"] = until_all_ms / n;
    state.counters["frames"] = frames / n;
    state.counters["drop_old_sheets_ms"] = drop_ms / n;
    state.counters["apply_again_ms"] = again_ms / n;
}
BENCHMARK(BM_OutfitCatalogArrives)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

