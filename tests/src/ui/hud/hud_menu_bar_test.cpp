// The menu bar: its buttons on the shared plates, the active looks that follow the
// windows and cost nothing while unchanged, the toggles and the rule between the
// large windows, the hamburger's motion, logout, the sound toggle's look and the
// staff and dungeon buttons.

#include <cmath>

#include "engine/audio/AudioServer.h"
#include "engine/core/Tween.h"
#include "engine/input/InputEventKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/StyleBoxTexture.h"
#include "engine/ui/TextureRect.h"
#include "src/core/ui_texture.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/stores/dungeon_state.h"
#include "src/ui/notice_fonts.h"
#include "src/stores/quest_state.h"
#include "src/ui/hud/hud_hotkeys.h"
#include "src/ui/hud/hud_menu_bar.h"
#include "src/ui/hud/menu_plates.h"
#include "src/ui/hud/party_panel.h"
#include "src/ui/overlays/global_controls.h"
#include "tests/src/ui/hud/hud_test_kit.h"
#include "tests/src/ui/hud/hud_window_kit.h"

namespace {

using engine::Button;
using game::HudMenuBar;
using game::MenuPlates;
using engine::Value;
using hud_test::FakeWindow;

class MenuBar : public hud_test::HudFixture {
protected:
    // The null device lets the sound toggle be tested on a machine without sound output.
    void add_services() override {
        tree->add_autoload_new<engine::AudioServer>("AudioServer", engine::AudioServer::DeviceChoice::NULL_DEVICE);
        dungeon = tree->add_autoload_new<game::DungeonState>("DungeonState");
        quests = tree->add_autoload_new<game::QuestState>("QuestState");
    }
    HudMenuBar& menu() const { return hud->menu_bar(); }
    Button* button(std::string_view name) const { return menu().button(name); }
    FakeWindow* add_window(const char* name) {
        return hud_test::stand_in(node("Control"), name);
    }
    game::PartyPanel* party() const { return node<game::PartyPanel>("Control/PartyPanel"); }
    // Returns the bare pointer without a share in the box, for comparing identity only.
    const engine::StyleBox* normal_plate(Button* b) const { return b->get_theme_stylebox("normal").get(); }
    const engine::StyleBox* plate(MenuPlates::Kind kind) { return menu().plates().plate(kind).get(); }
    // Six steps of 0.05 s make 0.3 s, longer than the 0.22 s opening motion, so the menu is fully
    // open on return.
    void open_menu() {
        button("HamburgerButton")->set_pressed(true);
        step(0.05, 6);
    }
    // Builds a key press without a release and returns whether the handler took it, which is not
    // the same as whether the key did something.
    bool key(engine::Key code) {
        engine::InputEventKey press(code, true);
        return hud->hotkeys().handle_input(press);
    }

