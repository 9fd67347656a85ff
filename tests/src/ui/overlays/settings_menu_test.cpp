// The settings window: every row of its table to its stored setting and effect,
// the opening on General with the controls read back quietly, the scale and size
// steps, the volume writes held back until the sliders rest, the switch rows, the
// motions, the drag inside the safe area, two instances, and the web build.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/io/Paths.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/PointLight2D.h"
#include "engine/ui/Gui.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/components/docking_grid_overlay.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/overlays/settings_hotkeys_page.h"
#include "src/world/debug_grid.h"
#include "tests/src/ui/overlays/settings_menu_kit.h"

namespace {

using engine::Value;
using game::SettingsMenu;
using settings_test::SettingsFixture;

class SettingsMenuTest : public SettingsFixture {};

// Drives the rows from one table: change the control, then compare the file, the mirrored value,
// the signals and, where there is one, the visible effect. The volume sliders are left out because
// their writes are delayed.
TEST_F(SettingsMenuTest, EveryRowStoresItsSettingThroughGlobalAndTakesEffect) {
    menu->show_menu();
    step(0.3);
    auto* grid_node = tree->get_root()->add_new<engine::Node2D>("Grid");
    grid_node->add_to_group(game::DebugGrid::GROUP);
    // Hidden to begin with, so that the Grid case can only pass if the switch itself shows the
    // node.
    grid_node->hide();
    auto* docking = tree->get_root()->add_new<game::DockingGridOverlay>();

    // Four signals feed one list, so comparing it with a single key also proves that no second
    // signal fired for the same change.
    std::vector<std::string> heard;
    for (auto* signal : {&global->general_settings_changed, &global->graphics_settings_changed,
                         &global->chat_settings_changed, &global->test_settings_changed})
        signal->connect([&heard](const std::string& key, const Value&) { heard.push_back(key); });

    // One row and what changing it must do. An empty effect means that nothing beyond storage and
    // signal is checked; signalled is false for settings that are saved without a change signal.
    struct Case {
        const char* row;
        double set;  // a switch is flipped; a slider takes this value
        const char* section;
        const char* key;
        Value stored;
        bool signalled;
        std::function<bool()> effect;
    };
    // Each switch is flipped once from its starting state, so a stored false means that it began
    // on. The two scale sliders take a step index, not a factor: step 1 stores 1.5 and step 2
    // stores 2.0, while the size and FPS sliders store the number they are set to.
    const std::vector<Case> cases = {
        {"PathPreview", 0, "general", "show_path_preview", false, true, {}},
        {"ReducedMotion", 0, "general", "reduced_motion", true, true, {}},
        {"AutoUpdate", 0, "general", "auto_download_updates", true, true, {}},
        {"UIScale", 2, "general", "ui_scale", 2.0, true, [&] { return window.get_content_scale() == 2.0; }},
        {"EntityNameSize", 14, "general", "entity_name_font_size", 14, true, {}},
        {"EntityPartyNameSize", 9, "general", "entity_party_name_font_size", 9, true, {}},
        {"EntityBarScale", 1, "general", "entity_bar_scale", 1.5, true, {}},
        {"Fullscreen", 0, "graphics", "fullscreen", true, true,
         [&] { return window.get_mode() == engine::WindowMode::FULLSCREEN; }},
        {"PixelPerfect", 0, "graphics", "pixel_perfect", false, true,
         [&] { return engine::Viewport::of_tree(tree.get())->get_default_texture_filter() == engine::TextureFilter::LINEAR; }},
        {"VSync", 0, "graphics", "vsync", false, true, [&] { return !window.is_vsync(); }},
        {"HoverEffect", 0, "graphics", "hover_enabled", false, true, {}},
        {"DamageFlash", 0, "graphics", "damage_flash_enabled", false, true, {}},
        {"Shadows", 0, "graphics", "shadows_enabled", false, true, {}},
        {"Lights", 0, "graphics", "lights_enabled", false, false, {}},
        {"AggroRange", 0, "graphics", "show_aggro_range", true, false, {}},
        {"FPS", 0, "graphics", "show_fps", false, true, {}},
        {"Ping", 0, "graphics", "show_ping", false, true, {}},
        {"PacketLoss", 0, "graphics", "show_packet_loss", true, false, {}},
        {"FPSLimit", 120, "graphics", "fps_limit", 120, true, [&] { return window.get_max_fps() == 120; }},
        {"ChatVisible", 0, "chat", "visible", false, true, {}},
        {"Timestamps", 0, "chat", "timestamps", false, true, {}},
        {"Bubbles", 0, "chat", "bubbles", false, true, {}},
        {"Fade", 0, "chat", "fade", false, true, {}},
        {"FontSize", 18, "chat", "font_size", 18, true, {}},
        {"Grid", 0, "test", "show_grid", true, true, [&] { return grid_node->is_visible(); }},
        {"PanelSnap", 0, "test", "snap_hud_panels", false, true, {}},
        {"PanelGrid", 0, "test", "show_hud_panel_grid", true, true, [&] { return docking->is_visible(); }},
    };
    int switches = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Drops the keys of the row before, so the list compared below belongs to this case alone.
        heard.clear();
        engine::Control* control = menu->row_control(c.row);
        ASSERT_NE(control, nullptr);
        if (auto* sw = dynamic_cast<engine::CheckButton*>(control)) {
            ++switches;
            sw->set_pressed(!sw->is_pressed());
        } else {
            // A control that is no switch has to be a slider; the assertion stops the test before
            // the unchecked cast on the next line could go wrong.
            ASSERT_NE(dynamic_cast<engine::Range*>(control), nullptr);
            static_cast<engine::Range*>(control)->set_value(c.set);
        }
        // No frame is stepped between the change and this read, so these rows have to write the
        // file within the handler itself.
        EXPECT_EQ(saved().get_value(c.section, c.key), c.stored) << "written to settings.cfg";
        EXPECT_EQ(global->setting(c.section, c.key), c.stored) << "and mirrored";
        EXPECT_EQ(heard, c.signalled ? std::vector<std::string>{c.key} : std::vector<std::string>{});
        if (c.effect) {
            EXPECT_TRUE(c.effect());
        }
    }
    // Ties the table to the window's own count: 3 general, 11 graphics, 4 chat and 3 test switches
    // make 21. A switch added to the window and its count but not to the table fails here.
    EXPECT_EQ(switches, SettingsMenu::SWITCH_COUNT);
    // The unit depends on the row: a scale step reads as a percentage, the entity name size has
    // px, and the chat font size is a bare number.
    EXPECT_EQ(menu->row_value("UIScale")->get_text(), "200%");
    EXPECT_EQ(menu->row_value("FPSLimit")->get_text(), "120 FPS");
    EXPECT_EQ(menu->row_value("EntityNameSize")->get_text(), "14 px");
    EXPECT_EQ(menu->row_value("FontSize")->get_text(), "18");

