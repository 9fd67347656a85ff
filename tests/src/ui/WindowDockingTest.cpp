// Placement of HUD windows as pure functions of rectangles: the open layout
// with and without lanes, the reflow that moves the others aside, drops on a
// peer, the drag end's lane snap, and the clamp rules at the edges.

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "src/ui/components/window_docking.h"
#include "src/ui/components/window_docking_reflow.h"

namespace {

namespace wd = game::window_docking;
using engine::Rect2;
using engine::Vector2;

// Calls the placement functions directly with plain rectangles, with no window or tree, and
// compares the resulting positions. An opening window goes through resolve_opened_layout, which
// may reflow its peers; a dropped one goes through resolve_finish_drag. Both take the safe
// rectangle and the viewport width. The last two tests also call the reflow search itself, to look
// at its scores and its budget.
const Vector2 HD{1280, 720};

struct OpenCase {
    const char* what;
    Vector2 viewport;
    Rect2 window;
    std::vector<Rect2> peers;
    bool snap;
    Vector2 expected;
    float gap;
    bool reflowed;
    std::vector<Vector2> peers_after;  // empty: unchanged
};

TEST(WindowDockingTest, OpenLayoutCases) {
    // In HD the safe rectangle spans x 8 to 1272 and y 50 to 644. In the reflow cases the first
    // peer ends at x 456: with lanes the other moves to 520, without them to 456 + 8 = 464. The
    // oversized cases differ by axis: a window too wide keeps its right edge inside and starts at
    // x -128, while one too tall keeps its top and runs out at the bottom.
    const std::vector<OpenCase> cases = {
        {"free viewport: nearest lane, own y", HD, {300, 100, 240, 300}, {}, true, {216, 100}, 8, false, {}},
        {"lane below the peer", HD, {220, 100, 240, 300}, {{216, 60, 240, 200}}, true, {216, 268}, 8, false, {}},
        {"no lanes: below the peer at its own x", HD, {220, 100, 240, 300}, {{216, 60, 240, 200}}, false, {220, 268}, 8,
         false, {}},
        {"no room at any gap: opens over the middle one", {960, 540}, {330, 100, 300, 200},
         {{8, 50, 300, 414}, {330, 50, 300, 414}, {652, 50, 300, 414}}, true, {330, 100}, 0, false, {}},
        {"overlapping peers reflow onto a lane", HD, {1032, 50, 240, 200}, {{216, 50, 240, 300}, {300, 200, 240, 300}},
         true, {1032, 50}, 8, true, {{216, 50}, {520, 200}}},
        {"overlapping peers reflow flush beside the other", HD, {1032, 50, 240, 200},
         {{216, 50, 240, 300}, {300, 200, 240, 300}}, false, {1032, 50}, 8, true, {{216, 50}, {464, 200}}},
        {"too wide: right edge at W - 8", HD, {0, 100, 1400, 200}, {}, true, {1280 - 8 - 1400, 100}, 8, false, {}},
        {"too tall: top at 50", HD, {216, 300, 240, 700}, {}, true, {216, 50}, 8, false, {}},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        const wd::OpenLayoutPlan plan = wd::resolve_opened_layout(c.window, c.peers, wd::safe_rect(c.viewport),
                                                                  c.viewport.x, c.snap);
        EXPECT_EQ(plan.moving_position, c.expected);
        EXPECT_EQ(plan.gap, c.gap);
        EXPECT_EQ(plan.reflowed, c.reflowed);
        std::vector<Vector2> expected_peers = c.peers_after;
        if (expected_peers.empty())
            for (const Rect2& p : c.peers) expected_peers.push_back(p.position);
        EXPECT_EQ(plan.peer_positions, expected_peers);
    }
}

TEST(WindowDockingTest, LanesAndSafeRectangle) {
    const std::array<float, 5> lanes = wd::grid_x_positions(1280, 240);
    EXPECT_EQ(lanes, (std::array<float, 5>{8, 216, 520, 824, 1032}));
    EXPECT_EQ(wd::safe_rect(HD), Rect2(8, 50, 1264, 594));
    // The margins take 16 px off the width and 126 off the height, so a 10 x 100 viewport would
    // give negative sizes; they stop at 0.
    EXPECT_EQ(wd::safe_rect({10, 100}), Rect2(8, 50, 0, 0));
}

struct DropCase {
    const char* what;
    Rect2 moving;
    Vector2 pointer;
    std::vector<Rect2> peers;
    bool snap;
    Vector2 expected;
};

TEST(WindowDockingTest, DropAndDragEndCases) {
    const Rect2 bounds = wd::safe_rect(HD);
    // In the second case the first peer is overlapped by 100 x 200 px and the second by only 30 x
    // 100, but the second holds the pointer. On its left the window would start at x 262, over the
    // first peer, so it lands at 670 + 8 = 678. In the last case lane 520 would reach x 760 and
    // cover the peer at 700; touching that peer's edge is no overlap.
    const std::vector<DropCase> cases = {
        {"a pointer near a peer's right edge: 8 px right of it", {500, 120, 200, 150}, {590, 200},
         {{400, 100, 200, 300}}, true, {608, 120}},
        {"the peer holding the pointer beats a larger overlap", {300, 100, 200, 200}, {480, 150},
         {{200, 80, 200, 300}, {470, 140, 200, 100}}, true, {678, 100}},
        {"clear of everything, 112 px: equally far from two lanes, the first wins", {112, 300, 240, 200}, {200, 400},
         {}, true, {8, 300}},
        {"clear of everything without lanes: stays", {112, 300, 240, 200}, {200, 400}, {}, false, {112, 300}},
        {"4 px from a peer, overlapping none: stays when its lane is not clear", {460, 300, 240, 200}, {600, 400},
         {{216, 280, 240, 200}, {700, 280, 240, 200}}, true, {460, 300}},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wd::resolve_finish_drag(c.moving, c.pointer, c.peers, bounds, HD.x, c.snap), c.expected);
    }
}