    game::DungeonState* dungeon = nullptr;
    game::QuestState* quests = nullptr;
};

TEST_F(MenuBar, EveryButtonShowsItsGlyphOnPlatesBuiltOnceAndTheMenuStartsClosed) {
    const game::NoticeFonts fonts;
    // Goes over the bar's own table, so an entry added there is checked here without a change to
    // the test.
    for (const auto& icon : HudMenuBar::MENU_ICONS) {
        Button* b = button(icon.button);
        ASSERT_NE(b, nullptr) << icon.button;
        // Needed beside the comparison below: if the icon had no glyph, both sides could be empty
        // and still be equal.
        EXPECT_FALSE(b->get_text().empty()) << icon.button;
        EXPECT_EQ(b->get_text(), fonts.glyph(icon.icon)) << icon.button;
        EXPECT_EQ(b->get_combined_minimum_size(), HudMenuBar::MENU_BUTTON_SIZE) << icon.button;
        EXPECT_EQ(b->get_theme_font_size("font_size"), HudMenuBar::MENU_ICON_SIZE);
        EXPECT_EQ(normal_plate(b), plate(MenuPlates::Kind::IDLE)) << "one plate shared by all";
        EXPECT_EQ(b->get_theme_stylebox("hover_pressed").get(), plate(MenuPlates::Kind::PRESSED));
    }
    // All the buttons above were styled from a single build of the plates.
    EXPECT_EQ(menu().plate_builds, 1);
    EXPECT_EQ(button("HamburgerButton")->get_text(), fonts.glyph("chevron-down"));
    EXPECT_FALSE(node("Control/UtilityContainer/MenuWrapper")->is_visible());
    EXPECT_FALSE(node("Control/UtilityContainer/MenuWrapper/MenuBackdrop")->is_visible());
    EXPECT_EQ(menu().global_controls()->get_theme_constant("separation"), HudMenuBar::MENU_SEPARATION);
    EXPECT_EQ(menu().global_controls()->settings_button()->get_combined_minimum_size(), HudMenuBar::MENU_BUTTON_SIZE)
        << "the settings button, greyed out until its window exists, keeps the bar's size";
    EXPECT_EQ(button("LibraryButton")->get_tooltip_text(), "Character book") << "tooltips in the player's language";
    EXPECT_FALSE(button("GMButton")->is_visible()) << "no staff rights";
    EXPECT_FALSE(button("DungeonButton")->is_visible()) << "no dungeon run";
    // A button leads somewhere only when its window is there; the others wait dimmed, until it comes.
    open_menu();
    EXPECT_FALSE(button("PartyButton")->is_disabled());
    EXPECT_FALSE(button("LibraryButton")->is_disabled()) << "the character window comes with the HUD";
    EXPECT_FALSE(button("PremiumButton")->is_disabled()) << "the premium shop comes with the HUD";
    EXPECT_FALSE(button("CommunityButton")->is_disabled()) << "the community window comes with the HUD";
    EXPECT_FALSE(button("MinimapButton")->is_disabled()) << "the minimap comes with the HUD";
    // This button was found hidden above and still is not disabled: being visible depends on a
    // dungeon run, being enabled on the window's presence.
    EXPECT_FALSE(button("DungeonButton")->is_disabled()) << "the dungeon tracker comes with the HUD";
    // The gradient: dark centre, the glow ring at 0.58, nothing at the edge.
    EXPECT_FLOAT_EQ(MenuPlates::gradient_at(0.0f, 0.78f, 0.27f).a, 0.78f);
    // The arguments are the distance from the centre as a share of half the plate, the alpha at
    // the centre and the alpha of the glow. At the ring a glow replaces the dark value, so the
    // result is 0.27 itself.
    EXPECT_FLOAT_EQ(MenuPlates::gradient_at(0.58f, 0.78f, 0.27f).a, 0.27f);
    // With a glow of 0 the ring takes 0.48 of the centre's alpha: 0.48 * 0.7 = 0.336.
    EXPECT_FLOAT_EQ(MenuPlates::gradient_at(0.58f, 0.7f, 0.0f).a, 0.48f * 0.7f) << "no glow: a dark ring";
    EXPECT_FLOAT_EQ(MenuPlates::gradient_at(1.0f, 0.86f, 0.44f).a, 0.0f);
}

// The plates are drawn from the page of small interface pictures, where the skill icons
// and the window art are, so a row of buttons and the bar beside it share draws.
TEST_F(MenuBar, ThePlatesAreRegionsOfTheInterfacePageAndKeepTheirGradient) {
    // Any picture known to be on the page would do; this icon serves as the sample whose source
    // the plates must share.
    const engine::TextureRef icon = game::UiTexture::get(game::HudHotbar::FALLBACK_ICON);
    ASSERT_TRUE(icon);
    for (MenuPlates::Kind kind : {MenuPlates::Kind::IDLE, MenuPlates::Kind::PRESSED}) {
        const auto* box = dynamic_cast<const engine::StyleBoxTexture*>(plate(kind));
        ASSERT_TRUE(box && box->get_texture());
        // Each plate has a texture of its own size, but the source behind it must be the same
        // object as the icon's.
        EXPECT_EQ(box->get_texture()->get_source(), icon->get_source()) << "one page";
        EXPECT_EQ(box->get_texture()->get_size(), engine::Vector2(MenuPlates::PLATE_SIZE, MenuPlates::PLATE_SIZE));
    }
    const engine::Image idle =
        dynamic_cast<const engine::StyleBoxTexture*>(plate(MenuPlates::Kind::IDLE))->get_texture()->get_image();
    const float half = MenuPlates::PLATE_SIZE / 2.0f;
    // The corner (0, 0) lies about 1.4 half-plates from the centre, so the comparison also covers
    // distances beyond 1, outside the gradient's edge.
    for (const engine::Vector2i at : {engine::Vector2i{32, 32}, engine::Vector2i{12, 40}, engine::Vector2i{0, 0}}) {
        // Adding 0.5 measures from the middle of the pixel, and dividing by half the plate turns
        // the distance into the share that gradient_at expects.
        const float dx = (at.x + 0.5f - half) / half, dy = (at.y + 0.5f - half) / half;
        // The tolerance is one step of an eight-bit channel, as the alpha read back from a picture
        // may be rounded to such a step.
        EXPECT_NEAR(idle.get_pixelv(at).a, MenuPlates::gradient_at(std::hypot(dx, dy), 0.7f, 0.0f).a, 1.0f / 255)
            << at.x << "," << at.y;
    }
    EXPECT_NE(plate(MenuPlates::Kind::IDLE), plate(MenuPlates::Kind::PRESSED));
}

TEST_F(MenuBar, AButtonGlowsWhileItsWindowIsShownAndIsRestyledOnlyWhenThatChanges) {
    struct Row {
        const char* window;
        const char* button;
    };
    const Row rows[] = {{"LibraryPanel", "LibraryButton"},
                        {"CommunityPanel", "CommunityButton"},
                        {"PremiumPanel", "PremiumButton"},
                        {"QuestTracker", "QuestTrackerButton"},
                        {"DungeonTracker", "DungeonButton"}};
    open_menu();
    // Each row hides its window again at the end, so the next one starts with an idle button and
    // its count is not mixed with the previous window's.
    for (const Row& row : rows) {
        FakeWindow* window = add_window(row.window);
        step(0.016, 3);
        // Read only after three frames with the new window in place, so that work caused by its
        // arrival is not counted against the checks below.
        const int before = menu().restyles;
        step(0.016, 3);
        EXPECT_EQ(menu().restyles, before) << "an unchanged state costs no restyle";
        window->show();
        step(0.016, 2);
        // Exactly one more, although two frames have passed: the second frame sees the same state
        // and must not style the button again.
        EXPECT_EQ(menu().restyles, before + 1) << row.button;
        EXPECT_EQ(normal_plate(button(row.button)), plate(MenuPlates::Kind::ACTIVE)) << row.button;
        EXPECT_EQ(button(row.button)->get_theme_color("font_color"), HudMenuBar::MENU_ICON_ACTIVE);
        EXPECT_EQ(button(row.button)->get_theme_color("font_hover_color"), HudMenuBar::MENU_ICON_ACTIVE_HOVER);
        window->hide();
        step(0.016, 2);
        EXPECT_EQ(normal_plate(button(row.button)), plate(MenuPlates::Kind::IDLE)) << row.button;
    }
    // The party button glows only while the window is shown and not folded.
    party()->set_open(true, true);
    step(0.016, 2);
    EXPECT_EQ(normal_plate(button("PartyButton")), plate(MenuPlates::Kind::ACTIVE));
    // The window stays open here and is merely folded, which is enough to put the glow out.
    party()->set_collapsed(true);
    step(0.016, 2);
    EXPECT_EQ(normal_plate(button("PartyButton")), plate(MenuPlates::Kind::IDLE));
    // The sound toggle glows while the sound is on.
    EXPECT_EQ(normal_plate(menu().global_controls()->sound_toggle()), plate(MenuPlates::Kind::ACTIVE));
    // After all these changes the plates are still those of the first build: a restyle exchanges
    // plates and does not make new ones.
    EXPECT_EQ(menu().plate_builds, 1);
}

TEST_F(MenuBar, TheLargeWindowsCloseEachOtherFromTheBarButNotFromTheCharacterHotkey) {
    FakeWindow* library = add_window("LibraryPanel");
    FakeWindow* community = add_window("CommunityPanel");
    FakeWindow* premium = add_window("PremiumPanel");
    // show() goes past the bar and its rule, which is how two large windows come to be open at the
    // same time.
    library->show();
    premium->show();
    button("CommunityButton")->pressed.emit();
    EXPECT_TRUE(community->is_visible());
    EXPECT_FALSE(library->is_visible());
    EXPECT_FALSE(premium->is_visible());
    button("CommunityButton")->pressed.emit();
    EXPECT_FALSE(community->is_visible()) << "pressed again it closes";
    // Opened directly again, so that the hotkey below meets a large window that is already open.
    community->show();
    EXPECT_TRUE(key(engine::Key::C));
    EXPECT_TRUE(library->is_visible()) << "the character hotkey opens the window";
    EXPECT_TRUE(community->is_visible()) << "and leaves the others open";
    // The hotkey left the library open, so this press closes it. The second press opens it, and
    // that is the one that has to close the community window.
    button("LibraryButton")->pressed.emit();
    EXPECT_FALSE(library->is_visible());
    button("LibraryButton")->pressed.emit();
    EXPECT_TRUE(library->is_visible());
    EXPECT_FALSE(community->is_visible()) << "the bar's button closes the others";
}

TEST_F(MenuBar, TheQuestsHotkeySwitchesToTheQuestsTabThenCloses) {
    FakeWindow* library = add_window("LibraryPanel");
    // Tab 1 must not be the quests tab. If it were, the first press of L would close the window
    // instead of switching tabs.
    library->open_to_tab(1);
    EXPECT_TRUE(key(engine::Key::L));
    EXPECT_TRUE(library->is_visible());
    EXPECT_EQ(library->tab, HudMenuBar::QUESTS_TAB);
    // The window is now shown on the quests tab, the one state in which the key closes it.
    EXPECT_TRUE(key(engine::Key::L));
    EXPECT_FALSE(library->is_visible());
    EXPECT_TRUE(key(engine::Key::L));
    EXPECT_TRUE(library->is_visible()) << "closed, it opens on the quests tab";
}

TEST_F(MenuBar, ThePartyButtonExpandsAFoldedWindowAndClosesAShownOne) {
    game::PartyPanel* panel = party();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->is_visible()) << "closed at start";
    button("PartyButton")->pressed.emit();
    // Gives the window 0.6 s in all before it is looked at, so a closing that takes some time is
    // over when visibility is read.
    step(0.3, 2);
    EXPECT_TRUE(panel->is_visible());
    // A folded window still counts as visible, so the button has to look at both states: closed
    // opens, folded expands, and shown in full closes.
    panel->set_collapsed(true);
    button("PartyButton")->pressed.emit();
    step(0.3, 2);
    EXPECT_TRUE(panel->is_visible());
    EXPECT_FALSE(panel->is_collapsed()) << "a folded window is expanded, not closed";
    button("PartyButton")->pressed.emit();
    step(0.3, 2);
    EXPECT_FALSE(panel->is_visible());
}

