// The staff tools' own costs. BM_PerfRecorderAddFrame: one recorded frame with eight
// booked kinds of map work (`ns_per_frame`, meant to stay under 2 µs).
// BM_PerfReport/N: the text report over N recorded frames (`ms`, meant to stay
// under 150 ms for 100 000). BM_ConsolePoll: the log console open over a file of
// 1500 kept lines while 64 KiB are appended between two of its polls, through the
// console's own timer step (`us`, meant to stay under 1 ms). Run a Release build.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "src/systems/perf_recorder.h"
#include "src/ui/hud/gm_console.h"
#include "src/ui/hud/gm_console_reader.h"

namespace {

namespace fs = std::filesystem;

game::PerfFrameSample booked_frame(int index) {
    static const char* const KINDS[] = {"chunk_build", "chunk_upload", "objects", "lights", "water", "atmosphere", "minimap", "entities"};
    game::PerfFrameSample sample;
    sample.at_usec = static_cast<std::int64_t>(index) * 16667;
    sample.series[game::PerfFrameSample::MS] = 10.0 + (index * 7919 % 400) / 10.0;
    sample.series[game::PerfFrameSample::PROCESS_MS] = 4.0;
    sample.series[game::PerfFrameSample::DRAW_MS] = 5.0;
    for (const char* kind : KINDS) sample.costs.emplace_back(kind, 100 + index % 50);
    sample.backlog = index % 4;
    return sample;
}

void BM_PerfRecorderAddFrame(benchmark::State& state) {
    game::PerfRecorder recorder;
    std::vector<game::PerfFrameSample> frames;
    for (int i = 0; i < 1024; ++i) frames.push_back(booked_frame(i));
    std::size_t at = 0;
    double total_ns = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        recorder.add_frame(frames[at++ & 1023]);
        total_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        if (at % 200000 == 0) {
            state.PauseTiming();
            recorder.clear();  // a recording of about an hour, then a new one
            state.ResumeTiming();
        }
    }
    state.counters["ns_per_frame"] = total_ns / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PerfRecorderAddFrame);

void BM_PerfReport(benchmark::State& state) {
    game::PerfRecorder recorder;
    for (int i = 0; i < state.range(0); ++i) recorder.add_frame(booked_frame(i));
    double total_ms = 0.0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::string report = recorder.report();
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        bytes = report.size();
        benchmark::DoNotOptimize(report.data());
    }
    state.counters["ms"] = total_ms / static_cast<double>(state.iterations());
    state.counters["report_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PerfReport)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ConsolePoll(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("bench_console_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "client.log";
    const std::string line = "[12:00:00] INFO chunk_built {\"chunk\":\"3,4,0\",\"ms\":1.25,\"objects\":117}\n";  // 72 bytes
    {
        std::ofstream out(file, std::ios::trunc);
        for (std::size_t i = 0; i < game::GmConsoleReader::MAX_LINES; ++i) out << line;
    }
    std::string block;
    while (block.size() + line.size() <= 64 * 1024) block += line;
    engine::SceneTree tree;
    engine::Viewport::of_tree(&tree)->set_size({1280, 720});
    auto* console = tree.get_root()->add_new<game::GmConsole>(file);
    tree.step(0.0);
    console->set_open(true);
    std::ofstream out(file, std::ios::app);
    double total_us = 0.0;
    for (auto _ : state) {
        out << block;
        out.flush();
        const auto start = std::chrono::steady_clock::now();
        tree.step(game::GmConsole::POLL_INTERVAL);
        total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        if (console->reader().lines().size() != game::GmConsoleReader::MAX_LINES) state.SkipWithError("lines not kept");
    }
    state.counters["us"] = total_us / static_cast<double>(state.iterations());
    state.counters["kept_lines"] = static_cast<double>(console->reader().lines().size());
    out.close();
    fs::remove_all(dir);
}
BENCHMARK(BM_ConsolePoll)->Unit(benchmark::kMicrosecond);

}  // namespace
