#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "src/dev/bench_stats.h"

namespace game {
namespace {

// 0, 1, ..., n-1 shuffled: the picked value is the picked index, and an unsorted input
// shows that the helper sorts.
std::vector<double> shuffled_ramp(int n) {
    std::vector<double> values;
    for (int i = 0; i < n; ++i) values.push_back(i);
    std::mt19937 random(7);
    std::shuffle(values.begin(), values.end(), random);
    return values;
}

struct PercentileCase {
    int n;
    double fraction;
    PercentileRule rule;
    double expected;
};

TEST(BenchStats, PicksTheSampleTheRuleNames) {
    const PercentileCase cases[] = {
        {300, 0.50, PercentileRule::FloorIndex, 150},
        {300, 0.95, PercentileRule::FloorIndex, 285},
        {300, 0.99, PercentileRule::FloorIndex, 297},
        {300, 1.00, PercentileRule::FloorIndex, 299},  // clamped to the last sample
        {240, 0.50, PercentileRule::FloorIndex, 120},
        {240, 0.95, PercentileRule::FloorIndex, 228},
        {240, 0.99, PercentileRule::FloorIndex, 237},
        // The walking statistics: median by the floor rule, p95 and max by the ceiling rule.
        {300, 0.50, PercentileRule::FloorIndex, 150},
        {300, 0.95, PercentileRule::CeilIndexMinusOne, 284},
        {300, 1.00, PercentileRule::CeilIndexMinusOne, 299},
        {240, 0.50, PercentileRule::FloorIndex, 120},
        {240, 0.95, PercentileRule::CeilIndexMinusOne, 227},
        {240, 1.00, PercentileRule::CeilIndexMinusOne, 239},
        {300, 0.50, PercentileRule::CeilIndexMinusOne, 149},
        {300, 0.00, PercentileRule::CeilIndexMinusOne, 0},  // clamped to the first sample
        {1, 0.99, PercentileRule::FloorIndex, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "n=" << c.n << " fraction=" << c.fraction
                                        << " rule=" << static_cast<int>(c.rule));
        EXPECT_EQ(percentile(shuffled_ramp(c.n), c.fraction, c.rule), c.expected);
    }
}

TEST(BenchStats, FixedIndicesAreTakenFromTheSortedSamples) {
    EXPECT_EQ(value_at(shuffled_ramp(300), 30), 30);
    EXPECT_EQ(value_at(shuffled_ramp(300), 57), 57);
    EXPECT_EQ(value_at(shuffled_ramp(10), 57), 9);  // clamped
}

TEST(BenchStats, NoSamplesGiveZero) {
    EXPECT_EQ(percentile({}, 0.5, PercentileRule::FloorIndex), 0);
    EXPECT_EQ(percentile({}, 0.5, PercentileRule::CeilIndexMinusOne), 0);
    EXPECT_EQ(value_at({}, 3), 0);
}

}  // namespace
}  // namespace game
