// Hashing a client file as the updater does before and after a download: a
// 64 MiB file read in 1 MiB blocks into SHA-256. Counter MB_per_s (goal: at
// least 300, so a large client is checked in well under a second per file).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/Sha256.h"

namespace {

void BM_HashFile(benchmark::State& state) {
    const std::size_t size = std::size_t{64} << 20;
    std::string pattern = (std::filesystem::temp_directory_path() / "bench_hash_XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    close(fd);
    {
        std::ofstream out(pattern, std::ios::binary | std::ios::trunc);
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 131) ^ (i >> 7));
        for (std::size_t written = 0; written < size; written += block.size()) out.write(block.data(), block.size());
    }
    for (auto _ : state) {
        std::string hex = engine::Sha256::hex_of_file(pattern);
        benchmark::DoNotOptimize(hex);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 64.0,
                                                    benchmark::Counter::kIsRate);
    std::filesystem::remove(pattern);
}
BENCHMARK(BM_HashFile)->Unit(benchmark::kMillisecond);

}  // namespace
