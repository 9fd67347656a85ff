// The attribute draft and its one-point-at-a-time commit: every transition of the
// state table, a stale timeout, a change of character, and the 3-point send order.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "src/ui/hud/character_allocation_state.h"

namespace {

using engine::Value;
using game::CharacterAllocationState;

// Builds a full set of server statistics in which just strength, luck and the free points vary. A
// different id means a different character, which makes the state drop its draft.
Value stats(std::int64_t strength, std::int64_t luck, std::int64_t points, std::int64_t id = 7) {
    return {{"id", id}, {"strength", strength}, {"agility", 5}, {"vitality", 5}, {"intelligence", 5},
            {"dexterity", 5}, {"luck", luck}, {"stat_points", points}};
}

// A state with a draft of `strength` STR points on STR 10, LUK 10, `points` server points.
CharacterAllocationState drafted(int strength, std::int64_t points = 3) {
    // The draft is built one point at a time through allocate, with each step expected to succeed,
    // so a test cannot start from a smaller draft than it asked for.
    CharacterAllocationState state;
    state.sync(stats(10, 10, points));
    for (int i = 0; i < strength; ++i) EXPECT_TRUE(state.allocate("strength", 1));
    return state;
}

// One row of the table: act is applied to a fresh state with two strength points drafted, and the
// remaining fields are what must hold afterwards. Here drafted counts the points not yet confirmed
// by the server, including one in flight.
struct Transition {
    const char* name;
    std::function<void(CharacterAllocationState&)> act;
    std::string code;
    bool locked;
    bool waiting;
    std::int64_t drafted;
};

TEST(CharacterAllocationState, TransitionTable) {
    // A point leaves the draft when statistics confirm it, not when it is sent. After a timeout
    // the state stays locked and waiting, because the answer may still come; if it then does, the
    // save ends as "interrupted" with the confirmed point taken off.
    const std::vector<Transition> rows = {
        {"begin_save", [](auto& s) { EXPECT_TRUE(s.begin_save()); }, "saving", true, false, 2},
        {"next_request", [](auto& s) { s.begin_save(); EXPECT_EQ(s.next_request(), "strength"); }, "saving", true, true, 2},
        {"confirmation with points left",
         [](auto& s) { s.begin_save(); (void)s.next_request(); s.sync(stats(11, 10, 2)); }, "saving", true, false, 1},
        {"confirmation empties the draft",
         [](auto& s) {
             // Two points take two rounds. Strength 11 confirms the first and leaves one drafted;
             // after the second request strength 12 confirms the other, and the empty draft ends
             // the save as "saved" and unlocks.
             s.begin_save();
             (void)s.next_request();
             // The confirmation must come before the next request, since only one point may be on
             // its way at a time.
             s.sync(stats(11, 10, 2));
             (void)s.next_request();
             s.sync(stats(12, 10, 1));
         },
         "saved", false, false, 0},
        {"request_failed", [](auto& s) { s.begin_save(); (void)s.next_request(); s.request_failed(); }, "send_failed",
         false, false, 2},
        {"timeout", [](auto& s) { s.begin_save(); (void)s.next_request(); s.timeout(); }, "uncertain", true, true, 2},
        {"confirmation after timeout, points left",
         [](auto& s) { s.begin_save(); (void)s.next_request(); s.timeout(); s.sync(stats(11, 10, 2)); }, "interrupted",
         false, false, 1},
        {"stale timeout ignored",
         [](auto& s) { s.begin_save(); (void)s.next_request(); s.timeout(s.request_id - 1); }, "saving", true, true, 2},
        {"budget fell below the draft", [](auto& s) { s.sync(stats(10, 10, 1)); }, "budget_changed", false, false, 2},
        {"budget back", [](auto& s) { s.sync(stats(10, 10, 1)); s.sync(stats(10, 10, 3)); }, "", false, false, 2},
        {"begin_save over budget",
         [](auto& s) { s.sync(stats(10, 10, 1)); EXPECT_FALSE(s.begin_save()); }, "budget_changed", false, false, 2},
        {"disconnected", [](auto& s) { s.disconnected(); }, "disconnected", true, false, 2},
        {"fresh session after disconnect", [](auto& s) { s.disconnected(); s.sync(stats(10, 10, 3), true); }, "", false,
         false, 2},
        {"fresh session drops the point in flight",
         [](auto& s) { s.begin_save(); (void)s.next_request(); s.disconnected(); s.sync(stats(10, 10, 3), true); },
         "interrupted", false, false, 2},
        {"fresh session confirms the point in flight",
         [](auto& s) { s.begin_save(); (void)s.next_request(); s.disconnected(); s.sync(stats(11, 10, 2), true); },
         "interrupted", false, false, 1},
        {"change of character", [](auto& s) { s.begin_save(); (void)s.next_request(); s.sync(stats(3, 3, 9, 8)); }, "",
         false, false, 0},
        {"statistics without id keep the character", [](auto& s) { s.sync({{"luck", 12}}); }, "", false, false, 2},
        {"clear_draft", [](auto& s) { EXPECT_TRUE(s.clear_draft()); }, "", false, false, 0},
        {"clear_draft refused in flight",
         [](auto& s) { s.begin_save(); (void)s.next_request(); EXPECT_FALSE(s.clear_draft()); }, "saving", true, true, 2},
        {"discard after uncertain",
         [](auto& s) { s.begin_save(); (void)s.next_request(); s.timeout(); EXPECT_TRUE(s.discard_pending()); }, "",
         false, false, 1},
        {"discard refused while saving",
         [](auto& s) { s.begin_save(); (void)s.next_request(); EXPECT_FALSE(s.discard_pending()); }, "saving", true,
         true, 2},
    };
    for (const Transition& row : rows) {
        // Adds the row's name to a failure message; without it all rows would fail at the same
        // place in the code.
        SCOPED_TRACE(row.name);
        // Each row begins with strength 10, three server points and two of them drafted, so no row
        // depends on the one before it.
        CharacterAllocationState state = drafted(2);
        row.act(state);
        EXPECT_EQ(state.result_code, row.code);
        EXPECT_EQ(state.is_locked(), row.locked);
        EXPECT_EQ(state.is_waiting(), row.waiting);
        EXPECT_EQ(state.total_allocated(), row.drafted);
    }
}

// Walks a whole save: strength from 10 to 11, then to 12, then luck from 10 to 11. Each pair in
// the list holds the statistics that arrive and the attribute that goes out next.
TEST(CharacterAllocationState, ThreePointsGoOutInAttributeOrderEachAfterItsConfirmation) {
    CharacterAllocationState state;
    state.sync(stats(10, 10, 3));
    // Drafted luck first: strength still goes first.
    ASSERT_TRUE(state.allocate("luck", 1));
    // The order of sending follows the attribute order and not the order of drafting.
    ASSERT_TRUE(state.allocate("strength", 1));
    ASSERT_TRUE(state.allocate("strength", 1));
    ASSERT_TRUE(state.begin_save());
    const std::vector<std::pair<Value, std::string>> updates = {
        {stats(11, 10, 2), "strength"}, {stats(12, 10, 1), "luck"}, {stats(12, 11, 0), ""}};
    // The first request goes out before any statistics arrive; the later ones come from the loop,
    // each after its confirmation.
    EXPECT_EQ(state.next_request(), "strength");
    EXPECT_EQ(state.next_request(), "") << "one point in flight at a time";
    for (std::size_t i = 0; i < updates.size(); ++i) {
        // At the start of pass i exactly i points have been confirmed, while the total stays at
        // the three fixed when the save began.
        EXPECT_EQ(state.saved_points, static_cast<std::int64_t>(i));
        EXPECT_EQ(state.save_total, 3);
        // A health tick confirms nothing and hands out nothing.
        state.sync({{"hp", 50}});
        // Statistics without the awaited attribute leave the point in flight, so there is still
        // nothing new to send.
        EXPECT_EQ(state.next_request(), "");
        state.sync(updates[i].first);
        EXPECT_EQ(state.next_request(), updates[i].second);
    }
    EXPECT_EQ(state.result_code, "saved");
    EXPECT_TRUE(state.allocations.empty());
    // The id grows once per point sent. The calls that returned an empty string did not use one
    // up.
    EXPECT_EQ(state.request_id, 3);
}

// Strength may rise by more than the point sent, for instance from 10 to 12. That still takes one
// point off the draft, because only one was requested.
TEST(CharacterAllocationState, RaisedByTwoConfirmsOnePointOnly) {
    CharacterAllocationState state = drafted(2);
    state.begin_save();
    ASSERT_EQ(state.next_request(), "strength");
    state.sync(stats(12, 10, 1));
    EXPECT_EQ(state.total_allocated(), 1);
    ASSERT_EQ(state.next_request(), "strength");
    // The second request was made at strength 12, so it waits for 13; the same 12 again must not
    // pass for a confirmation.
    state.sync(stats(12, 10, 1));
    EXPECT_TRUE(state.is_waiting()) << "the target is the new value plus one";
}

TEST(CharacterAllocationState, RefusedDraftsChangeNothing) {
    // The single server point is already drafted, so nothing is left to add and the refusals below
    // must leave the total at 1.
    CharacterAllocationState state = drafted(1, 1);
    EXPECT_FALSE(state.allocate("strength", 2));
    // A name that is not one of the attributes is refused instead of creating a new entry in the
    // draft.
    EXPECT_FALSE(state.allocate("charisma", 1));
    EXPECT_FALSE(state.allocate("luck", 1)) << "no point left";
    EXPECT_FALSE(state.allocate("luck", -1)) << "nothing drafted on luck";
    state.begin_save();
    // Taking a point back would be allowed before the save; once it begins the draft must stay as
    // it is until the result is known.
    EXPECT_FALSE(state.allocate("strength", -1)) << "locked";
    EXPECT_EQ(state.total_allocated(), 1);
}

TEST(CharacterAllocationState, PointsAreNeverNegativeNorUnbounded) {
    CharacterAllocationState state;
    // A negative count from the server is held at 0, and a huge one at MAX_POINTS, so later sums
    // work with a bounded number.
    state.sync(stats(10, 10, -5));
    EXPECT_EQ(state.remaining_points(), 0);
    state.sync(stats(10, 10, 1'000'000'000));
    EXPECT_EQ(state.server_points(), CharacterAllocationState::MAX_POINTS);
}

// The lock comes from the lost connection itself, not from a pending save, so it applies with
// nothing drafted too.
TEST(CharacterAllocationState, DisconnectWithEmptyDraftLocksUntilFreshSession) {
    CharacterAllocationState state;
    state.sync(stats(10, 10, 3));
    state.disconnected();
    EXPECT_TRUE(state.is_locked());
    EXPECT_FALSE(state.allocate("luck", 1));
    // The second argument marks the statistics as the start of a fresh session, which is what
    // lifts the lock.
    state.sync(stats(10, 10, 3), true);
    EXPECT_FALSE(state.is_locked());
    EXPECT_TRUE(state.allocate("luck", 1));
}

TEST(CharacterAllocationState, DraftingAfterSavedClearsTheCode) {
    CharacterAllocationState state = drafted(1);
    state.begin_save();
    (void)state.next_request();
    // Confirms the only drafted point, so the save is complete and two server points remain to
    // draft from.
    state.sync(stats(11, 10, 2));
    ASSERT_EQ(state.result_code, "saved");
    EXPECT_TRUE(state.allocate("luck", 1));
    // "saved" describes the previous draft, so it must go as soon as a new one begins.
    EXPECT_EQ(state.result_code, "");
}

}  // namespace