TEST_F(MenuBar, LogoutInCombatIsRefusedWithoutADialogAndAskedOnceTheFightEnds) {
    engine::ConfirmationDialog* confirm = menu().logout_confirm();
    ASSERT_NE(confirm, nullptr);
    // Either flag alone is enough to refuse the logout; the three calls in this test go through
    // the first, the second and neither.
    hud->_on_combat_status_changed(true, false);
    button("LogoutButton")->pressed.emit();
    EXPECT_FALSE(confirm->is_open());
    // Stops the test here when the log is empty, because calling back() on an empty container is
    // undefined.
    ASSERT_FALSE(hud->game_log.empty());
    // The refusal is not silent: its reason becomes the newest line of the game log.
    EXPECT_EQ(hud->game_log.back(), engine::tr("ERROR_LOGOUT_IN_COMBAT"));
    hud->_on_combat_status_changed(false, true);
    button("LogoutButton")->pressed.emit();
    EXPECT_FALSE(confirm->is_open()) << "a player-fight lock refuses too";
    hud->_on_combat_status_changed(false, false);
    button("LogoutButton")->pressed.emit();
    EXPECT_TRUE(confirm->is_open());
    EXPECT_EQ(confirm->get_title(), "Log out");
    EXPECT_EQ(confirm->get_text(), "Do you really want to log out?");
}

