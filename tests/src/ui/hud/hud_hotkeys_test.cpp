// The HUD's input handler as one table of states and keys: which check takes a key,
// whether it is consumed, and what it did.

#include <functional>

#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputMap.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "src/core/default_input_map.h"
#include "src/ui/handlers/skill_button.h"
#include "src/ui/hud/hud_chat.h"
#include "src/ui/hud/hud_floating_chat.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/ui/hud/hud_hotkeys.h"
#include "tests/src/ui/hud/hud_test_kit.h"
#include "tests/src/ui/hud/hud_window_kit.h"

namespace {

using engine::Key;
using hud_test::FakeWindow;

class HudHotkeysTest : public hud_test::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        if (!game::DefaultInputMap::installed()) game::DefaultInputMap::install();
        // Taken after the defaults are installed, so the snapshot holds a full set of bindings
        // even when this is the first test to run.
        bindings = engine::InputMap::get().to_value();  // the capture rows rebind a key
        library = hud_test::stand_in(node("Control"), "LibraryPanel");
        staff = hud_test::stand_in(node("Control"), "GMAdminPanel");
        search = node("Control")->add_new<engine::LineEdit>("SearchField");
    }
    void TearDown() override {
        engine::InputMap::get().load_from_value(bindings);
        HudFixture::TearDown();
    }
    // Sends one key event and returns whether it was consumed. Each call also checks that the
    // return value agrees with the event's own handled flag, so the two ways of reporting cannot
    // drift apart.
    bool press(Key code, bool pressed = true, bool echo = false) {
        engine::InputEventKey event(code, pressed);
        event.echo = echo;
        const bool consumed = hud->hotkeys().handle_input(event);
        EXPECT_EQ(consumed, event.is_handled());
        return consumed;
    }
    // Starts a capture by emitting a left press on the slot's key label, the signal a real click
    // would raise. The slot index counts from zero, so 0 is the slot of action_slot_1.
    void capture_slot_key(int slot) {
        engine::InputEventMouseButton click(engine::MouseButton::LEFT, true);
        hud->hotbar().slot_button(slot)->hotkey_label()->gui_input.emit(&click);
    }
    // Undoes what a row may leave behind: an open window, a focused field, a shown chat or a held
    // peek. Key bindings and the staff toggle count are not restored here.
    void reset() {
        library->hide();
        hud->chat().chat_input()->release_focus();
        search->release_focus();
        hud->chat().chat_panel()->hide();
        hud->chat().floating().set_highlight_held(false);
        // A capture still listening would swallow the next row's key, so it is ended first.
        if (!hud->hotbar()._hotkey_listening_action.empty()) hud->hotbar()._cancel_hotkey_listening();
    }

    FakeWindow* library = nullptr;
    FakeWindow* staff = nullptr;
    engine::LineEdit* search = nullptr;
    engine::Value bindings;
};

TEST_F(HudHotkeysTest, EachStateDecidesWhichCheckTakesTheKeyAndWhetherItIsConsumed) {
    // One press in one state. The key is always sent as pressed; echo marks it as an auto-repeat.
    struct Row {
        const char* state;
        std::function<void()> setup;
        Key key;
        bool echo;
        bool consumed;
        std::function<bool()> effect;  // what must hold afterwards
    };
    const auto library_open = [this] { return library->is_visible(); };
    // The toggle count adds up over the whole table, so a staff window toggled in an earlier row
    // fails every later row that uses this check.
    const auto nothing_opened = [this] { return !library->is_visible() && staff->toggles == 0; };
    // The plain window key rows must stay ahead of the capture rows: once C is captured for the
    // first slot, it no longer opens the library. The two search field rows show that focus stops
    // a slot key but not the chat key: 2 is left to the field, while Enter is consumed and moves
    // focus to the chat input.
    const std::vector<Row> rows = {
        {"a window key", [] {}, Key::C, false, true, library_open},
        {"a repeat of it", [] {}, Key::C, true, false, nothing_opened},
        {"a hotbar key capture (Escape ends it)", [this] { capture_slot_key(0); }, Key::ESCAPE, false, true,
         [this] { return hud->hotbar()._hotkey_listening_action.empty(); }},
        {"the capture takes window keys too", [this] { capture_slot_key(0); }, Key::C, false, true,
         [this] { return !library->is_visible() && hud->hotbar()._hotkey_listening_action.empty(); }},
        {"a focused text field", [this] { hud->chat().chat_input()->grab_focus(); }, Key::L, false, false, nothing_opened},
        {"the chat panel shown", [this] { hud->chat().chat_panel()->show(); }, Key::L, false, false, nothing_opened},
        {"the chat key", [] {}, Key::ENTER, false, true,
         [this] { return hud->chat().panel_shown() && hud->chat().chat_input()->has_focus(); }},
        {"a slot key with another window's search field focused", [this] { search->grab_focus(); }, Key::KEY_2, false,
         false, [this] { return search->has_focus(); }},
        {"the chat key with that field focused", [this] { search->grab_focus(); }, Key::ENTER, false, true,
         [this] { return hud->chat().panel_shown() && hud->chat().chat_input()->has_focus(); }},
        {"the staff window key without rights", [] {}, Key::F10, false, true, nothing_opened},
        {"the staff console key without rights", [] {}, Key::QUOTE_LEFT, false, true, nothing_opened},
        {"the staff floor key without rights", [] {}, Key::PAGE_UP, false, false, nothing_opened},
        {"the ghost key without rights", [] {}, Key::F9, false, false, nothing_opened},
        {"the peek key", [] {}, Key::H, false, true, [] { return true; }},
        {"a key no action has", [] {}, Key::Z, false, false, nothing_opened},
    };
    for (const Row& row : rows) {
        reset();
        row.setup();
        EXPECT_EQ(press(row.key, true, row.echo), row.consumed) << row.state;
        EXPECT_TRUE(row.effect()) << row.state;
    }
    // The capture row bound C to the first slot: the slot check comes before the window keys.
    reset();
    EXPECT_TRUE(press(Key::C));
    EXPECT_FALSE(library->is_visible()) << "a slot key wins over a window key on the same key";
}

