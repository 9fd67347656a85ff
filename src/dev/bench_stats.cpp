#include "src/dev/bench_stats.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

std::size_t rule_index(std::size_t n, double fraction, PercentileRule rule) {
    // fraction * n in doubles can land a hair off a whole number (0.95 * 240); the rules are
    // about the exact product, so a whole number within rounding counts as whole.
    constexpr double kRounding = 1e-9;
    const double scaled = fraction * static_cast<double>(n);
    if (rule == PercentileRule::FloorIndex) {
        const double floored = std::floor(scaled + kRounding);
        if (floored <= 0.0) return 0;
        return std::min(static_cast<std::size_t>(floored), n - 1);
    }
    const double ceiled = std::ceil(scaled - kRounding) - 1.0;
    if (ceiled <= 0.0) return 0;
    return std::min(static_cast<std::size_t>(ceiled), n - 1);
}

}  // namespace

double percentile(std::vector<double> values, double fraction, PercentileRule rule) {
    if (values.empty()) return 0.0;
    const std::size_t index = rule_index(values.size(), fraction, rule);
    return value_at(std::move(values), index);
}

double value_at(std::vector<double> values, std::size_t index) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(index, values.size() - 1)];
}

}  // namespace game
