// The settings window's values: every control set from the store without
// firing its handler, every change saved through Global, the volume writes
// held back until the sliders rest, and the effects the window triggers itself.
#include "src/ui/overlays/settings_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/core/Timer.h"
#include "engine/i18n/TextFormat.h"
#include "engine/render/CanvasItem.h"
#include "engine/ui/CheckButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/Range.h"
#include "src/ui/game_root_links.h"
#include "src/map/scene_lights.h"
#include "src/core/global.h"
#include "src/ui/components/docking_grid_overlay.h"
#include "src/world/debug_grid.h"

namespace game {

using engine::Value;
using settings_rows::Display;
using settings_rows::Effect;
using settings_rows::Kind;
using settings_rows::Row;
using settings_rows::Save;

namespace {

// Reads a stored number for a slider; a missing value or one of another type gives the fallback,
// so the caller needs no check of its own.
double stored_real(const Global& global, const Row& row, double fallback) {
    const Value value = global.setting(row.section, row.key);
    return value.is_number() ? value.get<double>() : fallback;
}

// Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3. std::lround has no
// defined result for NaN or infinity, so those become 0 first.
int whole(double value) { return std::isfinite(value) ? static_cast<int>(std::lround(value)) : 0; }

}  // namespace

// Both the refresh and the slider handler build their labels here, so a loaded value and a dragged
// one read the same. NONE gives an empty text.
std::string SettingsMenu::value_text(Display display, double shown) {
    const int n = whole(shown);
    switch (display) {
        case Display::SCALE_PERCENT:
            // The slider holds a step, not a factor: step 1 stands for 1.5 and reads "150%".
            return engine::TextFormat::format("%d%%", whole(Global::ui_scale_from_step(shown) * 100.0));
        case Display::PERCENT: return engine::TextFormat::format("%d%%", std::clamp(n, 0, 100));
        case Display::PIXELS: return engine::TextFormat::format("%d px", n);
        case Display::FPS: return engine::TextFormat::format("%d FPS", n);
        case Display::PLAIN: return std::to_string(n);
        case Display::NONE: break;
    }
    return {};
}

// Fills switches and sliders from the store through the no-signal setters. With the ordinary
// setters each refresh would run _on_switch or _on_slider and save the value just read. CHOICE
// rows are passed over here.
void SettingsMenu::_refresh_controls() {
    const Global* global = Global::get();
    if (!global) return;
    for (const Row& row : settings_rows::all()) {
        engine::Control* control = row_control(row.name);
        if (!control) continue;  // a row this build leaves out
        if (row.kind == Kind::SWITCH) {
            const Value value = global->setting(row.section, row.key);
            // Anything but a stored boolean shows as off, even the number 1. The cast is
            // unchecked: a SWITCH row's control has to be a CheckButton, as a SLIDER row's has to
            // be a Range.
            static_cast<engine::CheckButton*>(control)->set_pressed_no_signal(value.is_boolean() && value.get<bool>());
            continue;
        }
        if (row.kind != Kind::SLIDER) continue;
        double shown = 0.0;
        switch (row.display) {
            // The store keeps the factor and the slider the step, so this is the reverse of the
            // conversion in _on_slider. Without a stored number the factor is 1.0.
            case Display::SCALE_PERCENT: shown = Global::ui_scale_to_step(stored_real(*global, row, 1.0)); break;
            // A stored 40 shows as 16 and a missing size as the row's minimum. The limits 8 and 16
            // also stand in the table and in _on_slider, so the three change together.
            case Display::PIXELS: shown = std::clamp(whole(stored_real(*global, row, row.min)), 8, 16); break;
            // Volumes are stored as fractions. Rounding matters because 0.29 * 100.0 falls just
            // below 29 in floating point and plain truncation would show 28.
            case Display::PERCENT: shown = whole(global->audio_setting(row.key) * 100.0); break;
            default: shown = whole(stored_real(*global, row, row.min)); break;
        }
        static_cast<engine::Range*>(control)->set_value_no_signal(shown);
        // The silent setter does not reach _on_slider, which otherwise writes the label, so the
        // label is set by hand.
        if (engine::Label* text = row_value(row.name)) text->set_text(value_text(row.display, shown));
    }
}

// Saves first and applies the effect second, so whatever the effect reaches can already read the
// new setting.
void SettingsMenu::_on_switch(const Row& row, bool on) {
    Global* global = Global::get();
    if (!global) return;
    switch (row.save) {
        case Save::GENERAL: global->save_general_setting(row.key, on); break;
        case Save::GRAPHICS: global->save_graphics_setting(row.key, on); break;
        case Save::CHAT: global->save_chat_setting(row.key, on); break;
        case Save::TEST: global->save_test_setting(row.key, on); break;
        // Only this save is told the row's section; the other operations get just the key.
        case Save::PLAIN: global->save_setting(row.section, row.key, on); break;
        // AUDIO and LANGUAGE are not switch saves; such a row leaves before its effect as well.
        default: return;
    }
    _apply_effect(row, on);
}

// Handles a slider move in one of three ways: volumes are applied and saved later, scales are
// turned from step to factor, and the rest are saved as whole numbers. The label follows the
// slider even when there is no Global.
void SettingsMenu::_on_slider(const Row& row, double value) {
    Global* global = Global::get();
    engine::Label* text = row_value(row.name);
    if (row.display == Display::PERCENT) {
        const double percent = std::clamp(static_cast<double>(whole(value)), 0.0, 100.0);
        if (text) text->set_text(value_text(row.display, percent));
        if (!global) return;
        // Heard at once; written only once the sliders have rested.
        global->apply_audio_setting(row.key, value / 100.0);
        // Keyed by setting, so a long drag leaves just its latest value and several volumes share
        // one write. Moving master to 37 leaves 0.37 under "master".
        _pending_audio[std::string(row.key)] = std::clamp(value / 100.0, 0.0, 1.0);
        // Each move starts the delay again, which holds the write back while a slider is still
        // moving.
        if (engine::Timer* timer = _debounce.get()) timer->start(AUDIO_SAVE_DELAY_SEC);
        return;
    }
    if (row.display == Display::SCALE_PERCENT) {
        // Snaps to the steps 0, 1 and 2: a value of 1.4 becomes step 1, and the factor 1.5 is what
        // gets saved.
        const double step = std::clamp(static_cast<double>(whole(value)), 0.0, 2.0);
        const double factor = Global::ui_scale_from_step(step);
        if (text) text->set_text(value_text(row.display, step));
        if (!global) return;
        global->save_general_setting(row.key, factor);
        _apply_effect(row, factor);
        return;
    }
    int shown = whole(value);
    if (row.display == Display::PIXELS) shown = std::clamp(shown, 8, 16);
    if (text) text->set_text(value_text(row.display, shown));
    if (!global) return;
    // Rows that come this far are only stored. _apply_effect is not called after this switch, so
    // an effect given to such a row would also need a call here.
    switch (row.save) {
        case Save::GENERAL: global->save_general_setting(row.key, shown); break;
        case Save::GRAPHICS: global->save_graphics_setting(row.key, shown); break;
        case Save::CHAT: global->save_chat_setting(row.key, shown); break;
        default: break;
    }
}

// The item index alone picks the language, so the option list must keep Polish first; any other
// index means English.
void SettingsMenu::_on_language(int item) {
    if (Global* global = Global::get()) global->change_language(item == 0 ? "pl" : "en");
}

void SettingsMenu::_flush_audio() {
    // Stopping the timer first keeps it from firing again for values written now.
    if (engine::Timer* timer = _debounce.get()) timer->stop();
    if (_pending_audio.empty()) return;
    // The batch is moved out and the member made an empty object again before the save, so a
    // volume changed from then on starts a new batch.
    Value values = std::move(_pending_audio);
    _pending_audio = Value::object();
    if (Global* global = Global::get()) global->persist_audio_settings(values);
}

// Runs what a row does beyond its save. Outside the scene tree nothing happens, and a value that
// is not a boolean counts as off for the switch effects.
void SettingsMenu::_apply_effect(const Row& row, const Value& value) {
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    const bool on = value.is_boolean() && value.get<bool>();
    GameRootLinks* game = GameRootLinks::of_tree(tree);
    switch (row.effect) {
        case Effect::UI_SCALE:
            if (Global* global = Global::get()) global->apply_ui_scale(value.is_number() ? value.get<double>() : 1.0);
            break;
        case Effect::SHADOWS:
            if (game) game->toggle_shadows(on);
            break;
        case Effect::LIGHTS: scene_lights::apply(tree->get_root(), on); break;
        case Effect::DEBUG_GRID:
            // The game root switches the grid when there is one; otherwise the grid node is looked
            // up by its group and shown or hidden directly. A missing node gives a null cast and
            // no action.
            if (game) {
                game->toggle_debug_grid(on);
            } else if (auto* grid = dynamic_cast<engine::CanvasItem*>(tree->get_first_node_in_group(DebugGrid::GROUP))) {
                grid->set_visible(on);
            }
            break;
        case Effect::PANEL_GRID:
            if (auto* grid = dynamic_cast<DockingGridOverlay*>(tree->get_first_node_in_group(DockingGridOverlay::GROUP)))
                grid->set_grid_visible(on);
            break;
        // No monster draws an aggro range and the HUD keeps no packet-loss display: the
        // switches only store their value until something shows it.
        case Effect::AGGRO_RANGE:
        case Effect::PACKET_LOSS:
        case Effect::NONE: break;
    }
}

}  // namespace game