    // The language choice goes through change_language.
    auto* language = dynamic_cast<engine::OptionButton*>(menu->row_control("Language"));
    ASSERT_NE(language, nullptr);
    language->select(0);
    // Emitted by hand to stand for a user's pick; the handler gets the index, and index 0 is
    // Polish.
    language->item_selected.emit(0);
    EXPECT_EQ(engine::TranslationServer::get().get_locale(), "pl");
    EXPECT_EQ(saved().get_value("general", "language"), "pl");
    EXPECT_EQ(menu->title_bar()->get_title_text(), "Ustawienia") << "the title follows the language";
}

// The light sits three levels below the root and the modulation directly under it, so a search
// that stops at the root's children would miss the light. The light is switched by its enabled
// flag, the modulation by its visibility.
TEST_F(SettingsMenuTest, LightsSwitchReachesEveryLightAndModulationInTheTree) {
    auto* deep = tree->get_root()->add_new<engine::Node2D>("World")->add_new<engine::Node2D>("Lamp");
    auto* light = deep->add_new<engine::PointLight2D>("Light");
    auto* night = tree->get_root()->add_new<engine::CanvasModulate>("Night");
    menu->show_menu();
    check("Lights")->set_pressed(false);
    EXPECT_FALSE(light->is_enabled());
    EXPECT_FALSE(night->is_visible());
    check("Lights")->set_pressed(true);
    EXPECT_TRUE(light->is_enabled());
    EXPECT_TRUE(night->is_visible());
}

// Leaves the window closed on another page, changes settings behind its back, and checks that
// opening shows them without passing the refreshed controls on as user changes.
TEST_F(SettingsMenuTest, OpeningStartsOnGeneralWithTheStoredValuesAndFiresNoHandler) {
    menu->show_menu();
    menu->select_page(game::settings_rows::CHAT);
    menu->close_menu();
    // Longer than the 0.14 s closing motion, so the window is really hidden and the next show_menu
    // is a full opening.
    step(0.2);
    ASSERT_FALSE(menu->is_visible());

    // A stored factor, the slider step it should show and the label beside it. For example 1.2
    // lies 0.2 from 1.0 and 0.3 from 1.5, so it shows step 0; 1.3 is nearer to 1.5 and shows step
    // 1.
    struct ScaleCase {
        double stored;
        double step;
        const char* text;
    };
    // The stored factor snaps to the nearest step; half-way goes to the smaller one.
    for (const ScaleCase c : {ScaleCase{1.2, 0, "100%"}, ScaleCase{1.3, 1, "150%"}, ScaleCase{1.25, 0, "100%"},
                              ScaleCase{2.0, 2, "200%"}}) {
        SCOPED_TRACE(c.stored);
        global->save_setting("general", "ui_scale", c.stored);
        // Beyond the slider's upper end on purpose: the control must show 16 while the window
        // opens without a save.
        global->save_setting("general", "entity_name_font_size", 30);
        global->save_setting("audio", "music", 0.456);
        global->save_setting("chat", "fade", false);
        // Taken after the saves above, so a scale change caused by saving is not blamed on the
        // opening.
        const double before = window.get_content_scale();
        int heard = 0;
        // Connected after the saves, so that only signals sent during show_menu are counted.
        const auto id = global->general_settings_changed.connect([&](const std::string&, const Value&) { ++heard; });
        menu->show_menu();
        // Must be undone in each pass: the handler refers to this pass's counter, and the saves of
        // the next pass would otherwise call it after the counter is gone.
        global->general_settings_changed.disconnect(id);
        EXPECT_EQ(menu->current_page(), game::settings_rows::GENERAL);
        EXPECT_TRUE(menu->page(game::settings_rows::GENERAL)->is_visible());
        EXPECT_FALSE(menu->page(game::settings_rows::CHAT)->is_visible());
        EXPECT_TRUE(menu->tab(game::settings_rows::GENERAL)->is_pressed());
        EXPECT_EQ(slider("UIScale")->get_value(), c.step);
        EXPECT_EQ(menu->row_value("UIScale")->get_text(), c.text);
        EXPECT_EQ(slider("EntityNameSize")->get_value(), 16) << "sizes shown within 8..16";
        EXPECT_EQ(menu->row_value("EntityNameSize")->get_text(), "16 px");
        // The stored 0.456 is 45.6 percent, shown rounded to a whole 46.
        EXPECT_EQ(slider("MusicVolume")->get_value(), 46);
        EXPECT_EQ(menu->row_value("MusicVolume")->get_text(), "46%");
        EXPECT_FALSE(check("Fade")->is_pressed());
        EXPECT_EQ(heard, 0) << "refreshing saves nothing";
        EXPECT_EQ(window.get_content_scale(), before);
        // The slider stands on a whole step, yet the file keeps the exact factor, such as 1.2 and
        // not 1.0.
        EXPECT_EQ(saved().get_value("general", "ui_scale"), c.stored) << "nor rewrites the file";
        menu->close_menu();
        step(0.2);
    }
}

// Separates hearing from saving: the bus follows each slider move, while the write waits for a
// rest or for the window to close.
TEST_F(SettingsMenuTest, VolumesAreHeardAtOnceAndWrittenOnceWhenTheSliderRests) {
    menu->show_menu();
    // Six moves from 90 down to 40, each followed by 0.05 s, take 0.3 s in all. That is more than
    // the 0.25 s delay, so the missing key below proves that each move starts the wait again.
    for (int v = 90; v >= 40; v -= 10) {
        slider("MasterVolume")->set_value(v);
        // The bus holds decibels, so half volume is expected at 20 * log10(0.5), about -6.02 dB.
        EXPECT_NEAR(bus_db("Master"), 20.0 * std::log10(v / 100.0), 1e-6) << "every step is heard";
        step(0.05);
    }
    EXPECT_FALSE(saved().has_section_key("audio", "master")) << "not written while the slider moves";
    step(0.1, 3);
    EXPECT_EQ(saved().get_value("audio", "master"), 0.4) << "written once it rested for 0.25 s";
    EXPECT_TRUE(menu->pending_audio().empty());

    // Two sliders are waiting at once, so closing has to write both and not just the last one
    // moved.
    slider("MusicVolume")->set_value(30);
    slider("EffectsVolume")->set_value(20);
    EXPECT_EQ(menu->row_value("MusicVolume")->get_text(), "30%");
    menu->close_menu();
    // Read without a step after close_menu: the write does not wait for the closing motion.
    EXPECT_EQ(saved().get_value("audio", "music"), 0.3) << "closing writes at once";
    EXPECT_EQ(saved().get_value("audio", "effects"), 0.2);
    EXPECT_TRUE(menu->audio_debounce()->is_stopped());
}

