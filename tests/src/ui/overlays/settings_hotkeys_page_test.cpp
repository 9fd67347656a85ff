// The key-binding page: its categories and rows, and the capture of a key in
// every way a player can press one, the save of the whole set, and the capture
// ended by Escape, by another button, by a rebuild and by closing the window.

#include <vector>

#include "engine/input/InputEventKey.h"
#include "engine/input/InputMap.h"
#include "src/ui/overlays/settings_hotkeys_page.h"
#include "tests/src/ui/overlays/settings_menu_kit.h"

namespace {

using engine::InputEventKey;
using engine::Key;
using engine::KeyLocation;
using engine::Value;
using game::SettingsHotkeysPage;

// Opens the settings window with key binding allowed and replaces the function that sends a
// layout, so each save ends up in `sent`. Captures are started by a bind button's signal and fed
// with key events through the tree.
class HotkeysPageTest : public settings_test::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        global->hotkeys_editable = true;
        // Returning true reports the save as accepted. Nothing leaves the test.
        global->send_update_hotkeys = [this](const Value& layout) {
            sent.push_back(layout);
            return true;
        };
        menu->show_menu();
        step(0.3);
    }
    SettingsHotkeysPage* page() const { return menu->hotkeys_page(); }
    engine::Button* bind(const char* action, int index) const { return page()->bind_button(action, index); }
    // Sends one key event with the same logical and physical code. The result is read from the
    // event after the push, because handling is marked on the event itself.
    void key(Key code, bool pressed, std::uint8_t mods = engine::MOD_NONE, KeyLocation side = KeyLocation::UNSPECIFIED,
             bool echo = false) {
        InputEventKey event(code, pressed, mods);
        event.physical_keycode = code;
        event.location = side;
        event.echo = echo;
        tree->push_input(event);
        last_handled = event.is_handled();
    }
    // The pointers belong to the input map. The tests ask again after each change instead of
    // keeping them.
    [[nodiscard]] std::vector<const engine::InputEvent*> bindings(const char* action) const {
        return engine::InputMap::get().action_get_events(action);
    }
    // Gives null both for an index past the end and for a binding that is not a key, so callers
    // check it before they read fields.
    [[nodiscard]] const InputEventKey* binding(const char* action, std::size_t index) const {
        const auto all = bindings(action);
        return index < all.size() ? dynamic_cast<const InputEventKey*>(all[index]) : nullptr;
    }

    std::vector<Value> sent;
    bool last_handled = false;
};

TEST_F(HotkeysPageTest, FourCategoriesAndFortyRowsForPlayersFiveAndFortyFourForGameMasters) {
    engine::Control* list = page()->key_list();
    // 40 rows without game master rights and 44 with them, so four actions appear only for game
    // masters. The row for toggle_gm_panel is not among those four.
    EXPECT_EQ(page()->row_count(), 40);
    EXPECT_EQ(list->get_node("Category_GM"), nullptr);
    for (const char* header : {"Category_MOVEMENT", "Category_COMBAT", "Category_ACTION_BAR", "Category_INTERFACE"})
        EXPECT_EQ(list->get_node(header)->get_meta(SettingsHotkeysPage::META_CATEGORY), true) << header;
    EXPECT_NE(list->get_node("HotkeyRow_toggle_gm_panel"), nullptr) << "listed for everyone";
    engine::Node* row = list->get_node("HotkeyRow_sneak");
    EXPECT_EQ(row->get_meta(SettingsHotkeysPage::META_ACTION), "sneak");
    EXPECT_EQ(row->get_meta(SettingsHotkeysPage::META_ROW), true);
    engine::Button* second = bind("sneak", 1);
    // The index counts from 0, so 1 is the second of an action's places.
    EXPECT_EQ(second->get_meta(SettingsHotkeysPage::META_BIND_INDEX), 1);
    EXPECT_GE(second->get_size().x, SettingsHotkeysPage::HOTKEY_BIND_WIDTH);
    EXPECT_GE(second->get_size().y, SettingsHotkeysPage::HOTKEY_BIND_HEIGHT);
    EXPECT_EQ(bind("move_up", 0)->get_text(), "W");

    global->is_gm = true;
    // Showing the menu again rebuilds the rows, which is how the changed right reaches the page.
    // Buttons have to be fetched again after it.
    menu->show_menu();
    EXPECT_EQ(page()->row_count(), 44);
    EXPECT_NE(page()->key_list()->get_node("Category_GM"), nullptr);

    // Every save carries all 44 actions, whatever the page lists.
    global->is_gm = false;
    menu->show_menu();
    // The button starts the capture and the next key ends it with a save.
    bind("jump", 0)->pressed.emit();
    key(Key::J, true);
    ASSERT_EQ(sent.size(), 1u);
    // With 40 rows on the page the save still holds 44, so a player without the right does not
    // lose the hidden bindings.
    EXPECT_EQ(sent[0]["bindings"].size(), 44u);
}

