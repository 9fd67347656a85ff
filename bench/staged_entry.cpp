// The staged world entry as a player takes it: the client's own services and renderer (GL
// off-screen), logged in to the local world running in this process on loopback with the
// sample map, monsters and NPCs; character select shows the account's card, the card is
// chosen and Select pressed at once, and frames run at the window's pace (60 a second, real
// time) until the game root reports its entry finished under the cover. Counters: the
// frames of the entry and the work of one frame (`p50_ms`, `p95_ms`, `max_ms`, without the
// wait for the next frame's turn), `frames_over_33ms` (all iterations together), and
// `entry_ms` from Select to the end. Per stage of the entry (`select`: under character select
// before the game exists; `build`: the frame the game scene is made; `map`: the first chunks
// stream; `view`: waiting for the first view), the longest frame's step (`<stage>_step_ms`:
// events, services, the tree's step) and drawing (`<stage>_draw_ms`), all iterations together;
// `programs_built`: programs the renderer built from Select on (its warm-up starts with the
// client, and what is left of it when Select is pressed is done in the entry's first frames);
// `new_looks`: looks first drawn in the entry's frames once the warm-up was done
// (Renderer::looks_drawn: each is a program a software GL finishes again in that frame).
// `cpu_p95_ms`, `cpu_max_ms`: the main thread's CPU time in the entry's frames (the waits on
// the rasteriser left out, which a loaded machine stretches); `world_p50_ms`: the work of the 30
// frames after the entry, the plain world frame at the time of the run; `shown_max_ms`: the
// longest first frame after the entry (the cover gone, the world drawn whole in sight).
// `warmed:0` presses Select as soon as the card is shown; `warmed:1` once the warm-up is done.
// Each iteration is a fresh client and a fresh account, so nothing is warm that a new player
// would not have warm. Run a Release build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/thread_clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "server/local_world.h"
#include "src/game/game_root.h"
#include "src/menu/player_select.h"
#include "src/ui/hud/player_panel.h"
#include "tests/support/fixtures/local_world_client.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double ENTRY_LIMIT_S = 60.0;
constexpr int WORLD_FRAMES = 30;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// With STAGED_ENTRY_TRACE=FILE every entry frame, and the world frames after it ("world"), is
// written there, one line each (iteration,
// frame, stage, start on CLOCK_MONOTONIC in ns, step and draw ms, programs built and texture
// bytes the frame added, draw calls, new pictures still on their way): lined up with a `perf record -k CLOCK_MONOTONIC` of the main thread
// it says what made each long frame long.
std::FILE* trace_file() {
    static std::FILE* file = [] {
        const char* path = std::getenv("STAGED_ENTRY_TRACE");
        return path && *path ? std::fopen(path, "w") : nullptr;
    }();
    return file;
}

std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

using benchkit::thread_cpu_ms;

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// The local world of the whole run: one store in a folder of its own, ephemeral ports.
lw::LocalWorld& local_world() {
    static std::unique_ptr<lw::LocalWorld> world = [] {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_staged_entry";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::Paths::set_user_data_dir(folder / "client");
        lw::LocalWorld::Options options;
        options.data_root = engine::Paths::data_root();
        options.database = folder / "local-world.db";
        options.port_base = 0;
        options.hash_cost = {1, 8192};  // throwaway accounts on loopback
        auto made = std::make_unique<lw::LocalWorld>(options);
        if (auto problem = made->start()) {
            std::fprintf(stderr, "the local world did not start: %s\n", problem->c_str());
            std::exit(1);
        }
        return made;
    }();
    return *world;
}

