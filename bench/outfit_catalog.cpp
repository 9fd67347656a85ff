// The outfit catalog of the eight sample outfits arriving: what applying it costs the
// main thread (sheet grids read from the file headers, decodes handed to the loader's
// threads), and how long until every sheet has arrived when the main thread collects
// them each frame as the client does; and a later catalog, the loader already running
// (dropping the old sheets counted apart). And a crowd playing animations for the first time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "bench/frame_floor.h"
#include "bench/thread_clock.h"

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


namespace {

using benchkit::thread_cpu_ms;

// A crowd of 200 in the eight sample outfits, their sheets in: every character starts an attack
// in the same frame, a cast 20 frames later and a hurt 20 after that, each animation's first play.
// Per frame, the main thread's work for it: each character reading its current frame as the
// draw does (size, source, region), then the catalog's own frame step. Frames of 16 ms.
void BM_CrowdFirstPlays(benchmark::State& state) {
    constexpr int CROWD = 200, FRAMES = 60;
    static constexpr const char* DIRS[] = {"down", "left", "up", "right", "down_left", "up_left", "up_right", "down_right"};
    static constexpr const char* PLAYED[] = {"attack", "cast", "hurt"};
    const Value catalog = sample_catalog();
    std::vector<double> frame_ms;
    double first_frame_ms = 0;
    for (auto _ : state) {
        game::OutfitDB outfits;
        outfits.apply_catalog(catalog);
        for (int i = 0; i < 5000 && !outfits.poll_sheets(-1); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::vector<std::shared_ptr<engine::SpriteFrames>> worn;
        for (int c = 0; c < CROWD; ++c) {
            worn.push_back(outfits.frames_for(catalog[static_cast<std::size_t>(c % 8)]["id"].get<std::string>()));
            if (!worn.back()) {
                state.SkipWithError("the sample outfits did not load");
                return;
            }
        }
        float sink = 0;
        for (int f = 0; f < FRAMES; ++f) {
            const double start = thread_cpu_ms();
            const std::string kind = PLAYED[std::min(f / 20, 2)];
            for (int c = 0; c < CROWD; ++c) {
                const std::string name = kind + "_" + DIRS[c % 8];
                const int count = worn[static_cast<std::size_t>(c)]->get_frame_count(name);
                if (count == 0) continue;
                const engine::TextureRef frame = worn[static_cast<std::size_t>(c)]->get_frame_texture(name, (f % 20) % count);
                sink += frame->get_size().x + frame->get_source_region().position.y;
                benchmark::DoNotOptimize(frame->get_source());
            }
            outfits._process(1.0 / 60.0);
            const double ms = thread_cpu_ms() - start;
            frame_ms.push_back(ms);
            if (f == 0) first_frame_ms += ms;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        benchmark::DoNotOptimize(sink);
    }
    state.counters["frame_max_ms"] = *std::max_element(frame_ms.begin(), frame_ms.end());
    state.counters["frame_p95_ms"] = benchkit::percentile(frame_ms, 0.95);
    state.counters["frame_p50_ms"] = benchkit::percentile(frame_ms, 0.50);
    state.counters["first_frame_ms"] = first_frame_ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CrowdFirstPlays)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
