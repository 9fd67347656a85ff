// The notice board's level brackets over a board's dungeon listings, as every draw of its
// dungeons page works them out: spans of every width, one of them up to a max_level of 2^31.
// Counter: `brackets` (the brackets found; the level cap keeps them at 100 at most). Run a
// Release build.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "src/ui/overlays/notice_board_window.h"

namespace {

using engine::Value;

Value listings(std::int64_t count) {
    // The endless one first: past a board's listing cap the rest are not read.
    Value out = Value::array({Value{{"id", "endless"}, {"min_level", 1}, {"max_level", std::int64_t{1} << 31}}});
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t low = 1 + (i * 37) % 120;
        out.push_back({{"id", "d" + std::to_string(i)}, {"min_level", low}, {"max_level", low + (i * 13) % 40}});
    }
    return out;
}

void BM_NoticeBoardBrackets(benchmark::State& state) {
    const Value board = listings(state.range(0));
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<game::NoticeBoardWindow::Bracket> brackets = game::NoticeBoardWindow::brackets(board);
        found = brackets.size();
        benchmark::DoNotOptimize(brackets.data());
    }
    state.counters["brackets"] = static_cast<double>(found);
}
BENCHMARK(BM_NoticeBoardBrackets)->Arg(8)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace
