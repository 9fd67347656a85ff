// The event overlay on a manual clock: the tracker's countdown and fight lines, the staff
// row, the two-press stop, the announcements by kind and their timing, and the refusal
// toasts; outside texts stay plain and short.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/ui/overlays/gm_event_overlay.h"
#include "src/ui/toast.h"
#include "tests/src/ui/toast_kit.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Value;
using game::GMEventOverlay;

// States, announcements and results are passed straight to the overlay, and its labels and buttons
// are read back. Time moves only through the fixture's wait(), and commands end up in its sent
// list instead of on a connection. Expected lines are built here from the same translations the
// overlay uses, so a reworded text does not break the tests, while a wrong key or argument does.
std::string fill(const char* key, const Value& args) { return engine::TextFormat::format(engine::tr(key), args); }

// The tree owns the overlay and Global; the fixture only keeps pointers to them. The player starts
// as staff, so tests about ordinary players have to clear the flag themselves.
class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testfixture::open_user_folder("gm_event_overlay");
        // Set before the overlay is created, so no real time can enter its countdowns.
        engine::Clock::set_manual(true);
        testfixture::load_packaged_translations();
        global = tree.add_autoload_new<game::Global>("Global");
        tree.add_autoload_new<game::Toast>(std::string(game::Toast::SERVICE_NAME));
        global->is_gm = true;
        overlay = tree.get_root()->add_new<GMEventOverlay>();
        // Records the command's name, drops its arguments and reports success, as if the message
        // had gone out.
        overlay->set_sender([this](const std::string& command, const Value&) {
            sent.push_back(command);
            return true;
        });
        tree.step(0.0);
        // Comes after the first step, so nothing done while the tree starts can replace the
        // language.
        engine::TranslationServer::get().set_locale("en");
    }
    void TearDown() override { testfixture::close_user_folder(dir); }

    // Clock and tree advance by the same amount, the clock first, so each frame already sees the
    // new time. wait(1.0, 4) makes four frames of 0.25 s; several small frames let fades and
    // timers pass through their middle states.
    void wait(double seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Clock::advance_seconds(seconds / frames);
            tree.step(seconds / frames);
        }
    }
    std::string status() const { return overlay->status_label()->get_text(); }
    static std::vector<std::string> toasts() { return testkit::toast_texts(); }

    std::filesystem::path dir;
    engine::SceneTree tree;
    game::Global* global = nullptr;
    GMEventOverlay* overlay = nullptr;
    std::vector<std::string> sent;
};

TEST_F(OverlayTest, TheCountdownFallsEverySecondAndStaysAtZero) {
    overlay->on_state({{"phase", "countdown"}, {"name", "Raid"}, {"wave", 2}, {"waves", 5}, {"starts_in", 10}});
    ASSERT_TRUE(overlay->tracker()->is_visible());
    EXPECT_EQ(overlay->title_label()->get_text(), "⚑ Raid");
    const std::string head = fill("GM_EVENT_WAVE_OF", Value::array({2, 5})) + " · ";
    // The line is checked before each wait, so 10 is seen at the start and 0 after ten seconds.
    for (int left = 10; left >= 0; --left) {
        EXPECT_EQ(status(), head + fill("GM_EVENT_MONSTERS_IN", Value::array({left})));
        wait(1.0, 4);
    }
    // The time is well past the start by now, yet the number must not go below 0.
    wait(5.0);
    EXPECT_EQ(status(), head + fill("GM_EVENT_MONSTERS_IN", Value::array({0}))) << "until the next state";
    overlay->on_state({{"phase", "countdown"}, {"wave", 1}, {"waves", 1}, {"starts_in", 1e12}});
    // 86400 is 24 times 3600 seconds. Only the number is searched for, since the sentence around
    // it is translated.
    EXPECT_NE(status().find("86400"), std::string::npos) << "a countdown is at most a day";
}

