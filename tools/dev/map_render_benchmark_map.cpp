/*
 * Wraps two streaming methods of GameMap with timers and leaves their work unchanged. The notes
 * add up until clear_notes, so the caller decides what span they cover.
 */
#include "tools/dev/map_render_benchmark_map.h"

#include <chrono>

namespace tools {

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

void MapRenderBenchmarkMap::_advance_chunk_streaming() {
    const auto start = Clock::now();
    GameMap::_advance_chunk_streaming();
    stream_us += std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

bool MapRenderBenchmarkMap::_advance_chunk_step() {
    Step step;
    // The key and stage are read before the base call, because that call may advance the chunk or
    // take it off the queue.
    if (!_pending_order.empty()) {
        step.key = _pending_order.front();
        const auto task = _pending_chunks.find(step.key);
        step.stage = task == _pending_chunks.end() ? -1 : task->second.stage;
    }
    const auto start = Clock::now();
    const bool result = GameMap::_advance_chunk_step();
    step.ms = ms_since(start);
    if (steps.size() < MAX_STEPS) steps.push_back(std::move(step));
    return result;
}

}  // namespace tools
