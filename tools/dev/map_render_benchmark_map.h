#pragma once
// The world map of the map render benchmark: the game's own map, with a note of every build
// step (the chunk at the head of the queue, its stage before the step, how long it took) and
// the time spent in the per-frame streaming step, both since the tool last cleared them.

#include <cstdint>
#include <string>
#include <vector>

#include "src/map/game_map.h"

namespace tools {

class MapRenderBenchmarkMap : public game::GameMap {
public:
    struct Step {
        std::string key;  // "" with an empty queue
        int stage = -1;   // 0..6 before the step; -1 with an empty queue
        double ms = 0.0;
    };
    // A frame runs a few dozen steps at most; a stalled tool that never clears stops noting.
    static constexpr std::size_t MAX_STEPS = 4096;

    std::vector<Step> steps;
    std::int64_t stream_us = 0;

    void clear_notes() {
        steps.clear();
        stream_us = 0;
    }

    void _advance_chunk_streaming() override;
    bool _advance_chunk_step() override;
};

}  // namespace tools
