/*
 * Builds the death view hidden, then drives it with two flags: timer_active lets _process count
 * respawn_timer down, and is_animating marks a death that is shown and not yet answered.
 * show_death sets both; request_respawn and cancel_death clear both, while wait_for_respawn clears
 * only is_animating, so the countdown outlives the hidden screen. The town button and the end of
 * the countdown meet in request_respawn, which reports the choice by signal and leaves the respawn
 * itself to its listeners.
 */
#include "src/ui/overlays/death_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/ui/components/retro_game_theme.h"
#include "src/ui/components/window_skin.h"

namespace game {

using engine::Color;
using engine::Control;

DeathScreen::DeathScreen() : Control("DeathScreen") {
    set_anchors_preset(LayoutPreset::FULL_RECT, true);
    set_mouse_filter(MouseFilter::IGNORE);
    set_theme(RetroGameTheme::get());
    auto* background = add_new<engine::ColorRect>("Background");
    background->set_color(Color{0.0f, 0.0f, 0.0f, 0.45f});
    background->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    background->set_mouse_filter(MouseFilter::IGNORE);
    background->hide();

    auto* dead = add_new<engine::Label>("DeadLabel", engine::tr("DEATH_LABEL"));
    dead->set_anchor(engine::SIDE_LEFT, 0.0f, true);
    dead->set_anchor(engine::SIDE_RIGHT, 1.0f, true);
    dead->set_offset(engine::SIDE_LEFT, 0.0f);
    dead->set_offset(engine::SIDE_RIGHT, 0.0f);
    dead->set_position({0.0f, DEAD_LABEL_Y});
    dead->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    dead->add_theme_font_size_override("font_size", 40);
    dead->add_theme_color_override("font_color", Color{0.86f, 0.18f, 0.14f});
    dead->add_theme_constant_override("outline_size", 3);
    dead->add_theme_color_override("font_outline_color", Color{0.05f, 0.02f, 0.02f});
    dead->set_mouse_filter(MouseFilter::IGNORE);
    // Transparent until show_death sets the alpha to 1.
    dead->set_modulate(Color{1, 1, 1, 0});
    _dead_label = dead;

    auto* window = add_new<engine::PanelContainer>("Window");
    WindowSkin::solid(window);
    window->set_anchors_preset(LayoutPreset::CENTER, true);
    // Offsets from the centre anchor: 260 wide and evenly placed, 100 high from 20 above the
    // middle to 80 below it.
    window->set_offset(engine::SIDE_LEFT, -130.0f);
    window->set_offset(engine::SIDE_RIGHT, 130.0f);
    window->set_offset(engine::SIDE_TOP, -20.0f);
    window->set_offset(engine::SIDE_BOTTOM, 80.0f);
    window->set_h_grow_direction(GrowDirection::BOTH);
    auto* column = window->add_new<engine::VBoxContainer>("Buttons");
    column->add_theme_constant_override("separation", 8);
    auto* town = column->add_new<engine::Button>("BtnTown", engine::tr("DEATH_BTN_TOWN"));
    auto* wait = column->add_new<engine::Button>("BtnHere");
    for (engine::Button* button : {town, wait}) {
        WindowSkin::style_button(button);
        button->set_custom_minimum_size({220.0f, 32.0f});
    }
    town->pressed.connect(this, [this] { request_respawn(TOWN); });
    wait->pressed.connect(this, [this] { wait_for_respawn(); });
    window->hide();
    _window = window;
    _town = town;
    _wait = wait;
    hide();
    set_process(true);
}

void DeathScreen::_ready() {
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) { _on_language_changed(); });
}

void DeathScreen::show_death(int seconds_left) {
    if (is_animating) return;
    is_animating = true;
    show();
    if (Control* window = _window.get()) {
        window->set_scale({1.0f, 1.0f});
        window->show();
    }
    // Zero is a real countdown, not a missing one: the next _process ends it at once. Only a
    // negative value takes the default.
    respawn_timer = seconds_left >= 0 ? static_cast<double>(seconds_left) : DEFAULT_RESPAWN_WAIT;
    timer_active = true;
    if (engine::Label* dead = _dead_label.get()) {
        dead->set_modulate(Color{1, 1, 1, 1});
        dead->set_position({dead->get_position().x, DEAD_LABEL_Y});
    }
    _write_wait_text(static_cast<int>(std::max(0.0, std::trunc(respawn_timer))));
}

void DeathScreen::_process(double delta) {
    if (!timer_active) return;
    respawn_timer -= delta;
    // Cut to whole seconds, so 59.98 reads 59 and the last second reads 0 before the timer ends.
    const int seconds = static_cast<int>(std::max(0.0, std::trunc(respawn_timer)));
    _write_wait_text(seconds);
    shown_seconds = seconds;
    countdown_changed.emit(seconds);
    if (respawn_timer <= 0.0) {
        timer_active = false;
        request_respawn(TOWN);
    }
}

void DeathScreen::request_respawn(const std::string& option) {
    // Stopped before the signals go out, so the countdown cannot ask a second time after the
    // button was used.
    timer_active = false;
    shown_seconds = 0;
    countdown_changed.emit(0);
    respawn_requested.emit(option);
    hide();
    is_animating = false;
}

void DeathScreen::wait_for_respawn() {
    // timer_active stays set, so _process keeps counting and still asks for the town respawn at 0.
    hide();
    is_animating = false;
}

void DeathScreen::cancel_death() {
    // With nothing shown and nothing counting, the call has no effect and emits no signal.
    if (!timer_active && !is_animating && !is_visible()) return;
    // Read before the flag is cleared: listeners get the closing 0 only if a countdown was
    // running, including one left running by the wait button.
    const bool counting = timer_active;
    timer_active = false;
    is_animating = false;
    hide();
    if (counting) {
        shown_seconds = 0;
        countdown_changed.emit(0);
    }
}

void DeathScreen::_write_wait_text(int seconds) {
    if (engine::Button* wait = _wait.get())
        wait->set_text(engine::TextFormat::format(engine::tr("DEATH_BTN_WAIT_COUNTDOWN"), seconds));
}

void DeathScreen::_on_language_changed() {
    if (engine::Label* dead = _dead_label.get()) dead->set_text(engine::tr("DEATH_LABEL"));
    if (engine::Button* town = _town.get()) town->set_text(engine::tr("DEATH_BTN_TOWN"));
    // The wait text holds a number, so it is formatted again from the current timer.
    _write_wait_text(std::max(0, static_cast<int>(std::trunc(respawn_timer))));
}

}  // namespace game