TEST_F(SettingsMenuTest, AClickAnywhereOnASwitchRowFlipsItOnce) {
    menu->show_menu();
    menu->select_page(game::settings_rows::GRAPHICS);
    // Lets the opening motion end, so the rectangles read below are those of the panel at its full
    // size.
    step(0.3);
    // Hover: the row takes the hover look and gets its own back.
    const auto normal = menu->row("PixelPerfect")->get_theme_stylebox("panel");
    const auto move_to = [this](engine::Vector2 at) {
        engine::InputEventMouseMotion motion;
        motion.position = at;
        tree->push_input(motion);
        step();
    };
    move_to(menu->row("PixelPerfect")->get_global_rect().center());
    EXPECT_NE(menu->row("PixelPerfect")->get_theme_stylebox("panel"), normal);
    move_to({2, 2});
    EXPECT_EQ(menu->row("PixelPerfect")->get_theme_stylebox("panel"), normal);
    engine::CheckButton* fullscreen = check("Fullscreen");
    const engine::Rect2 row = menu->row("Fullscreen")->get_global_rect();
    // Ten pixels in from the left edge at half height: inside the row but away from the switch.
    click(row.position + engine::Vector2{10, row.size.y * 0.5f});
    EXPECT_TRUE(fullscreen->is_pressed()) << "the empty part of the row";
    EXPECT_EQ(saved().get_value("graphics", "fullscreen"), true);
    // A switch without any size would send the next click to the row behind it, and the test would
    // pass without touching the switch.
    ASSERT_GT(fullscreen->get_size().x, 8.0f) << "a switch with a body to press";
    // The switch is on here. If both it and its row reacted to the click, it would flip twice and
    // still be on, which the check below catches.
    click(fullscreen->get_global_rect().center());
    EXPECT_FALSE(fullscreen->is_pressed()) << "the switch itself, once";
    EXPECT_EQ(menu->row("Fullscreen")->get_default_cursor_shape(), engine::CursorShape::POINTING_HAND);

    // The row flips the switch on the user's behalf, so it has to respect the disabled state
    // itself.
    fullscreen->set_disabled(true);
    click(row.position + engine::Vector2{10, row.size.y * 0.5f});
    EXPECT_FALSE(fullscreen->is_pressed()) << "a disabled switch stays";

}

TEST_F(SettingsMenuTest, OpensAndClosesWithItsMotionsAndCloseSettingsOnlyAtTheEnd) {
    int closed = 0;
    menu->close_settings.connect([&] { ++closed; });
    menu->close_menu();
    EXPECT_EQ(closed, 0) << "nothing while hidden";

    menu->show_menu();
    engine::Control* panel = menu->panel();
    // Read before any frame runs: the panel starts transparent and scaled, and the motion brings
    // both to 1.
    EXPECT_FLOAT_EQ(panel->get_modulate().a, 0.0f);
    EXPECT_FLOAT_EQ(panel->get_scale().x, SettingsMenu::MOTION_SCALE);
    EXPECT_EQ(engine::Gui::of_tree(tree.get())->get_focus_owner(), menu->close_button());
    step(0.11, 2);
    EXPECT_FLOAT_EQ(panel->get_modulate().a, 1.0f);
    EXPECT_FLOAT_EQ(panel->get_scale().x, 1.0f);

    menu->close_menu();
    // Half of the closing time, so the next show_menu lands in the middle of the motion.
    step(0.07);
    EXPECT_TRUE(menu->is_visible()) << "closing takes 0.14 s";
    menu->show_menu();
    // 0.4 s is well past the point where the interrupted close would have hidden the window and
    // sent its signal.
    step(0.2, 2);
    EXPECT_TRUE(menu->is_visible()) << "opening again stops the close";
    EXPECT_EQ(closed, 0);

    menu->close_button()->pressed.emit();
    // Two frames of 0.07 s reach the 0.14 s end; the extra frame without time lets the finish take
    // effect.
    step(0.07, 2);
    step();
    EXPECT_FALSE(menu->is_visible());
    // Counts over the whole test: neither the close while hidden nor the interrupted one may have
    // added to it.
    EXPECT_EQ(closed, 1);
}

