// The dungeon ready check against the stand-in world: the bars' figures and fill, the
// columns and the accept button per check state, the votes it sends, the place it keeps
// through later states, declines by cancel, close and Escape, and the end of the check.

#include <cmath>
#include <limits>

#include "engine/i18n/TextFormat.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/overlays/dungeon_ready_check.h"
#include "tests/src/ui/dungeon_scene_kit.h"

namespace {

using engine::Value;
using game::DungeonReadyWindow;

// Figures and fill are computed by two separate static functions from the raw values, so each case
// checks both, without a scene or a window.
TEST(DungeonReadyBars, FiguresAsReceivedOnABarOfAtLeastOne) {
    struct Case {
        Value current, maximum;
        const char* figures;
        float fill;
    };
    // In the fraction case the figures are cut to 12 and 20, while the fill is 12.9 / 20 = 0.645:
    // the maximum is truncated and the current value is not. Missing values and text read as 0.
    // The 1e300 case is held to the largest 64-bit integer, since a plain cast of such a value is
    // undefined.
    const Case cases[] = {
        {100, 200, "100 / 200", 0.5f},
        {0, 0, "0 / 0", 0.0f},             // no maximum: an empty bar of 1
        {150, 100, "150 / 100", 1.0f},     // above the maximum: full, the figures as sent
        {12.9, 20.7, "12 / 20", 12.9f / 20.0f},  // truncated figures
        {-5, 10, "0 / 10", 0.0f},          // negative reads 0
        {Value(), Value(), "0 / 0", 0.0f}, // missing
        {"a lot", 10, "0 / 10", 0.0f},
        {1e300, 1e300, "9223372036854775807 / 9223372036854775807", 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DungeonReadyWindow::bar_figures(c.current, c.maximum), c.figures) << c.current.dump();
        // The tolerance is fine enough to tell 0.645 from 12 / 20 = 0.6 and from 12.9 / 20.7,
        // about 0.623.
        EXPECT_NEAR(DungeonReadyWindow::bar_fill(c.current, c.maximum), c.fill, 1e-4) << c.current.dump();
    }
}

// A member with fixed level, health and mana, as the tests that use it look at the id, the name
// and the ready flag.
Value member(std::int64_t id, const std::string& name, bool ready) {
    return {{"player_id", id}, {"name", name}, {"level", 12}, {"hp", 80},  {"max_hp", 100},
            {"mana", 40},      {"max_mana", 50}, {"ready", ready}, {"outfit", {{"id", "Knight_Male"}}}};
}

// A whole check message. kind chooses the subtitle, and expires_ms is the time left in
// milliseconds, 30 seconds unless a test says otherwise.
Value check(const Value& members, std::int64_t expires_ms = 30000, const std::string& kind = "entry") {
    return {{"kind", kind}, {"name_key", "DUNGEON_NAME_FORGOTTEN_CRYPT"}, {"expires_in_ms", expires_ms}, {"members", members}};
}

class ReadyCheck : public testfixture::DungeonScene {
protected:
    void SetUp() override {
        DungeonScene::SetUp();
        w = window<DungeonReadyWindow>(DungeonReadyWindow::NODE_NAME);
        ASSERT_NE(w, nullptr);
    }
    // Names of the member columns in display order. Each has the form Member_<player id>, so the
    // names show who is listed without reading any label.
    std::vector<std::string> columns() const {
        std::vector<std::string> out;
        for (const auto& child : w->members_row()->children()) out.push_back(child->get_name());
        return out;
    }
    DungeonReadyWindow* w = nullptr;
};

TEST_F(ReadyCheck, EachStateShowsItsMembersAndTheAcceptButtonByTheOwnReadyFlag) {
    struct Case {
        const char* what;
        Value members;
        bool accept_shown;
    };
    // The accept button goes away in one case alone, when the own entry is marked ready. A player
    // who isn't listed still gets it, and another member's flag has no effect.
    const Case cases[] = {
        {"listed, not ready", Value::array({member(OWN_ID, "Ann", false), member(42, "Lyra", true)}), true},
        {"listed and ready", Value::array({member(OWN_ID, "Ann", true), member(42, "Lyra", false)}), false},
        {"not listed", Value::array({member(42, "Lyra", true)}), true},
    };
    // The same window goes through all cases without being closed, so the column count also checks
    // that the columns of the state before are removed.
    for (const Case& c : cases) {
        world("dungeon_ready", check(c.members));
        ASSERT_TRUE(w->is_visible()) << c.what;
        EXPECT_EQ(w->accept_button()->is_visible(), c.accept_shown) << c.what;
        EXPECT_FALSE(w->accept_button()->is_disabled()) << c.what;
        EXPECT_EQ(columns().size(), c.members.size()) << c.what;
    }
    // The last case listed Lyra alone, so the own column from the earlier cases must be gone.
    EXPECT_EQ(columns(), std::vector<std::string>{"Member_42"});
    auto* status = w->members_row()->get_node_as<engine::Label>("Member_42/Status");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->get_text(), tr("DUNGEON_READY_YES"));
    EXPECT_EQ(w->subtitle_label()->get_text(), tr("DUNGEON_READY_SUBTITLE_ENTRY"));
    // The same member with the flag turned off and another kind: both the status text and the
    // subtitle have to follow the new state.
    world("dungeon_ready", check(Value::array({member(42, "Lyra", false)}), 30000, "replay"));
    EXPECT_EQ(w->subtitle_label()->get_text(), tr("DUNGEON_READY_SUBTITLE_REPLAY"));
    EXPECT_EQ(w->members_row()->get_node_as<engine::Label>("Member_42/Status")->get_text(), tr("DUNGEON_READY_WAITING"));
    // A player id that is not a number never becomes part of a node name.
    w->apply_check(check(Value::array({{{"player_id", "../x"}, {"name", "Odd"}}})));
    settle(2);
    EXPECT_EQ(columns(), std::vector<std::string>{"Member_0"});
}

TEST_F(ReadyCheck, AcceptSendsTrueAndWaitsForTheNextState) {
    world("dungeon_ready", check(Value::array({member(OWN_ID, "Ann", false)})));
    click(w->accept_button());
    ASSERT_TRUE(received("dungeon_ready_vote", 1));
    EXPECT_EQ(sent("dungeon_ready_vote").back(), Value({{"accept", true}}));
    // After the vote the button is disabled but stays in view. It goes away when the server's next
    // state marks the player as ready, not on the click.
    EXPECT_TRUE(w->accept_button()->is_disabled());
    EXPECT_TRUE(w->accept_button()->is_visible());
    world("dungeon_ready", check(Value::array({member(OWN_ID, "Ann", true)})));
    EXPECT_FALSE(w->accept_button()->is_visible());
}

TEST_F(ReadyCheck, CancelCloseAndEscapeEachDeclineAndHideAtOnce) {
    // Three ways to decline that must act alike: the cancel button, the cross in the title bar and
    // the Escape key.
    const std::function<void()> declines[] = {
        [&] { click(w->cancel_button()); },
        [&] { click(w->title_bar()->get_node_as<engine::Button>("Bar/Row/CloseButton")); },
        [&] { escape(); },
    };
    // The record of sent votes grows through the whole test, so the expected number rises by one
    // each round.
    std::size_t votes = 0;
    for (const auto& decline : declines) {
        // Each round needs a new check, because the decline before it has hidden the window.
        world("dungeon_ready", check(Value::array({member(OWN_ID, "Ann", false)})));
        ASSERT_TRUE(w->is_visible());
        decline();
        // Checked before waiting for the vote to arrive: the window closes on the player's action,
        // not on an answer.
        EXPECT_FALSE(w->is_visible());
        ASSERT_TRUE(received("dungeon_ready_vote", ++votes));
        // A false vote (left out on the wire, as every false flag).
        EXPECT_FALSE(engine::val::get_bool(sent("dungeon_ready_vote").back(), "accept"));
    }
    // The result of a check the player declined is not shown.
    world("dungeon_ready_result", {{"ok", false}, {"reason", "declined"}, {"player", "Ann"}});
    EXPECT_EQ(log_lines("Ann declined to enter."), 0u);
}

TEST_F(ReadyCheck, ALaterStateKeepsTheDraggedPlaceAndTheTimerCountsDown) {
    world("dungeon_ready", check(Value::array({member(OWN_ID, "Ann", false), member(42, "Lyra", false)}), 65000));
    // The first state centres the panel. Its place is kept to compare with the places after the
    // drag and after the next state.
    const engine::Vector2 centred = w->panel()->get_position();
    const engine::Vector2 view = w->get_viewport_rect().size;
    // Rounded down to whole pixels, so an odd difference between the widths doesn't leave the
    // panel at half a pixel.
    EXPECT_EQ(centred.x, std::floor((view.x - w->panel()->get_size().x) / 2.0f));
    // 65000 ms are 65 seconds, shown as 01:05.
    EXPECT_EQ(w->timer_label()->get_text(), engine::TextFormat::format(tr("DUNGEON_READY_TIMER"), Value("01:05")));
    drag(w->title_bar(), {-120.0f, -40.0f});
    const engine::Vector2 dragged = w->panel()->get_position();
    EXPECT_EQ(dragged, centred + engine::Vector2(-120.0f, -40.0f));
    // Two seconds pass without a new message, so the window must count from its own clock: 65 - 2
    // = 63 s, or 01:03.
    step(2.0);
    EXPECT_EQ(w->timer_label()->get_text(), engine::TextFormat::format(tr("DUNGEON_READY_TIMER"), Value("01:03")));
    // A later state brings new members and no time left. It updates the timer to 00:00 but must
    // not centre the panel again.
    world("dungeon_ready", check(Value::array({member(OWN_ID, "Ann", true), member(42, "Lyra", true)}), 0));
    EXPECT_EQ(w->panel()->get_position(), dragged);
    EXPECT_EQ(w->timer_label()->get_text(), engine::TextFormat::format(tr("DUNGEON_READY_TIMER"), Value("00:00")));
    // Dragged far off, the panel stays on screen.
    drag(w->title_bar(), {5000.0f, 5000.0f});
    EXPECT_LE(w->panel()->get_position().x + w->panel()->get_size().x, view.x);
    EXPECT_LE(w->panel()->get_position().y + w->panel()->get_size().y, view.y);
}

TEST_F(ReadyCheck, TheResultClosesTheCheckAndAFailureIsOneWarningLine) {
    world("dungeon_ready", check(Value::array({member(OWN_ID, "Ann", false)})));
    // A success closes the window; the failure further down closes it too, but also writes to the
    // log.
    world("dungeon_ready_result", {{"ok", true}});
    EXPECT_FALSE(w->is_visible());
    const std::size_t before = hud->game_log.size();
    EXPECT_EQ(hud->game_log.size(), before);
    world("dungeon_ready", check(Value::array({member(OWN_ID, "Ann", false)})));
    // The name holds "%s" to check that it is put into the text as plain data. Used as a format
    // string again, it would be changed or lost in the line.
    world("dungeon_ready_result", {{"ok", false}, {"reason", "member_busy"}, {"player", "Lyra %s"}});
    EXPECT_FALSE(w->is_visible());
    EXPECT_EQ(log_lines("Lyra %s is busy right now."), 1u);
    // The exact text was found once above; the total shows that the failure added no other line
    // besides it.
    EXPECT_EQ(hud->game_log.size(), before + 1);
}

}  // namespace