TEST_F(HudHotkeysTest, ThePeekEndsOnItsReleaseAndAClickOutsideTheChatDismissesItWithoutBeingTaken) {
    EXPECT_TRUE(press(Key::H));
    step(0.016);
    // Read before the release, because the release itself may end the peek and the expected result
    // depends on the state at that moment.
    const bool peeking = hud->chat().floating().highlight_active();
    EXPECT_EQ(press(Key::H, false), peeking) << "the release is taken only while a peek is on";
    step(0.016);
    EXPECT_FALSE(hud->chat().floating().highlight_active());

    EXPECT_TRUE(press(Key::ENTER));
    // Stops here if the chat did not open; otherwise the checks after the click would pass without
    // anything having been dismissed.
    ASSERT_TRUE(hud->chat().panel_shown());
    engine::InputEventMouseButton click(engine::MouseButton::LEFT, true, {640.0f, 40.0f});
    EXPECT_FALSE(hud->hotkeys().handle_input(click)) << "the click goes on to the world";
    EXPECT_FALSE(hud->chat().panel_shown());
    EXPECT_FALSE(hud->chat().chat_input()->has_focus());
}

}  // namespace

namespace {

// A long key name (three modifiers and a keypad key) stays inside its slot, cut with an
// ellipsis, on the twelve slots and the larger profession slot alike.
TEST_F(HudHotkeysTest, ALongKeyLabelStaysInsideItsSlot) {
    const std::uint8_t all = engine::MOD_SHIFT | engine::MOD_CTRL | engine::MOD_ALT;
    for (const char* action : {"action_slot_1", game::HudHotbar::PROFESSION_SKILL_ACTION}) {
        SCOPED_TRACE(action);
        // The old events go first, so the long key is the action's only binding and the one the
        // label has to show.
        engine::InputMap::get().action_erase_events(action);
        engine::InputMap::get().action_add_event(action, engine::InputEventKey(Key::KP_MULTIPLY, true, all));
        // Compares the text through string_view, since comparing two char pointers would test
        // addresses.
        engine::Control* slot = std::string_view(action) == "action_slot_1" ? hud->hotbar().slot_button(0)
                                                                            : hud->hotbar().profession_button();
        ASSERT_NE(slot, nullptr);
        engine::Label* label = slot->get_node_as<engine::Label>("HotkeyLabel");
        hud->hotbar()._refresh_hotkey_label(action, label);
        step();
        step();
        // Guards the test itself: a short name would fit in any case and prove nothing. The label
        // keeps its full text, as the ellipsis affects only what is drawn.
        EXPECT_GT(label->get_text().size(), 12u) << label->get_text();
        const engine::Rect2 inside = slot->get_global_rect();
        const engine::Rect2 drawn = label->get_global_rect();
        EXPECT_GE(drawn.position.x, inside.position.x) << label->get_text();
        // Only the horizontal edges are compared. For a slot at x 100 that is 48 wide, the label
        // must start at 100 or later and end at 148 or earlier.
        EXPECT_LE(drawn.position.x + drawn.size.x, inside.position.x + inside.size.x) << label->get_text();
    }
}

}  // namespace
