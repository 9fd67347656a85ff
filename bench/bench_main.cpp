// The entry point of every benchmark program: Google Benchmark's own options, plus
// --data-root DIR (or --data-root=DIR) for the packaged content the benchmarks read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/LeakCheckDefaults.h"
#include "engine/io/Paths.h"

int main(int argc, char** argv) {
    engine::Paths::init_from_args(argc, argv);
    // Without the packaged content every benchmark that reads it would fail on its own.
    if (const std::string missing = engine::Paths::missing_content(); !missing.empty()) {
        std::fprintf(stderr, "%s: %s\n", argc > 0 ? argv[0] : "benchmark", missing.c_str());
        return 1;
    }
    // Google Benchmark refuses options it does not know: hand it the rest.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i > 0 && arg == "--data-root") {
            ++i;
            continue;
        }
        if (i > 0 && arg.starts_with("--data-root=")) continue;
        rest.push_back(argv[i]);
    }
    int count = static_cast<int>(rest.size());
    rest.push_back(nullptr);
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