TEST_F(MenuBar, ReopeningDuringTheCloseMotionReversesItAndLeavesTheMenuShown) {
    auto* wrapper = node("Control/UtilityContainer/MenuWrapper");
    auto* content = node("Control/UtilityContainer/MenuWrapper/MenuContent");
    Button* hamburger = button("HamburgerButton");
    hamburger->set_pressed(true);
    step(0.1);
    EXPECT_TRUE(wrapper->is_visible());
    EXPECT_GT(content->get_modulate().a, 0.0f);
    // Alpha strictly between 0 and 1 proves that the motion is under way; an instant jump would
    // fail one of the two checks.
    EXPECT_LT(content->get_modulate().a, 1.0f) << "still opening at 0.1 s of 0.22 s";
    // Another 0.2 s brings the total to 0.3 s, past the end of the opening.
    step(0.05, 4);
    EXPECT_FLOAT_EQ(content->get_modulate().a, 1.0f);
    EXPECT_TRUE(menu().menu_open());
    hamburger->set_pressed(false);
    step(0.07);
    // Only 0.07 s of the 0.14 s have passed, so menu_open() reports what was asked for and does
    // not wait for the motion to end.
    EXPECT_FALSE(menu().menu_open());
    hamburger->set_pressed(true);  // within the 0.14 s of closing
    // 0.3 s is enough for the whole reopening and also runs past the moment at which the
    // interrupted closing would have hidden the wrapper.
    step(0.05, 6);
    EXPECT_TRUE(wrapper->is_visible()) << "the stopped close motion hides nothing later";
    EXPECT_FLOAT_EQ(content->get_modulate().a, 1.0f);
    EXPECT_EQ(content->get_position(), (engine::Vector2{0.0f, 0.0f}));
    hamburger->set_pressed(false);
    step(0.05, 4);
    EXPECT_FALSE(wrapper->is_visible());
    // When closed, the content rests at its shifted place and not at zero, ready for the next
    // opening to bring it back.
    EXPECT_EQ(content->get_position(), HudMenuBar::MENU_CLOSED_OFFSET);
    EXPECT_EQ(wrapper->get_mouse_filter(), engine::Control::MouseFilter::IGNORE);
}

TEST_F(MenuBar, AMutedSoundShowsTheCrossedSpeakerOnAnIdlePlate) {
    const game::NoticeFonts fonts;
    open_menu();
    Button* sound = menu().global_controls()->sound_toggle();
    // The sound starts switched on, so this press mutes it and the second one below brings it
    // back. Glyph and plate have to change together both times.
    sound->pressed.emit();
    step(0.016, 2);
    EXPECT_TRUE(menu().global_controls()->is_muted);
    EXPECT_EQ(sound->get_text(), fonts.glyph("volume-xmark"));
    EXPECT_EQ(normal_plate(sound), plate(MenuPlates::Kind::IDLE));
    sound->pressed.emit();
    step(0.016, 2);
    EXPECT_EQ(sound->get_text(), fonts.glyph("volume-high"));
    EXPECT_EQ(normal_plate(sound), plate(MenuPlates::Kind::ACTIVE));
}

TEST_F(MenuBar, TheStaffButtonFollowsEachSpawnAndTheDungeonButtonTheRun) {
    FakeWindow* staff = add_window("GMAdminPanel");
    // Emitting the signal reaches the handler even though the button is hidden, so the handler has
    // to check the rights itself.
    button("GMButton")->pressed.emit();
    EXPECT_EQ(staff->toggles, 0) << "no rights, no staff window";
    // The key returns true without opening anything, so taking the key and acting on it are
    // separate results.
    EXPECT_TRUE(key(engine::Key::F10)) << "the staff key is swallowed all the same";
    EXPECT_EQ(staff->toggles, 0);
    global->is_gm = true;
    // The spawn data carries no is_gm flag, so the rights come from the global state set just
    // above.
    menu()._on_gm_player_spawned(engine::Value::object());
    EXPECT_TRUE(button("GMButton")->is_visible());
    button("GMButton")->pressed.emit();
    EXPECT_EQ(staff->toggles, 1);
    // The global flag is still true here; the false in the spawn data wins over it.
    menu()._on_gm_player_spawned({{"is_gm", false}});
    EXPECT_FALSE(button("GMButton")->is_visible()) << "the next spawn's flag decides";

    // No frame is stepped between the store's change and the check, so the button has to follow at
    // once and not on the next update.
    dungeon->apply_state({{"dungeon_id", "crypt"}, {"state", "running"}});
    ASSERT_TRUE(dungeon->active);
    EXPECT_TRUE(button("DungeonButton")->is_visible());
    dungeon->clear();
    EXPECT_FALSE(button("DungeonButton")->is_visible());
}

}  // namespace

