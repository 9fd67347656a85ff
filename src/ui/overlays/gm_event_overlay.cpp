/*
 * Turns three kinds of server message into HUD output: a state fills and shows the tracker, an
 * announcement fades large text in and out, and a refusal becomes a toast. The last state is kept,
 * and the tracker is redrawn from it when time, language or the stop button changes something. The
 * countdown and the stop confirmation are deadlines on the monotonic clock, 0 meaning none, which
 * the per-frame step watches. The buttons just send a command; the wave and counts shown change
 * when the next state arrives.
 */
#include "src/ui/overlays/gm_event_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Tween.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/hud/top_hud_layout.h"
#include "src/ui/toast.h"

namespace game {

using engine::Value;
namespace val = engine::val;
namespace layout = top_hud_layout;

namespace {

// The parent owns the label and the caller keeps a plain pointer to it. Ignoring the mouse leaves
// clicks to whatever lies beneath the text.
engine::Label* line(engine::Control& parent, const char* name, const engine::Color& color, int size) {
    auto* label = parent.add_new<engine::Label>(name);
    label->add_theme_color_override("font_color", color);
    label->add_theme_font_size_override("font_size", size);
    label->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    return label;
}

// Server text for a plain label: one line's worth, control characters blanked.
std::string outside(const Value& record, std::string_view key) { return gm_text::shown(val::get_string(record, key)); }

std::string fill(std::string_view key, const Value& args) { return engine::TextFormat::format(engine::tr(key), args); }

// Whole seconds until the monsters come, cut to 0..MAX_STARTS_IN: 12.7 gives 12, -3 gives 0 and
// 100000 gives 86400. NaN has to be turned away first, because clamp would pass it on and casting
// it to an integer is undefined.
std::int64_t starts_in_of(const Value& record) {
    const double raw = val::get_float(record, "starts_in", 0.0);
    if (!std::isfinite(raw)) return 0;
    return static_cast<std::int64_t>(std::clamp(raw, 0.0, static_cast<double>(GMEventOverlay::MAX_STARTS_IN)));
}

// Bounds a count from a message so that an absurd number cannot stretch the line it is put into.
std::int64_t small_int(const Value& record, std::string_view key) {
    return std::clamp<std::int64_t>(val::get_int(record, key), -1'000'000, 1'000'000);
}

}  // namespace

// The whole node tree is built here and not in _ready, so the handlers and getters have valid
// pointers from the start. Both parts begin hidden: a running state shows the tracker, an
// announcement shows the text.
GMEventOverlay::GMEventOverlay() : engine::Control("GMEventOverlay") {
    set_mouse_filter(MouseFilter::IGNORE);
    _announce = add_new<engine::VBoxContainer>("Announcement");
    _announce->set_mouse_filter(MouseFilter::IGNORE);
    _head = line(*_announce, "Head", GOLD, 14);
    _text = line(*_announce, "Text", TEXT_WHITE, 30);
    _text->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    _sub = line(*_announce, "Sub", GOLD_HI, 13);
    for (engine::Label* label : {_head, _text, _sub}) {
        label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
        label->add_theme_constant_override("outline_size", 6);
        label->add_theme_color_override("font_outline_color", engine::Color{0, 0, 0, 1});
    }
    _announce->set_visible(false);

    _tracker = add_new<engine::PanelContainer>("Tracker");
    auto style = std::make_shared<engine::StyleBoxFlat>();
    style->set_bg_color(PANEL_BG);
    style->set_border_color(PANEL_BORDER);
    style->set_border_width_all(2);
    style->set_corner_radius_all(4);
    style->set_content_margin_all(8.0f);
    _tracker->add_theme_stylebox_override("panel", style);
    auto* column = _tracker->add_new<engine::VBoxContainer>("Column");
    _title = line(*column, "Title", GOLD_HI, 12);
    _status = line(*column, "Status", MUTED, 11);
    _staff_row = column->add_new<engine::HBoxContainer>("StaffRow");
    _next = _staff_row->add_new<engine::Button>("NextButton");
    _stop = _staff_row->add_new<engine::Button>("StopButton");
    for (engine::Button* button : {_next, _stop}) button->add_theme_font_size_override("font_size", 11);
    _next->pressed.connect(this, [this] { press_next(); });
    _stop->pressed.connect(this, [this] { press_stop(); });
    _tracker->set_visible(false);
}

// The reason becomes part of a translation key only if it is listed in KNOWN_REASONS. Any other
// string, the empty one included, gives the generic key, so a new server code needs an entry in
// the list as well as a text.
std::string GMEventOverlay::error_key(std::string_view reason) {
    const bool known = std::find(KNOWN_REASONS.begin(), KNOWN_REASONS.end(), reason) != KNOWN_REASONS.end();
    return known ? "GM_EVENT_ERR_" + gm_text::upper(reason) : std::string("GM_EVENT_ERR_GENERIC");
}

// Any other phase, or none at all, counts as not running, which is what hides the tracker in
// on_state.
bool GMEventOverlay::is_running() const {
    const std::string phase = val::get_string(_state, "phase");
    return phase == "countdown" || phase == "fight";
}

// An injected sender takes the place of the socket service entirely. Without either the result is
// false and nothing is sent.
bool GMEventOverlay::_command(const std::string& command) {
    if (_send) return _send(command, Value::object());
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    return ws && ws->send_gm_command(command);
}

void GMEventOverlay::on_state(const Value& state) {
    // A message that is not an object empties the state, so is_running turns false and the tracker
    // disappears.
    _state = state.is_object() ? state : Value::object();
    const std::int64_t starts_in = starts_in_of(_state);
    // The remaining time is fixed as a moment on the local clock, so the countdown runs on between
    // messages: 10 seconds received at tick 5000 ends at tick 15000. A state without a wait clears
    // the old deadline.
    _countdown_end = starts_in > 0 ? engine::Clock::ticks_msec() + static_cast<std::uint64_t>(starts_in) * 1000u : 0;
    // Visibility and text come before _place, which skips a hidden tracker and sizes a visible one
    // from its current text.
    _tracker->set_visible(is_running());
    refresh_tracker();
    if (_tracker->is_visible()) _place();
}

void GMEventOverlay::refresh_tracker() {
    _title->set_text("⚑ " + outside(_state, "name"));
    const Value wave_args = Value::array({small_int(_state, "wave"), small_int(_state, "waves")});
    std::string detail;
    if (val::get_string(_state, "phase") == "countdown") {
        const std::uint64_t now = engine::Clock::ticks_msec();
        // Both ticks are unsigned, so subtracting past the deadline would wrap to a huge number;
        // the comparison holds it at 0.
        const std::uint64_t left_ms = _countdown_end > now ? _countdown_end - now : 0;
        // Rounds up so that 0 appears only once the deadline is reached: 2001 ms left shows 3, 1
        // ms shows 1.
        const auto seconds = static_cast<std::int64_t>((left_ms + 999) / 1000);
        detail = fill("GM_EVENT_MONSTERS_IN", Value::array({seconds}));
    } else {
        detail = fill("GM_EVENT_LEFT", Value::array({small_int(_state, "alive"), small_int(_state, "total")}));
    }
    _status->set_text(fill("GM_EVENT_WAVE_OF", wave_args) + " · " + detail);
    const Global* global = Global::get();
    // Asked again on every redraw, so the buttons follow a change of the game master flag at the
    // next refresh.
    _staff_row->set_visible(global && global->is_gm);
    _next->set_text(engine::tr("GM_EVENT_NEXT_WAVE"));
    _stop->set_text(engine::tr(stop_armed() ? "GM_EVENT_STOP_CONFIRM" : "GM_EVENT_STOP"));
}

void GMEventOverlay::press_next() { _command("event_next_wave"); }

// The first press arms the button for STOP_CONFIRM_SEC and changes its caption; a second one while
// it is armed sends the command. _process disarms it when the time runs out.
void GMEventOverlay::press_stop() {
    if (!stop_armed()) {
        _stop_armed_until = engine::Clock::ticks_msec() + static_cast<std::uint64_t>(STOP_CONFIRM_SEC * 1000.0);
        refresh_tracker();
        return;
    }
    // Disarmed before the redraw below, so the caption returns to the plain stop text and another
    // stop takes two presses again.
    _stop_armed_until = 0;
    _command("event_stop");
    refresh_tracker();
}

// A wave shows its number above its text, or above the event's name if it has no text. An end
// falls back to the translated victory line, while a stop has a fixed text and no sub line. A kind
// not listed here shows nothing and leaves a current announcement alone.
void GMEventOverlay::on_announce(const Value& announce) {
    const std::string kind = val::get_string(announce, "kind");
    const std::string name = outside(announce, "name");
    const std::string text = outside(announce, "text");
    if (kind == "wave") {
        const std::int64_t starts_in = starts_in_of(announce);
        _show_announcement(fill("GM_EVENT_WAVE_OF", Value::array({small_int(announce, "wave"), small_int(announce, "waves")})),
                           text.empty() ? name : text,
                           starts_in > 0 ? fill("GM_EVENT_MONSTERS_IN", Value::array({starts_in}))
                                         : engine::tr("GM_EVENT_MONSTERS_NOW"));
    } else if (kind == "end") {
        _show_announcement(name, text.empty() ? engine::tr("GM_EVENT_WON") : text, engine::tr("GM_EVENT_ENDED"));
    } else if (kind == "stopped") {
        _show_announcement(name, engine::tr("GM_EVENT_STOPPED"), "");
    }
}

void GMEventOverlay::_show_announcement(const std::string& head, const std::string& text, const std::string& sub) {
    // The previous fade must end first: its remaining steps would go on changing the alpha and
    // would hide the box in the middle of the new text.
    if (_fade) _fade->kill();
    _fade.reset();
    ++_announcements;
    _head->set_text(head);
    _text->set_text(text);
    _sub->set_text(sub);
    _sub->set_visible(!sub.empty());
    // Starts invisible because the first tween step fades up from 0; the box must still be visible
    // as a node for _place to lay it out.
    _announce->set_modulate({1.0f, 1.0f, 1.0f, 0.0f});
    _announce->set_visible(true);
    _place();
    if (!is_inside_tree()) return;
    // The tween's callbacks hold this reference and test it before use, so a step that runs after
    // the box is gone does nothing.
    const engine::ObjectRef<engine::VBoxContainer> box(_announce);
    auto alpha = [box](float a) {
        if (box) box->set_modulate({1.0f, 1.0f, 1.0f, a});
    };
    // Fade in, hold, fade out, then hide: 0.35 + 5.0 + 0.35, or 5.7 seconds in all.
    _fade = engine::Tween::create(this);
    _fade->tween_method<float>(alpha, 0.0f, 1.0f, FADE);
    _fade->tween_interval(ANNOUNCE_HOLD);
    _fade->tween_method<float>(alpha, 1.0f, 0.0f, FADE);
    _fade->tween_callback([box] {
        if (box) box->set_visible(false);
    });
}

// Success needs no message of its own here; a refusal is translated through error_key, so the raw
// reason is never shown.
void GMEventOverlay::on_result(const Value& result) {
    if (val::get_bool(result, "ok")) return;
    if (Toast* toast = Toast::get()) toast->error(engine::tr(error_key(val::get_string(result, "reason"))));
}

void GMEventOverlay::_place() {
    if (_tracker->is_visible()) {
        // Setting the minimum size anew lets the panel shrink as well as grow when its text
        // changes length.
        _tracker->set_size(_tracker->get_combined_minimum_size());
        _tracker->set_position({layout::SIDE_MARGIN, layout::below_utilities(this)});
    }
    if (_announce->is_visible()) {
        const engine::Vector2 size = get_size();
        // The full width gives the centred, wrapping text its room. The top edge is rounded to a
        // whole pixel: a height of 1080 gives 237.6, so 238.
        _announce->set_size({size.x, 0.0f});
        _announce->set_position({0.0f, std::round(size.y * ANNOUNCE_TOP)});
    }
}

void GMEventOverlay::_ready() {
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) {
        ws->gm_event_state.connect(this, [this](const Value& s) { on_state(s); });
        ws->gm_event_announce.connect(this, [this](const Value& a) { on_announce(a); });
        ws->gm_event_result.connect(this, [this](const Value& r) { on_result(r); });
    }
    // Translated text is stored in the labels as plain strings, so a new language needs a redraw
    // of the tracker.
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) { refresh_tracker(); });
    set_process(true);
}

void GMEventOverlay::_process(double /*delta*/) {
    if (!_tracker->is_visible()) return;
    // Placed on each frame while visible, since the bottom of the utilities above it and the
    // text's size can change without a state message.
    _place();
    if (_stop_armed_until != 0 && engine::Clock::ticks_msec() >= _stop_armed_until) {
        _stop_armed_until = 0;
        // This redraw brings back the plain stop caption and updates the countdown too, so the
        // other branch is not needed in the same frame.
        refresh_tracker();
    } else if (_countdown_end != 0) {
        // The deadline is not cleared when it passes: in the countdown phase the tracker reads 0
        // until the next state arrives.
        refresh_tracker();
    }
}

}  // namespace game