TEST_F(OverlayTest, TheTrackerFollowsThePhase) {
    struct Case {
        Value state;
        bool shown;
        std::string line;
    };
    // An empty phase, an ended one and a state without a phase all count as no running event. The
    // fight comes first, so the cases after it must hide a tracker that was showing.
    const Case cases[] = {
        {{{"phase", "fight"}, {"wave", 1}, {"waves", 3}, {"alive", 3}, {"total", 12}},
         true,
         fill("GM_EVENT_WAVE_OF", Value::array({1, 3})) + " · " + fill("GM_EVENT_LEFT", Value::array({3, 12}))},
        {{{"phase", ""}}, false, ""},
        {{{"phase", "end"}}, false, ""},
        {Value::object(), false, ""},
    };
    for (const Case& k : cases) {
        overlay->on_state(k.state);
        EXPECT_EQ(overlay->tracker()->is_visible(), k.shown) << k.state.dump();
        EXPECT_EQ(overlay->is_running(), k.shown);
        if (k.shown) {
            EXPECT_EQ(status(), k.line);
        }
    }
    global->is_gm = false;
    // Wave numbers are left out on purpose: the phase alone decides that the event is running.
    overlay->on_state({{"phase", "fight"}});
    EXPECT_FALSE(overlay->staff_row()->is_visible()) << "players see no buttons";
    global->is_gm = true;
    // Called directly, so the row follows the changed flag without a new state from outside.
    overlay->refresh_tracker();
    EXPECT_TRUE(overlay->staff_row()->is_visible());
}

TEST_F(OverlayTest, StopWantsASecondPressWithinThreeSeconds) {
    overlay->on_state({{"phase", "fight"}, {"wave", 1}, {"waves", 2}});
    overlay->stop_button()->pressed.emit();
    EXPECT_EQ(overlay->stop_button()->get_text(), engine::tr("GM_EVENT_STOP_CONFIRM"));
    // 3.1 s is just over the limit, so the first press no longer counts and the button shows its
    // normal caption again.
    wait(3.1, 4);
    EXPECT_TRUE(sent.empty()) << "one press sends nothing";
    EXPECT_EQ(overlay->stop_button()->get_text(), engine::tr("GM_EVENT_STOP"));
    overlay->stop_button()->pressed.emit();
    // One second is inside the limit, so the next press confirms the stop.
    wait(1.0);
    overlay->stop_button()->pressed.emit();
    EXPECT_EQ(sent, (std::vector<std::string>{"event_stop"}));
    // Sending also ends the confirmation, so another stop would again need two presses.
    EXPECT_EQ(overlay->stop_button()->get_text(), engine::tr("GM_EVENT_STOP"));
    // The next-wave button needs no confirmation.
    overlay->next_button()->pressed.emit();
    EXPECT_EQ(sent.back(), "event_next_wave");
}

TEST_F(OverlayTest, AnnouncementsByKind) {
    struct Case {
        Value announce;
        std::string head, text, sub;
    };
    // An empty text falls back by kind: a wave shows the event's name, an end the won line, a stop
    // its own line. A wave with starts_in 0 says now instead of counting. The %s and the [b] tags
    // must appear unchanged, as they come from outside and are neither formatted nor read as
    // markup.
    const Case cases[] = {
        {{{"kind", "wave"}, {"name", "Raid"}, {"text", ""}, {"wave", 1}, {"waves", 3}, {"starts_in", 0}},
         fill("GM_EVENT_WAVE_OF", Value::array({1, 3})), "Raid", engine::tr("GM_EVENT_MONSTERS_NOW")},
        {{{"kind", "wave"}, {"name", "Raid"}, {"text", "Orcs %s!"}, {"wave", 2}, {"waves", 3}, {"starts_in", 7}},
         fill("GM_EVENT_WAVE_OF", Value::array({2, 3})), "Orcs %s!", fill("GM_EVENT_MONSTERS_IN", Value::array({7}))},
        {{{"kind", "end"}, {"name", "Raid"}, {"text", ""}}, "Raid", engine::tr("GM_EVENT_WON"), engine::tr("GM_EVENT_ENDED")},
        {{{"kind", "stopped"}, {"name", "[b]Raid[/b]"}}, "[b]Raid[/b]", engine::tr("GM_EVENT_STOPPED"), ""},
    };
    for (const Case& k : cases) {
        overlay->on_announce(k.announce);
        EXPECT_EQ(overlay->head_label()->get_text(), k.head);
        EXPECT_EQ(overlay->text_label()->get_text(), k.text) << "shown as it came, filled once";
        EXPECT_EQ(overlay->sub_label()->get_text(), k.sub);
        // An empty line below is hidden, so it takes up no space.
        EXPECT_EQ(overlay->sub_label()->is_visible(), !k.sub.empty());
    }
    const int shown = overlay->announcements_shown();
    // An unknown kind changes nothing: the counter stays, and the text is still that of the last
    // case above.
    overlay->on_announce({{"kind", "party"}, {"text", "ignored"}});
    EXPECT_EQ(overlay->announcements_shown(), shown);
    EXPECT_EQ(overlay->text_label()->get_text(), engine::tr("GM_EVENT_STOPPED"));
    overlay->on_announce({{"kind", "end"}, {"name", "n"}, {"text", std::string(500, 'x')}});
    // Texts are cut at 160; each x is one byte, so size() equals the number of characters here.
    EXPECT_EQ(overlay->text_label()->get_text().size(), 160u);
}

