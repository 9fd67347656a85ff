// The dungeon tracker against the stand-in world: what it shows for each kind of run, the
// red last minute, the summary button once completion and summary are both in, opening once
// per run, leaving behind a confirmation, and the end of the run closing everything at once.

#include "engine/i18n/TextFormat.h"
#include "engine/ui/ConfirmationDialog.h"
#include "src/ui/hud/dungeon_tracker.h"
#include "src/ui/overlays/dungeon_summary.h"
#include "tests/src/ui/dungeon_scene_kit.h"

namespace {

using engine::Value;
using game::DungeonTracker;

// Feeds run states to the dungeon tracker and checks its labels and buttons, and the windows that
// go with it. run() builds one state from the elapsed time, the limit (0 for none), completion and
// whether all monsters are required; the rest is fixed, with 1 of 2 bosses, 4 of 9 monsters and a
// return in 30 s. Between states the tracker counts on by the stepped clock, so a test sends one
// state and then steps. The last two tests follow the summary window and the leave confirmation
// through a run.
Value run(std::int64_t elapsed_ms, std::int64_t limit_ms = 0, bool completed = false, bool all_monsters = false) {
    return {{"name_key", "DUNGEON_NAME_FORGOTTEN_CRYPT"}, {"completed", completed}, {"elapsed_ms", elapsed_ms},
            {"time_limit_ms", limit_ms}, {"return_in_ms", 30000}, {"bosses_killed", 1}, {"bosses_total", 2},
            {"require_all_monsters", all_monsters}, {"monsters_killed", 4}, {"monsters_total", 9}};
}

class DungeonTrackerWindow : public testfixture::DungeonScene {
protected:
    void SetUp() override {
        DungeonScene::SetUp();
        t = window<DungeonTracker>("Control/DungeonTracker");
        ASSERT_NE(t, nullptr);
    }
    // Expected texts go through the same translation and formatting as the labels, so no wording
    // is fixed here.
    static std::string timed(const char* key, const char* time) {
        return engine::TextFormat::format(engine::tr(key), Value(time));
    }
    DungeonTracker* t = nullptr;
};

TEST_F(DungeonTrackerWindow, EachKindOfRunShowsItsLines) {
    struct Case {
        const char* what;
        Value state;
        bool clock, time_left, ret;
        std::string clock_text, time_left_text;
        std::size_t progress_lines;
    };
    // 65000 ms reads 01:05, 90000 - 30000 leaves 60 s or 01:00, and 754000 ms is 12 * 60 + 34 s or
    // 12:34. The second progress line comes with require_all_monsters.
    const Case cases[] = {
        {"running, no limit", run(65000), true, false, false, timed("DUNGEON_TRACKER_TIME", "01:05"), "", 1},
        {"running with a limit, every monster", run(30000, 90000, false, true), false, true, false, "",
         timed("DUNGEON_TRACKER_TIME_LEFT", "01:00"), 2},
        {"completed, the limit no longer shown", run(754000, 900000, true), true, false, true,
         timed("DUNGEON_TRACKER_RUN_TIME", "12:34"), "", 1},
    };
    for (const Case& c : cases) {
        // The states follow one another in the same window, so a label shown for one case has to
        // be hidden again by the next.
        world("dungeon_state", c.state);
        ASSERT_TRUE(t->is_visible()) << c.what;
        EXPECT_EQ(t->name_label()->get_text(), tr("DUNGEON_NAME_FORGOTTEN_CRYPT")) << c.what;
        EXPECT_EQ(t->clock_label()->is_visible(), c.clock) << c.what;
        EXPECT_EQ(t->time_left_label()->is_visible(), c.time_left) << c.what;
        EXPECT_EQ(t->return_label()->is_visible(), c.ret) << c.what;
        EXPECT_TRUE(t->leave_button()->is_visible()) << c.what;
        EXPECT_FALSE(t->summary_button()->is_visible()) << c.what;  // no summary stored yet
        if (c.clock) {
            EXPECT_EQ(t->clock_label()->get_text(), c.clock_text) << c.what;
        }
        if (c.time_left) {
            EXPECT_EQ(t->time_left_label()->get_text(), c.time_left_text) << c.what;
        }
        const std::string progress = t->progress_label()->get_text();
        EXPECT_EQ(static_cast<std::size_t>(std::count(progress.begin(), progress.end(), '\n')) + 1, c.progress_lines)
            << c.what;
    }
    // A completed run's clock stands still; the return counts down.
    step(2.0);
    EXPECT_EQ(t->clock_label()->get_text(), timed("DUNGEON_TRACKER_RUN_TIME", "12:34"));
    // 30000 ms less the 2 s just stepped leaves 28 s.
    EXPECT_EQ(t->return_label()->get_text(), timed("DUNGEON_TRACKER_RETURN", "00:28"));
}

TEST_F(DungeonTrackerWindow, TheLastMinuteIsRedFromJustBelowSixtySeconds) {
    const auto colour = [&] { return t->time_left_label()->get_theme_color("font_color"); };
    // A limit of 90 s less 29 s gone leaves 61 s. No further state is sent, so the steps alone
    // bring it down to 60 and then 59.9 s.
    world("dungeon_state", run(29000, 90000));
    EXPECT_EQ(colour(), DungeonTracker::TEXT_COLOR);  // 61 s left
    step(1.0);
    EXPECT_EQ(colour(), DungeonTracker::TEXT_COLOR);  // exactly 60 s left
    step(0.1);
    EXPECT_EQ(colour(), DungeonTracker::HURRY_COLOR);
}

TEST_F(DungeonTrackerWindow, TheSummaryButtonComesWithBothCompletionAndSummaryInEitherOrder) {
    auto* summary = window<game::DungeonCompleteWindow>(game::DungeonCompleteWindow::NODE_NAME);
    ASSERT_NE(summary, nullptr);
    world("dungeon_state", run(1000));
    // Here the summary comes first and is not enough alone. Completion without a summary is
    // covered by the third case of the first test, which expects no button either.
    world("dungeon_complete", {{"name_key", "DUNGEON_NAME_FORGOTTEN_CRYPT"}, {"return_in_ms", 30000}});
    EXPECT_FALSE(t->summary_button()->is_visible());  // the run is not complete yet
    world("dungeon_state", run(2000, 0, true));
    EXPECT_TRUE(t->summary_button()->is_visible());
    // Closed first, so that the window being visible afterwards has to come from the click.
    summary->close_window();
    click(t->summary_button());
    EXPECT_TRUE(summary->is_visible());
}

TEST_F(DungeonTrackerWindow, ItOpensOncePerRunAndTheEndClosesItAndTheConfirmationAtOnce) {
    world("dungeon_state", run(1000));
    EXPECT_TRUE(t->is_visible());
    t->set_open(false, true);
    world("dungeon_state", run(2000));
    EXPECT_FALSE(t->is_visible());  // closed by the player: stays closed this run
    // The player can still open the window by hand in the same run; the once-per-run rule limits
    // the opening by itself.
    t->toggle();
    settle(30);
    EXPECT_TRUE(t->is_visible());

    click(t->leave_button());
    ASSERT_TRUE(t->leave_confirmation()->is_visible());
    t->leave_confirmation()->get_cancel_button()->pressed.emit();
    settle();
    // Checked before OK is pressed below, since that press does send the message.
    EXPECT_TRUE(sent("dungeon_leave").empty());
    click(t->leave_button());
    t->leave_confirmation()->get_ok_button()->pressed.emit();
    ASSERT_TRUE(received("dungeon_leave", 1));
    EXPECT_TRUE(t->is_visible());  // until the server says the run is over

    // Opened once more and left unanswered, so the end of the run finds both the tracker and the
    // confirmation open.
    click(t->leave_button());
    ASSERT_TRUE(t->leave_confirmation()->is_visible());
    world("dungeon_left", Value());
    EXPECT_FALSE(t->leave_confirmation()->is_visible());
    EXPECT_FALSE(t->is_visible());
    // This has to be false again for the next run's first state to open the window.
    EXPECT_FALSE(t->opened_for_run());
    world("dungeon_state", run(0));
    EXPECT_TRUE(t->is_visible());  // the next run opens it again
}

}  // namespace