namespace {

TEST_F(MenuBar, AQuestTrackerEntryOpensItsQuestOrTheProfessionChooserAndClosesTheLargeWindows) {
    FakeWindow* library = add_window("LibraryPanel");
    FakeWindow* chooser = add_window("ProfessionChooser");
    FakeWindow* community = add_window("CommunityPanel");
    // The stage number is an index into the stages, and the type of that current stage decides
    // which window opens: kill leads to the journal, choose_profession to the chooser.
    quests->apply_quest_update({{"quest", {{"id", 11}, {"state", "active"}, {"stage", 0},
                                           {"stages", Value::array({{{"type", "kill"}}})}}}});
    quests->apply_quest_update({{"quest", {{"id", 12}, {"state", "active"}, {"stage", 0},
                                           {"stages", Value::array({{{"type", "choose_profession"}}})}}}});
    community->show();
    // Ids arrive as text while the store was given numbers, so the handler has to match "11" with
    // 11. An unknown id must return before it closes any window.
    menu()._on_quest_tracker_open_requested("99");
    EXPECT_TRUE(community->is_visible()) << "an id that is no active quest does nothing";
    menu()._on_quest_tracker_open_requested("11");
    EXPECT_EQ(library->quests_opened, (std::vector<std::string>{"11"}));
    EXPECT_TRUE(library->is_visible());
    EXPECT_FALSE(community->is_visible());
    // The library is still open from quest 11, which makes it the large window that the chooser
    // has to close.
    menu()._on_quest_tracker_open_requested("12");
    EXPECT_EQ(chooser->quests_opened, (std::vector<std::string>{"12"}));
    EXPECT_FALSE(library->is_visible()) << "the chooser closes the large windows too";
}

}  // namespace

namespace {

// Until this HUD has a profession chooser, a profession-choice quest opens in the journal.
TEST_F(MenuBar, WithoutAChooserAProfessionQuestOpensInTheJournal) {
    FakeWindow* library = add_window("LibraryPanel");
    // Removes a chooser if there is one, so that the lookup really finds nothing. The cast marks
    // the returned value as dropped on purpose.
    if (engine::Node* chooser = node("Control")->get_node("ProfessionChooser")) (void)node("Control")->remove_child(chooser);
    quests->apply_quest_update({{"quest", {{"id", 12}, {"state", "active"}, {"stage", 0},
                                           {"stages", Value::array({{{"type", "choose_profession"}}})}}}});
    menu()._on_quest_tracker_open_requested("12");
    // The quest is the same kind as in the test above; only the absence of the chooser sends it to
    // the library.
    EXPECT_EQ(library->quests_opened, (std::vector<std::string>{"12"}));
}

}  // namespace