TEST_F(OverlayTest, ALaterAnnouncementReplacesTheFirstAndKeepsItsFullTime) {
    engine::VBoxContainer* box = overlay->announcement();
    overlay->on_announce({{"kind", "end"}, {"name", "A"}});
    // 0.2 s lies inside the 0.35 s fade-in, so the box is visible but not yet opaque.
    wait(0.2, 2);
    EXPECT_TRUE(box->is_visible());
    EXPECT_LT(box->get_modulate().a, 1.0f) << "fading in";
    wait(0.8, 4);
    EXPECT_FLOAT_EQ(box->get_modulate().a, 1.0f);
    overlay->on_announce({{"kind", "end"}, {"name", "B"}});
    EXPECT_EQ(overlay->head_label()->get_text(), "B");
    // The first announcement would end 5.7 s after its start, which is 4.7 s after the second
    // began. If its timing were still in force, the box would be gone by now; the second one holds
    // at full strength until 5.35 s.
    wait(5.3, 20);
    EXPECT_TRUE(box->is_visible()) << "5.3 s after the second, which holds 0.35 + 5 + 0.35";
    EXPECT_FLOAT_EQ(box->get_modulate().a, 1.0f);
    // Now 5.8 s after the second announcement, past its full 5.7 s.
    wait(0.5, 4);
    EXPECT_FALSE(box->is_visible());
}

TEST_F(OverlayTest, RefusalsBecomeErrorToasts) {
    // Reasons match only in their exact lower-case form. Anything else gives the generic key, so
    // text from outside never becomes part of a key.
    EXPECT_EQ(GMEventOverlay::error_key("queue_full"), "GM_EVENT_ERR_QUEUE_FULL");
    EXPECT_EQ(GMEventOverlay::error_key("QUEUE_FULL"), "GM_EVENT_ERR_GENERIC");
    EXPECT_EQ(GMEventOverlay::error_key("%s"), "GM_EVENT_ERR_GENERIC");
    // A missing translation gives the key back unchanged, so a difference shows that each known
    // reason has a text.
    for (std::string_view reason : GMEventOverlay::KNOWN_REASONS)
        EXPECT_NE(engine::tr(GMEventOverlay::error_key(reason)), GMEventOverlay::error_key(reason)) << reason;
    // Success stays silent; only refusals raise a toast.
    overlay->on_result({{"ok", true}, {"action", "start"}});
    EXPECT_TRUE(toasts().empty());
    overlay->on_result({{"ok", false}, {"action", "start"}, {"reason", "queue_full"}});
    overlay->on_result({{"ok", false}, {"reason", "melted"}});
    // The newest toast comes first, so the unknown reason sent last leads the list.
    EXPECT_EQ(toasts(), (std::vector<std::string>{engine::tr("GM_EVENT_ERR_GENERIC"), engine::tr("GM_EVENT_ERR_QUEUE_FULL")}));
}

}  // namespace
