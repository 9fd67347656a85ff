// The entry bar: the weights as the stages are entered, a bar that never
// falls, and the stage times of the log record.

#include "src/menu/entry_progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Clock.h"

namespace {

using game::EntryProgress;

// Enters the stages in turn and notes the percentage right after each entry, rounded to two
// decimals. For example 100 / 5400 becomes 185 / 100 = 1.85, the same double as the literal, so
// the vectors can be compared exactly.
std::vector<double> percent_at_each_stage(EntryProgress& entry, const std::vector<std::string>& stages) {
    std::vector<double> shown;
    for (const auto& stage : stages) {
        entry.enter(stage);
        shown.push_back(std::round(entry.value() * 10000.0) / 100.0);
    }
    return shown;
}

// A stage begins at the sum of the weights before it, divided by the total. Work already done is
// taken out of the weights, so the bar still starts at 0 and the rest is spread over its full
// length.
TEST(EntryProgressTest, StagesBeginAtTheirShareOfTheWeights) {
    // Lobby already open, warm-up 40 % done at Select.
    EntryProgress::Stages ready = EntryProgress::entry_stages();
    // Index 0 is the connect stage and index 4 the assets stage; reordering the table would break
    // these two lines.
    ready[0].second = 0;
    ready[4].second = 6000 * (1 - 0.4);
    EntryProgress lobby_ready(ready);
    // 8200 less the 400 of connect and the 2400 of assets already done. Scene then begins at (100
    // + 100 + 150 + 3600) / 5400 = 73.15 %.
    EXPECT_EQ(lobby_ready.total(), 5400);
    EXPECT_EQ(percent_at_each_stage(lobby_ready, {"select", "channel", "spawn", "assets", "scene", "map", "view"}),
              (std::vector<double>{0, 1.85, 3.70, 6.48, 73.15, 82.41, 97.22}));

    EntryProgress full(EntryProgress::entry_stages());
    EXPECT_EQ(full.total(), 8200);
    EXPECT_EQ(percent_at_each_stage(full, {"connect", "select", "channel", "spawn", "assets", "scene", "map", "view"}),
              (std::vector<double>{0, 4.88, 6.10, 7.32, 9.15, 82.32, 88.41, 98.17}));
}

// The shown value is the highest reached so far, so going back to an earlier stage moves the bar
// only once that stage's own position passes it.
TEST(EntryProgressTest, TheBarNeverFallsAndFractionsAreClamped) {
    EntryProgress entry(EntryProgress::entry_stages());
    entry.enter("spawn");
    const double at_spawn = entry.value();
    entry.enter("connect");  // a redirect to a held channel's server
    EXPECT_EQ(entry.value(), at_spawn);
    entry.advance(1.0);
    EXPECT_EQ(entry.value(), at_spawn);  // 400 / 8200 is still behind
    entry.enter("assets");
    // A fraction of 2.0 counts as 1.0, which puts the bar at the end of assets: 750 before it plus
    // its 6000. The fraction of -1.0 below cannot pull it back.
    entry.advance(2.0);
    EXPECT_DOUBLE_EQ(entry.value(), (750.0 + 6000.0) / 8200.0);
    entry.advance(-1.0);
    EXPECT_DOUBLE_EQ(entry.value(), (750.0 + 6000.0) / 8200.0);
    entry.enter("nowhere");  // outside the table: after every stage
    EXPECT_DOUBLE_EQ(entry.value(), 1.0);

    // With no stages the total is zero, and the value must stay at 0 rather than come from a
    // division by zero. Only finishing fills the bar.
    EntryProgress empty({});
    empty.enter("connect");
    empty.advance(1.0);
    EXPECT_EQ(empty.value(), 0.0);
    empty.finish();
    EXPECT_EQ(empty.value(), 1.0);
}

// A stage entered twice adds up its visits: select has 20 + 7 = 27 ms. The total runs from
// construction, 5 + 20 + 30 + 7 = 62 ms, so it exceeds the sum of the stages.
TEST(EntryProgressTest, TheRecordSumsStageTimesAndLeavesOutUnenteredStages) {
    engine::Clock::set_manual(true);
    EntryProgress entry(EntryProgress::entry_stages());
    engine::Clock::advance_usec(5'000);  // before any stage: only in the total
    entry.enter("select");
    engine::Clock::advance_usec(20'000);
    entry.enter("spawn");
    engine::Clock::advance_usec(30'000);
    entry.enter("select");
    engine::Clock::advance_usec(7'000);
    const engine::Value record = entry.finish();
    EXPECT_EQ(record.value("select_ms", -1), 27);
    EXPECT_EQ(record.value("spawn_ms", -1), 30);
    EXPECT_EQ(record.value("total_ms", -1), 62);
    // A stage that was not entered has no key at all, so a reader can tell it from one that took 0
    // ms. The size of 3 rules out other stray keys.
    EXPECT_FALSE(record.contains("connect_ms"));
    EXPECT_EQ(record.size(), 3u);
    EXPECT_EQ(entry.value(), 1.0);
    // The manual clock is process-wide, so it must be released for the tests that run after this
    // one.
    engine::Clock::set_manual(false);
}

}  // namespace
