#pragma once
// One progress bar for the whole way from Select to the world on screen: the
// stages in order, each with a weight, turned into a value that never falls,
// and the time spent in each stage for the log.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Value.h"

namespace game {

class EntryProgress {
public:
    using Stages = std::vector<std::pair<std::string, double>>;

    // The stages and their weights, in order.
    [[nodiscard]] static Stages entry_stages();

    explicit EntryProgress(Stages stages);

    // Closes the current stage and makes `stage` current at fraction 0.
    void enter(const std::string& stage);
    // The current stage's fraction, clamped to 0..1.
    void advance(double fraction);
    // The share of the whole way done, 0..1; never lower than before.
    [[nodiscard]] double value();
    // Closes the entry: the value becomes 1; returns `<stage>_ms` for every
    // stage entered (summed when entered twice) and `total_ms`.
    engine::Value finish();

    [[nodiscard]] const std::string& current() const { return _current; }
    [[nodiscard]] double total() const { return _total; }

private:
    void _close_stage();
    [[nodiscard]] double _weight(const std::string& stage) const;

    Stages _stages;
    double _total = 0.0;
    double _before = 0.0;
    double _fraction = 0.0;
    double _shown = 0.0;
    std::string _current;
    std::uint64_t _start_ms = 0;
    std::uint64_t _stage_start_ms = 0;
    std::vector<std::pair<std::string, std::uint64_t>> _timings;  // in first-entered order
};

}  // namespace game