// Each case plays a whole sequence of presses and releases into one capture and expects exactly
// one save. The fields after the sequence are the binding that must result and the text on the
// button.
TEST_F(HotkeysPageTest, EachWayOfPressingAKeyBindsWhatThePlayerMeant) {
    struct Press {
        Key key;
        bool pressed;
        std::uint8_t mods = engine::MOD_NONE;
        KeyLocation side = KeyLocation::UNSPECIFIED;
        bool echo = false;
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
        Key keycode;
        Key physical;
        std::uint8_t mods;
        KeyLocation side;
        const char* text;
    };
    // A modifier pressed alone is bound on its release, by physical key and side, with no logical
    // code and no modifier flags. Pressed with W it becomes a flag: W binds at once as Shift+W,
    // and the later release of Shift adds nothing. With Shift and Ctrl down, letting go of Shift
    // does not end the capture; Ctrl's release does. The repeated F5 arrives when the capture is
    // over, so it makes no second save.
    const std::vector<Case> cases = {
        {"Shift alone, bound on release by place and side",
         {{Key::SHIFT, true, engine::MOD_SHIFT, KeyLocation::LEFT}, {Key::SHIFT, false, 0, KeyLocation::LEFT}},
         Key::NONE, Key::SHIFT, engine::MOD_NONE, KeyLocation::LEFT, "Left Shift"},
        {"right Ctrl alone",
         {{Key::CTRL, true, engine::MOD_CTRL, KeyLocation::RIGHT}, {Key::CTRL, false, 0, KeyLocation::RIGHT}},
         Key::NONE, Key::CTRL, engine::MOD_NONE, KeyLocation::RIGHT, "Right Ctrl"},
        {"Shift held with W",
         {{Key::SHIFT, true, engine::MOD_SHIFT, KeyLocation::LEFT}, {Key::W, true, engine::MOD_SHIFT},
          {Key::SHIFT, false, 0, KeyLocation::LEFT}},
         Key::W, Key::W, engine::MOD_SHIFT, KeyLocation::UNSPECIFIED, "Shift+W"},
        {"Shift, Ctrl, Shift up, Ctrl up",
         {{Key::SHIFT, true, engine::MOD_SHIFT, KeyLocation::LEFT},
          {Key::CTRL, true, engine::MOD_SHIFT | engine::MOD_CTRL, KeyLocation::LEFT},
          {Key::SHIFT, false, engine::MOD_CTRL, KeyLocation::LEFT},
          {Key::CTRL, false, 0, KeyLocation::LEFT}},
         Key::NONE, Key::CTRL, engine::MOD_NONE, KeyLocation::LEFT, "Left Ctrl"},
        {"a held key repeating", {{Key::F5, true}, {Key::F5, true, 0, KeyLocation::UNSPECIFIED, true}}, Key::F5, Key::F5,
         engine::MOD_NONE, KeyLocation::UNSPECIFIED, "F5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count below is that case's own.
        sent.clear();
        menu->show_menu();
        // Fetched after `show_menu`, since the rebuild replaces the rows of the case before.
        engine::Button* button = bind("sprint", 0);
        button->pressed.emit();
        EXPECT_EQ(menu->listening_button(), button);
        EXPECT_EQ(button->get_text(), engine::tr("HOTKEY_PRESS_KEY"));
        for (const Press& p : c.presses) key(p.key, p.pressed, p.mods, p.side, p.echo);
        EXPECT_EQ(sent.size(), 1u) << "one binding, one save";
        EXPECT_FALSE(menu->is_listening_for_key());
        const InputEventKey* bound = binding("sprint", 0);
        ASSERT_NE(bound, nullptr);
        EXPECT_EQ(bound->keycode, c.keycode);
        EXPECT_EQ(bound->physical_keycode, c.physical);
        EXPECT_EQ(bound->modifiers, c.mods);
        EXPECT_EQ(bound->location, c.side);
        EXPECT_EQ(button->get_text(), c.text);
    }
}

TEST_F(HotkeysPageTest, EscapeEndsTheCaptureAndReachesNothingElse) {
    engine::Button* button = bind("toggle_map", 0);
    // Kept before the capture starts, because the button then shows the prompt instead of its
    // binding.
    const std::string before = button->get_text();
    button->pressed.emit();
    key(Key::ESCAPE, true);
    EXPECT_TRUE(last_handled) << "no pause, no window closing sees it";
    EXPECT_FALSE(menu->is_listening_for_key());
    EXPECT_TRUE(menu->is_open()) << "the window stays";
    EXPECT_EQ(button->get_text(), before);
    EXPECT_TRUE(sent.empty()) << "Escape is never bound";
    key(Key::ESCAPE, true);
    EXPECT_FALSE(last_handled) << "without a capture Escape is left to others";
}

TEST_F(HotkeysPageTest, ASecondPlaceOfAnEmptyActionClosesUpAndGivenBackPlacesSayBrak) {
    // Leaves the action without bindings; the page shows that once the menu is opened again.
    engine::InputMap::get().action_erase_events("sit");
    menu->show_menu();
    EXPECT_EQ(bind("sit", 0)->get_text(), SettingsHotkeysPage::NO_BINDING);
    bind("sit", 1)->pressed.emit();
    // Starting a capture on the first place ends the one on the second, which never got a key.
    bind("sit", 0)->pressed.emit();
    EXPECT_EQ(bind("sit", 1)->get_text(), SettingsHotkeysPage::MISSING_BINDING) << "its text given back";
    bind("sit", 1)->pressed.emit();
    key(Key::K, true);
    EXPECT_EQ(bind("sit", 1)->get_text(), "K") << "shown where it was bound until the page is rebuilt";
    // The input map keeps a plain list without gaps, so K, bound at the second place, becomes
    // entry 0. The button shows the old place only until the rebuild, when K moves to the first.
    ASSERT_EQ(bindings("sit").size(), 1u);
    menu->show_menu();
    EXPECT_EQ(bind("sit", 0)->get_text(), "K");
    EXPECT_EQ(bind("sit", 1)->get_text(), SettingsHotkeysPage::NO_BINDING);
}

TEST_F(HotkeysPageTest, ClosingOrRebuildingEndsTheCaptureSoTheNextKeyIsNotBound) {
    // The three ways share one scene. The change of language stays in force after its round, and
    // the last check depends on that.
    for (const char* way : {"close", "language", "hide"}) {
        SCOPED_TRACE(way);
        menu->show_menu();
        step(0.3);
        engine::Button* button = bind("team_ping", 0);
        // Worked out from the binding itself, so it does not depend on what the button shows at
        // the moment.
        const std::string shown = game::SettingsHotkeysPage::full_text(*bindings("team_ping")[0]);
        button->pressed.emit();
        ASSERT_TRUE(menu->is_listening_for_key());
        if (std::string(way) == "close") {
            menu->close_menu();
            EXPECT_EQ(button->get_text(), shown) << "the button shows its binding again";
            step(0.2);
        } else if (std::string(way) == "language") {
            // The change of language rebuilds the rows, so `button` is not read after it.
            global->change_language("pl");
        } else {
            menu->hide();
        }
        EXPECT_FALSE(menu->is_listening_for_key());
        EXPECT_EQ(page()->listening_action(), "");
        // The key is neither consumed nor saved, which shows that no capture is left behind.
        // `sent` is not cleared between the rounds, so the check below covers the earlier ones
        // too.
        key(Key::L, true);
        EXPECT_FALSE(last_handled);
        EXPECT_TRUE(sent.empty()) << "nothing sent";
    }
    // The last round left the window hidden, so it is shown again before the rows are read.
    menu->show_menu();
    EXPECT_EQ(bind("move_up", 0)->get_text(), "W");
    EXPECT_EQ(page()->key_list()->get_node_as<engine::Label>("Category_MOVEMENT")->get_text(), "Ruch")
        << "rebuilt in the new language";
}

}  // namespace