TEST(WindowDockingTest, ReflowPeersStayOnTheirLanesAndEqualScoresKeepTheEarlierPlan) {
    // Three mutually overlapping peers around a window that opens at the left lane.
    const std::vector<Rect2> peers = {{200, 60, 240, 250}, {260, 120, 240, 250}, {330, 200, 240, 250}};
    const Rect2 window{8, 50, 200, 150};
    const auto plan = wd::_reflow_opened_layout(window, peers, wd::safe_rect(HD), HD.x, 8, true);
    ASSERT_TRUE(plan);
    const std::array<float, 5> lanes = wd::grid_x_positions(HD.x, 240);
    for (std::size_t i = 0; i < peers.size(); ++i) {
        const float x = plan->peer_positions[i].x;
        const bool on_lane = std::find(lanes.begin(), lanes.end(), x) != lanes.end();
        EXPECT_TRUE(on_lane || x == peers[i].position.x) << "peer " << i << " at x " << x;
    }
    EXPECT_EQ(plan->moving_position, Vector2(8, 50));  // its own place scores 0 on the first count

    // Equal scores: the held plan stays.
    const wd::ReflowScore a{0, 1, 100, 4, 50, 8};
    wd::ReflowScore b = a;
    EXPECT_FALSE(wd::_score_is_better(b, a));
    b[5] = 7.9995;  // within the tolerance
    EXPECT_FALSE(wd::_score_is_better(b, a));
    // Lower is better: 49 against 50 wins, while the difference of 0.0005 above counted as a tie.
    // Both directions are checked, so that two plans cannot each beat the other.
    b[4] = 49;
    EXPECT_TRUE(wd::_score_is_better(b, a));
    EXPECT_FALSE(wd::_score_is_better(a, b));
}

TEST(WindowDockingTest, ASpentBudgetGivesNoPlanAndTheNextGapStartsAfresh) {
    // Twelve tall windows piled on one another cannot all fit: every branch is tried until the budget runs out.
    std::vector<Rect2> peers;
    // Two windows of 420 px do not fit above one another in 594 px, and at most four of 300 px fit
    // side by side in 1264 px, so no arrangement exists.
    for (int i = 0; i < 12; ++i) peers.push_back({100.0f + 20 * i, 60.0f + 10 * i, 300, 420});
    const Rect2 window{500, 100, 300, 300};
    wd::ReflowCounters counters;
    const auto plan = wd::_reflow_opened_layout(window, peers, wd::safe_rect(HD), HD.x, 8, true, &counters);
    EXPECT_FALSE(plan);
    EXPECT_EQ(counters.candidate_tests, wd::REFLOW_ATTEMPT_LIMIT);
    const wd::OpenLayoutPlan layout = wd::resolve_opened_layout(window, peers, wd::safe_rect(HD), HD.x, true, &counters);
    EXPECT_EQ(counters.searches, 4);  // the one above, then 8, 4 and 0
    // The counters add up over calls, so exactly four times the limit means that each gap had a
    // full budget and none inherited a spent one.
    EXPECT_EQ(counters.candidate_tests, 4L * wd::REFLOW_ATTEMPT_LIMIT);
    EXPECT_FALSE(layout.reflowed);
    EXPECT_EQ(layout.gap, 0);
}

}  // namespace