void BM_StagedEntryFrames(benchmark::State& state) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    lw::LocalWorld& world = local_world();
    std::vector<double> frame_ms, frame_cpu_ms, world_ms, shown_ms;
    enum Stage { SELECT, BUILD, MAP, VIEW, STAGES };
    static constexpr const char* STAGE_NAMES[STAGES] = {"select", "build", "map", "view"};
    double stage_step_ms[STAGES] = {}, stage_draw_ms[STAGES] = {};
    double frames = 0.0, entry_ms = 0.0, programs_built = 0.0, new_looks = 0.0;
    int serial = 0;
    for (auto _ : state) {
        const std::string account = "bench" + std::to_string(++serial);
        const std::string password = "a throwaway password";
        world.ensure_account(account, password, "Bench Walker " + std::to_string(serial));
        testfixture::LocalWorldClient client(world);
        if (!client.ok()) {
            state.SkipWithError(("the client could not start: " + client.error).c_str());
            return;
        }
        game::PlayerSelect* screen = client.log_in_and_list(account, password);
        if (!screen) {
            state.SkipWithError(client.error.c_str());
            return;
        }
        // With `state.range(0)` the player first stays on character select until the renderer's
        // warm-up is done (as one reading the card list for a moment); else Select comes at once.
        if (state.range(0) != 0) {
            const engine::Renderer* warming = client.display->renderer();
            if (!warming || !client.frames_until([warming] { return warming->warm_up_left() == 0; }, ENTRY_LIMIT_S)) {
                state.SkipWithError("the warm-up did not finish within a minute");
                return;
            }
        }
        // The player clicks the card and Select.
        screen->_on_card_chosen(screen->cards().front()->get_player_data());
        if (screen->select_button()->is_disabled()) {
            state.SkipWithError("Select is disabled with a card chosen");
            return;
        }
        bool finished = false;
        bool watching = false;
        bool map_built = false;
        const engine::Renderer* renderer = client.display->renderer();
        const std::uint64_t built_before = renderer ? renderer->programs_built() : 0;
        const Clock::time_point start = Clock::now();
        screen->select_action();
        int entry_frames = 0;
        while (!finished) {
            if (ms_since(start) > ENTRY_LIMIT_S * 1000.0) {
                state.SkipWithError("the entry did not finish within a minute");
                return;
            }
            const bool was_watching = watching, was_built = map_built;
            const std::int64_t frame_start_ns = monotonic_ns();
            const std::uint64_t programs_before = renderer ? renderer->programs_built() : 0;
            const std::uint64_t bytes_before = renderer ? renderer->get_stats().texture_bytes : 0;
            const bool warmed = renderer && renderer->warm_up_left() == 0;
            const std::size_t looks_before = renderer ? renderer->looks_drawn() : 0;
            const double cpu_before = thread_cpu_ms();
            frame_ms.push_back(client.frame());
            frame_cpu_ms.push_back(thread_cpu_ms() - cpu_before);
            if (warmed) new_looks += static_cast<double>(renderer->looks_drawn() - looks_before);
            ++entry_frames;
            if (!watching)
                if (auto* root = dynamic_cast<game::GameRoot*>(client.tree.get_current_scene())) {
                    watching = true;
                    root->entry_finished.connect(root, [&finished] { finished = true; });
                    root->entry_map_built.connect(root, [&map_built] { map_built = true; });
                }
            const Stage stage = !watching ? SELECT : !was_watching ? BUILD : !was_built ? MAP : VIEW;
            stage_step_ms[stage] = std::max(stage_step_ms[stage], client.last_step_ms);
            if (std::FILE* trace = trace_file(); trace && renderer)
                std::fprintf(trace, "%d %d %s %lld %.3f %.3f %llu %lld %llu %zu\n", serial, entry_frames, STAGE_NAMES[stage],
                             static_cast<long long>(frame_start_ns), client.last_step_ms, client.last_draw_ms,
                             static_cast<unsigned long long>(renderer->programs_built() - programs_before),
                             static_cast<long long>(renderer->get_stats().texture_bytes) - static_cast<long long>(bytes_before),
                             static_cast<unsigned long long>(renderer->get_stats().draw_calls),
                             renderer->uploads_pending());
            stage_draw_ms[stage] = std::max(stage_draw_ms[stage], client.last_draw_ms);
        }
        entry_ms += ms_since(start);
        // Frames of the world once entered, for the machine's pace at the time of the run.
        for (int frame = 0; frame < WORLD_FRAMES; ++frame) {
            const std::int64_t frame_start_ns = monotonic_ns();
            world_ms.push_back(client.frame());
            if (std::FILE* trace = trace_file(); trace && renderer)
                std::fprintf(trace, "%d %d world %lld %.3f %.3f 0 0 %llu %zu\n", serial, entry_frames + frame + 1,
                             static_cast<long long>(frame_start_ns), client.last_step_ms, client.last_draw_ms,
                             static_cast<unsigned long long>(renderer->get_stats().draw_calls), renderer->uploads_pending());
        }
        shown_ms.push_back(world_ms[world_ms.size() - WORLD_FRAMES]);
        frames += entry_frames;
        if (renderer) programs_built += static_cast<double>(renderer->programs_built() - built_before);
        state.SetIterationTime(ms_since(start) / 1000.0);
    }
    const double n = static_cast<double>(state.iterations());
    if (std::FILE* trace = trace_file()) std::fflush(trace);
    state.counters["frames"] = frames / n;
    state.counters["entry_ms"] = entry_ms / n;
    state.counters["programs_built"] = programs_built / n;
    state.counters["new_looks"] = new_looks / n;
    state.counters["p50_ms"] = percentile(frame_ms, 0.50);
    state.counters["p95_ms"] = percentile(frame_ms, 0.95);
    state.counters["cpu_p95_ms"] = percentile(frame_cpu_ms, 0.95);
    state.counters["cpu_max_ms"] = frame_cpu_ms.empty() ? 0.0 : *std::max_element(frame_cpu_ms.begin(), frame_cpu_ms.end());
    state.counters["world_p50_ms"] = percentile(world_ms, 0.50);
    state.counters["shown_max_ms"] = shown_ms.empty() ? 0.0 : *std::max_element(shown_ms.begin(), shown_ms.end());
    state.counters["max_ms"] = frame_ms.empty() ? 0.0 : *std::max_element(frame_ms.begin(), frame_ms.end());
    for (int stage = 0; stage < STAGES; ++stage) {
        state.counters[std::string(STAGE_NAMES[stage]) + "_step_ms"] = stage_step_ms[stage];
        state.counters[std::string(STAGE_NAMES[stage]) + "_draw_ms"] = stage_draw_ms[stage];
    }
    state.counters["frames_over_24ms"] =
        static_cast<double>(std::count_if(frame_ms.begin(), frame_ms.end(), [](double ms) { return ms > 24.0; }));
    // Frames that took the time of two or more at 60 a second, over all iterations.
    state.counters["frames_over_33ms"] =
        static_cast<double>(std::count_if(frame_ms.begin(), frame_ms.end(), [](double ms) { return ms > 1000.0 / 30.0; }));
}
BENCHMARK(BM_StagedEntryFrames)
    ->ArgName("warmed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
