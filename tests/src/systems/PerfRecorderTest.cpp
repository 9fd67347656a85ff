// The recorder's counting: statistics indices, buckets and slow frames, the frame split,
// the kept worst frames, hole episodes, the observer slot and the whole text report.

#include <gtest/gtest.h>

#include <numeric>

#include "src/map/game_map.h"
#include "src/systems/perf_recorder.h"

namespace {

using game::PerfFrameSample;
using game::PerfRecorder;

// Builds a sample with only its length, time stamp in microseconds and unbuilt chunks set. The
// other fields keep their defaults, which the report test relies on for its zero columns.
PerfFrameSample frame(double ms, std::int64_t at_usec = 0, std::vector<std::string> holes = {}) {
    PerfFrameSample s;
    s.series[PerfFrameSample::MS] = ms;
    s.at_usec = at_usec;
    s.holes = std::move(holes);
    return s;
}

// The index is the fraction times n - 1, rounded down. For 300 values p95 is 0.95 * 299 = 284.05,
// so index 284, and p50 is 149.5, so index 149.
TEST(PerfRecorderTest, StatsPickTheFlooredIndices) {
    struct Case {
        int n;
        std::array<float, 4> expected;  // values equal their index
    };
    for (const Case& c : {Case{100, {49, 94, 98, 99}}, Case{300, {149, 284, 296, 299}}, Case{0, {0, 0, 0, 0}}}) {
        std::vector<float> values(static_cast<std::size_t>(c.n));
        // Filling through reverse iterators stores n - 1 first and 0 last. Once sorted, each value
        // equals its own index, so the result shows directly which index was picked.
        std::iota(values.rbegin(), values.rend(), 0.0f);  // unsorted on purpose
        const game::PerfStats st = PerfRecorder::stats(values);
        EXPECT_EQ(st.p50, c.expected[0]) << c.n;
        EXPECT_EQ(st.p95, c.expected[1]) << c.n;
        EXPECT_EQ(st.p99, c.expected[2]) << c.n;
        EXPECT_EQ(st.max, c.expected[3]) << c.n;
        // The mean of 0 to n - 1 is (n - 1) / 2, so 49.5 for 100 values; an empty input must give
        // 0 and not divide by zero.
        EXPECT_DOUBLE_EQ(st.mean, c.n ? (c.n - 1) / 2.0 : 0.0) << c.n;
    }
}

TEST(PerfRecorderTest, BucketsAndSlowFramesUseStrictBounds) {
    struct Case {
        double ms;
        int over_33, over_50, slow;
        const char* bucket_line;
    };
    // A bucket includes its upper bound, so 16.7 falls in the first and 16.71 in the second. A
    // frame is slow only above 20 ms: 20.0 is not, 20.01 is.
    const Case cases[] = {
        {16.7, 0, 0, 0, "<=16.7 1, <=33.3 0"},   {16.71, 0, 0, 0, "<=16.7 0, <=33.3 1"},
        {20.0, 0, 0, 0, "<=33.3 1"},              {20.01, 0, 0, 1, "<=33.3 1"},
        {100.0, 1, 1, 1, "<=100.0 1, >100.0 0"},  {100.01, 1, 1, 1, "<=100.0 0, >100.0 1"},
        {33.31, 1, 0, 1, "<=50.0 1"},
    };
    for (const Case& c : cases) {
        // A new recorder for each case means every counter can only be 0 or 1.
        PerfRecorder rec;
        rec.add_frame(frame(c.ms));
        EXPECT_EQ(rec.summary().over_33, c.over_33) << c.ms;
        EXPECT_EQ(rec.summary().over_50, c.over_50) << c.ms;
        EXPECT_EQ(rec.slow_frames(), c.slow) << c.ms;
        // Only a piece of the bucket line is searched for, so each case names just the buckets
        // next to its bound.
        EXPECT_NE(rec.report().find(c.bucket_line), std::string::npos) << c.ms;
    }
}

TEST(PerfRecorderTest, SplitFrameGivesStaleOrDisorderedMarksNoTime) {
    struct Case {
        std::array<std::int64_t, 5> marks;  // start, process end, draw start, draw end, next
        std::array<double, 4> parts;        // process, idle, draw, other
    };
    // In each row the four parts add up to the time from start to next, so whatever a rejected
    // mark loses must turn up in "other".
    const Case cases[] = {
        {{0, 4000, 5000, 9000, 10000}, {4.0, 1.0, 4.0, 1.0}},
        {{10000, 4000, 5000, 9000, 20000}, {0.0, 0.0, 0.0, 10.0}},     // all left over from the last frame
        {{10000, 12000, 5000, 9000, 20000}, {2.0, 0.0, 0.0, 8.0}},     // nothing drawn this frame
        {{0, 6000, 5000, 9000, 10000}, {6.0, 0.0, 3.0, 1.0}},          // draw start before process end
        {{0, 4000, 5000, 12000, 10000}, {4.0, 1.0, 0.0, 5.0}},         // draw end after next
        {{0, -1, -1, -1, 10000}, {0.0, 0.0, 0.0, 10.0}},
    };
    for (const Case& c : cases) {
        // The marks are in microseconds and the parts in milliseconds. In the fourth row drawing
        // is counted from the process end, 9000 - 6000 = 3 ms, so the overlap is not counted
        // twice.
        const game::PerfSplit s = PerfRecorder::split_frame(c.marks[0], c.marks[1], c.marks[2], c.marks[3], c.marks[4]);
        EXPECT_DOUBLE_EQ(s.process_ms, c.parts[0]) << c.marks[1];
        EXPECT_DOUBLE_EQ(s.idle_ms, c.parts[1]) << c.marks[1];
        EXPECT_DOUBLE_EQ(s.draw_ms, c.parts[2]) << c.marks[1];
        EXPECT_DOUBLE_EQ(s.other_ms, c.parts[3]) << c.marks[1];
    }
}

TEST(PerfRecorderTest, WorstFramesKeepTwentyAndTiesStayBehind) {
    // 20 frames of 40..21 ms; then one as slow as the 19th (22 ms) and one as slow as the 20th.
    PerfRecorder rec;
    // Fills the list exactly, with time stamps of 0 to 19 microseconds; the 22 ms frame is the one
    // with i = 18.
    for (int i = 0; i < 20; ++i) rec.add_frame(frame(40.0 - i, i));
    // Slower than the last kept frame of 21 ms, so it enters and pushes that one out.
    rec.add_frame(frame(22.0, 100));
    std::string report = rec.report();
    // Stamps of 18 and 100 microseconds both print as 0.00 s, so the two rows of 22 ms look the
    // same.
    EXPECT_NE(report.find("t=0.00s 22.0 ms"), std::string::npos);
    EXPECT_LT(report.find("t=0.00s 22.0 ms"), report.find("t=0.00s 22.0 ms", report.find("t=0.00s 22.0 ms") + 1));
    EXPECT_EQ(report.find(" 21.0 ms |"), std::string::npos) << "the 20th dropped out";
    rec.add_frame(frame(22.0, 200));  // equal to the 20th kept one: does not enter
    report = rec.report();
    std::size_t count = 0;
    // The leading space and the bar limit the search to rows of the worst-frame list, and moving
    // on by one character finds the next row.
    for (std::size_t at = report.find(" 22.0 ms |"); at != std::string::npos; at = report.find(" 22.0 ms |", at + 1)) ++count;
    EXPECT_EQ(count, 2u);
    EXPECT_DOUBLE_EQ(rec.worst_frame_ms(), 40.0);
}

TEST(PerfRecorderTest, HoleEpisodesAreCountedOnceAndClosedByStop) {
    PerfRecorder rec;
    rec.add_frame(frame(16, 1000, {"a", "b"}));
    rec.add_frame(frame(16, 3000, {"a"}));   // b left the view unbuilt: its wait ends (2 ms)
    rec.add_frame(frame(16, 6000, {}));      // a built (5 ms); the episode lasted 5 ms
    rec.add_frame(frame(16, 7000, {"c"}));   // a second episode, still open
    // The episode of "c" is counted as soon as it opens, although it has not ended.
    EXPECT_EQ(rec.summary().hole_episodes, 2);
    EXPECT_DOUBLE_EQ(rec.summary().hole_longest_ms, 5.0);
    // Three of the four frames have holes. The finished waits are 2 and 5 ms, and with two values
    // both p50 and p95 round down to index 0, which gives 2. The wait for "c" is still open and is
    // not included.
    EXPECT_NE(rec.report().find("unbuilt in view: 3 frames, 2 times, longest 5 ms | chunk waits n=2 p50 2 p95 2 max 5 ms"),
              std::string::npos);

    // Stopping during an episode closes it at the last sample: start() then two steps.
    PerfRecorder live;
    live.start();
    live._process(0.0);
    live.add_frame(frame(16, 0, {"x"}));
    live.stop();
    EXPECT_EQ(live.summary().hole_episodes, 1);
    EXPECT_GE(live.summary().hole_longest_ms, 0.0);
}

TEST(PerfRecorderTest, StopHandsTheObserverSlotBackOnlyWhenStillHeld) {
    // The slot is static and shared by the whole process, so the test starts from a known empty
    // state.
    game::GameMap::frame_cost_observer = nullptr;
    PerfRecorder rec;
    rec.start();
    rec._process(0.0);  // the first step yields no sample and drops earlier bookings
    game::GameMap::note_frame_cost("hud", 300);
    game::GameMap::note_frame_detail("chunk read", 200);
    game::GameMap::note_frame_cost("hud", 100);
    // The second step closes the frame: the two "hud" bookings add up to 300 + 100 = 400
    // microseconds, shown as 0.4 ms, and the detail is listed apart from them.
    rec._process(0.0);
    EXPECT_EQ(rec.frame_count(), 1);
    EXPECT_NE(rec.report().find("| hud 0.4 | detail: chunk read 0.2"), std::string::npos) << rec.report();
    rec.stop();
    EXPECT_FALSE(game::GameMap::frame_cost_observer);

    int seen = 0;
    rec.start();
    // Replaces the recorder's observer while it is running, so stop() has to notice that the slot
    // is no longer its own.
    game::GameMap::frame_cost_observer = [&seen](std::string_view, std::int64_t, bool) { ++seen; };
    rec.stop();
    game::GameMap::note_frame_cost("hud", 1);
    EXPECT_EQ(seen, 1) << "another observer stays installed";
    // The lambda refers to the local "seen", so it must not stay in the static slot after the test
    // returns.
    game::GameMap::frame_cost_observer = nullptr;
}

TEST(PerfRecorderTest, ARecordingStoppedBeforeItsSecondFrameIsEmpty) {
    PerfRecorder rec;
    rec.start();
    rec._process(0.0);
    rec.stop();
    EXPECT_EQ(rec.frame_count(), 0);
    const game::PerfSummary s = rec.summary();
    EXPECT_EQ(s.frames, 0);
    EXPECT_EQ(s.seconds, 0.0);
    // With no frames and no time, the rate must be a plain 0; a division of zero by zero would
    // give NaN and fail this comparison.
    EXPECT_EQ(s.fps, 0.0);
    EXPECT_NE(rec.report().find("recorded 0.0 s, 0 frames, 0.0 fps, 0 unfocused"), std::string::npos);
}

TEST(PerfRecorderTest, TheReportOfThreeFramesReadsAsWritten) {
    PerfRecorder rec;
    // The stamps follow the frame lengths: 16, then 16 + 45.5 = 61.5, then 181.5 ms. That gives
    // 0.2 s recorded and 3 / 0.1815 = 16.5 fps.
    PerfFrameSample a = frame(16.0, 16000);
    a.costs = {{"perf recorder", 50}, {"streaming", 2000}};
    a.series[PerfFrameSample::DRAW_CALLS] = 12;
    a.series[PerfFrameSample::NODES] = 300;
    a.backlog = 3;
    a.cell = "10,-4,7";
    // The hole appears at 61.5 ms and is gone in the next sample at 181.5 ms, hence the single
    // wait of 120 ms in the report.
    PerfFrameSample b = frame(45.5, 61500, {"0,0,7"});
    b.costs = {{"perf recorder", 40}, {"hud", 9000}};
    // Booked smaller first, while the report lists the larger detail first.
    b.nested = {{"chunk read", 1000}, {"stream unload", 3000}};
    b.focused = false;
    b.series[PerfFrameSample::PROCESS_MS] = 30.0;
    b.series[PerfFrameSample::DRAW_MS] = 15.5;
    PerfFrameSample c = frame(120.0, 181500);
    // Without top-level costs the frame's row reads "no map work", even though it has a detail.
    c.costs = {};
    // The 9000 from the second frame and these 500 share one row of 9.5 ms, listed without the
    // nested mark.
    c.nested = {{"hud", 500}};  // booked nested first here: the level of its first booking holds
    rec.add_frame(a);
    rec.add_frame(b);
    rec.add_frame(c);
    // With three values p50, p95 and p99 all round down to index 1, so those columns show the
    // middle value and a single non-zero sample appears only in max and mean. Streaming has 0.0
    // under slow>20 because its frame took 16 ms.
    const std::string expected =
        "=== Quelmark performance report ===\n"
        "client: 1.2.3\n"
        "recorded 0.2 s, 3 frames, 16.5 fps, 1 unfocused\n"
        "\n"
        "per frame            p50      p95      p99      max     mean\n"
        "ms                  45.5     45.5     45.5    120.0     60.5\n"
        "process_ms           0.0      0.0      0.0     30.0     10.0\n"
        "idle_ms              0.0      0.0      0.0      0.0      0.0\n"
        "draw_ms              0.0      0.0      0.0     15.5      5.2\n"
        "other_ms             0.0      0.0      0.0      0.0      0.0\n"
        "render_cpu_ms        0.0      0.0      0.0      0.0      0.0\n"
        "render_gpu_ms        0.0      0.0      0.0      0.0      0.0\n"
        "draw_calls           0.0      0.0      0.0     12.0      4.0\n"
        "objects              0.0      0.0      0.0      0.0      0.0\n"
        "primitives           0.0      0.0      0.0      0.0      0.0\n"
        "nodes                0.0      0.0      0.0    300.0    100.0\n"
        "frame ms buckets: <=16.7 1, <=33.3 0, <=50.0 1, <=100.0 0, >100.0 1\n"
        "\n"
        "tracked work (ms)                 all   slow>20  worst\n"
        "  hud                               9.5      9.5    9.0\n"
        "  streaming                         2.0      0.0    2.0\n"
        "  perf recorder                     0.1      0.0    0.1\n"
        "  (nested) stream unload            3.0      3.0    3.0\n"
        "  (nested) chunk read               1.0      1.0    1.0\n"
        "\n"
        "chunks: backlog max 3 | unbuilt in view: 1 frames, 1 times, longest 120 ms | chunk waits n=1 p50 120 p95 120 max 120 ms\n"
        "\n"
        "worst frames:\n"
        "  t=0.18s 120.0 ms | process 0.0 idle 0.0 draw 0.0 other 0.0 (render cpu 0.0 gpu 0.0) | draws 0 nodes 0 | backlog 0 holes 0 | at ? | no map work | detail: hud 0.5\n"
        "  t=0.06s 45.5 ms | process 30.0 idle 0.0 draw 15.5 other 0.0 (render cpu 0.0 gpu 0.0) | draws 0 nodes 0 | backlog 0 holes 1 | at ? UNFOCUSED | perf recorder 0.0, hud 9.0 | detail: stream unload 3.0, chunk read 1.0\n"
        "  t=0.02s 16.0 ms | process 0.0 idle 0.0 draw 0.0 other 0.0 (render cpu 0.0 gpu 0.0) | draws 12 nodes 300 | backlog 3 holes 0 | at 10,-4,7 | perf recorder 0.1, streaming 2.0\n";
    // The given pair becomes the line below the title. Comparing the whole text also fixes column
    // widths, rounding and row order.
    EXPECT_EQ(rec.report({{"client", "1.2.3"}}), expected);
}

}  // namespace
