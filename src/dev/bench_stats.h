#pragma once
// Order statistics for timing samples. Measuring tools disagree on which sample a percentile
// names, so the rule is spelled at every call rather than hidden in a default.

#include <cstddef>
#include <vector>

namespace game {

enum class PercentileRule {
    FloorIndex,         // index floor(fraction * n), clamped to n - 1
    CeilIndexMinusOne,  // index ceil(fraction * n) - 1, clamped to 0
};

// Sorts its copy and picks one sample by the rule; an empty list gives 0.
double percentile(std::vector<double> values, double fraction, PercentileRule rule);

// The sample at a fixed index of the sorted list, clamped to the last one; an empty list gives 0.
double value_at(std::vector<double> values, std::size_t index);

}  // namespace game