TEST_F(SettingsMenuTest, TheTitleBarDragStaysInsideTheSafeArea) {
    menu->show_menu();
    step(0.3);
    step();
    engine::Control* panel = menu->panel();
    const engine::Vector2 start = panel->get_global_position();
    // Sends press, motion and release straight to the title bar's signal, so no pointer position
    // has to hit the bar. The motion carries only a relative offset, and each drag goes on from
    // where the last one ended.
    auto drag = [&](engine::Vector2 by) {
        engine::InputEventMouseButton press;
        press.button = engine::MouseButton::LEFT;
        press.pressed = true;
        menu->title_bar()->drag_input.emit(&press);
        engine::InputEventMouseMotion motion;
        motion.relative = by;
        menu->title_bar()->drag_input.emit(&motion);
        press.pressed = false;
        menu->title_bar()->drag_input.emit(&press);
    };
    drag({30, 20});
    EXPECT_EQ(panel->get_global_position(), start + engine::Vector2(30, 20));
    drag({-5000, -5000});
    // The safe area keeps 8 pixels free at the left and 50 at the top, so a drag far past the
    // corner stops there.
    EXPECT_EQ(panel->get_global_position(), engine::Vector2(8, 50));
    drag({5000, 5000});
    // The opposite corner keeps 8 pixels free at the right and 76 at the bottom, so the panel's
    // far corner may reach (1272, 644).
    EXPECT_EQ(panel->get_global_position(),
              engine::Vector2(1280 - 8 - SettingsMenu::PANEL_SIZE.x, 720 - 76 - SettingsMenu::PANEL_SIZE.y));
}

// The windows share Global and the file but not their controls, so a change made in one shows in
// the other after a fresh opening.
TEST_F(SettingsMenuTest, TwoInstancesSeeEachOthersChangesAtTheirNextOpening) {
    SettingsMenu* other = add_menu();
    step();
    menu->show_menu();
    other->show_menu();
    check("Bubbles")->set_pressed(false);
    slider("EffectsVolume")->set_value(10);
    auto* theirs = dynamic_cast<engine::CheckButton*>(other->row_control("Bubbles"));
    EXPECT_TRUE(theirs->is_pressed()) << "an open window keeps what it showed";
    other->close_menu();
    // This close also writes the effects volume, which is still waiting for its slider to rest;
    // the other window reads it when it opens again.
    menu->close_menu();
    step(0.2);
    other->show_menu();
    EXPECT_FALSE(theirs->is_pressed());
    EXPECT_EQ(dynamic_cast<engine::Range*>(other->row_control("EffectsVolume"))->get_value(), 10);
}

TEST_F(SettingsMenuTest, TheHotkeyTabFollowsTheEditableBindingsAndTheWebBuildDropsTwoRows) {
    menu->show_menu();
    EXPECT_FALSE(menu->tab(game::settings_rows::HOTKEYS)->is_visible());
    EXPECT_TRUE(menu->tab(game::settings_rows::TEST)->is_visible()) << "every player sees the test page";
    global->hotkeys_editable = true;
    // Calling show_menu on an open window reads the flag again; setting the flag alone is not what
    // the test relies on.
    menu->show_menu();
    EXPECT_TRUE(menu->tab(game::settings_rows::HOTKEYS)->is_visible());
    EXPECT_EQ(menu->hotkeys_page()->row_count(), 40);

    SettingsMenu* web = add_menu(true);
    step();
    // In the web build the row is never there, so asking for it gives null; the desktop window
    // beside it keeps its own VSync row.
    EXPECT_EQ(web->row("VSync"), nullptr);
    EXPECT_EQ(web->row("FPSLimit"), nullptr);
    EXPECT_NE(web->row("Fullscreen"), nullptr);
    EXPECT_NE(menu->row("VSync"), nullptr);
    // Pins the node paths: renaming or moving a container on the way to these nodes breaks the
    // lookup.
    EXPECT_NE(menu->get_node("Panel/MainContent/Sidebar/TabList/TabHotkeys"), nullptr);
    EXPECT_NE(menu->get_node("Panel/MainContent/ContentArea/PageContainer/GraphicsPage/Content/FPSLimitRow/VBox/HBox/FPSLimitValue"),
              nullptr);
}

TEST_F(SettingsMenuTest, AnUnwritableSettingsFileIsToldOncePerRunAndTheValueStillHolds) {
    // The user folder lies under a plain file: nothing can be written there.
    std::ofstream(dir / "blocker") << "not a folder";
    // The path runs through a plain file, so the folder cannot be created and each save from here
    // on fails.
    engine::Paths::set_user_data_dir(dir / "blocker" / "user");
    menu->show_menu();
    check("Timestamps")->set_pressed(false);
    // A second failed save in the same run, which must not add a second toast.
    check("Bubbles")->set_pressed(false);
    step(0.1);
    EXPECT_EQ(toast->toast_count(), 1);
    // The value in memory changes although the write failed, so the choice works until the program
    // ends.
    EXPECT_FALSE(global->setting("chat", "bubbles").get<bool>()) << "in force for this run";
}

}  // namespace
