/*
 * Runs the client side of a server-judged timing game as a small state machine fed by socket
 * messages. Start and update messages load the round and let the marker run, a strike or a timeout
 * sets _waiting and freezes it, and the next message decides what follows. A close message moves
 * the card into its exit, and _session_id returns to zero only when that exit ends. _process
 * advances the marker, the feedback text and the card's motion, each on its own timer. What
 * changes on the bar goes through _push_track, which sends the whole state at once.
 */
#include "src/ui/overlays/timing_minigame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputMap.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/TextEdit.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/ui/overlays/timing_track.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {
// False for anything but an object, so a malformed message reads as one with no keys.
bool has(const Value& data, std::string_view key) { return data.is_object() && val::has(data, key); }
}  // namespace

// The fonts must be loaded before _build_card, which dereferences _fonts. The card is built once
// and stays hidden until a session starts.
TimingMinigame::TimingMinigame() : engine::Control(std::string(NODE_NAME)) {
    set_anchors_preset(LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::IGNORE);
    set_z_index(DRAW_ORDER);
    _fonts = SystemNotice::fonts();
    _build_card();
    hide();
}

TimingMinigame::~TimingMinigame() = default;

void TimingMinigame::_enter_tree() {
    set_name(std::string(NODE_NAME));
    _connect_services();
}

void TimingMinigame::_ready() {
    set_process(true);
    set_process_input(true);
    _place_card();
}

// Called on every entry into the tree, but connects once. The flag is set only after the socket
// service is found, so an entry made too early leaves the next one free to try again.
void TimingMinigame::_connect_services() {
    if (_services_connected) return;
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    if (!ws) return;
    _services_connected = true;
    ws->minigame_started.connect(this, [this](const Value& data) { start_session(data); });
    ws->minigame_updated.connect(this, [this](const Value& data) { apply_update(data); });
    ws->minigame_closed.connect(this, [this](const Value& data) { close_session(data); });
    ws->connection_lost.connect(this, [this] { cancel_session(); });
    if (Global* global = Global::get()) global->hotkeys_changed.connect(this, [this] { _refresh_keycap(); });
}

// --- messages ---

void TimingMinigame::_read_round_data(const Value& data) {
    // A missing key keeps the value in force. The width is settled first because it bounds the
    // start: with a width of 0.16 the start may not pass 0.84, so a sent 0.95 becomes 0.84 and the
    // zone stays on the bar.
    _target_width = std::clamp(has(data, "target_width") ? val::get_float(data, "target_width") : _target_width, 0.02, 1.0);
    _target_start =
        std::clamp(has(data, "target_start") ? val::get_float(data, "target_start") : _target_start, 0.0, 1.0 - _target_width);
    // Works in whole milliseconds and returns seconds. A missing key turns the current value back
    // into milliseconds, so 1.5 s becomes 1500 and then 1.5 again, and passes the same limits as a
    // sent one.
    const auto milliseconds = [&data](std::string_view key, double in_force) {
        const std::int64_t ms = has(data, key) ? val::get_int(data, key) : std::llround(in_force * 1000.0);
        return static_cast<double>(std::clamp<std::int64_t>(ms, 0, MAX_ROUND_MS)) / 1000.0;
    };
    // The floor keeps the marker's speed finite. The timeout has no such floor, since zero there
    // means no timeout at all in _process.
    _travel_seconds = std::max(MIN_TRAVEL_SECONDS, milliseconds("travel_ms", _travel_seconds));
    _timeout_seconds = milliseconds("timeout_ms", _timeout_seconds);
}

// Begins a session, or replaces the one on show, and resets everything belonging to the last. Id 0
// is refused because it stands for "no session" throughout this class.
void TimingMinigame::start_session(const Value& data) {
    const std::int64_t session_id = val::get_int(data, "session_id");
    if (session_id == 0) return;
    // Sets this display apart from any exit begun earlier; _step_motion compares the numbers
    // before it hides the card.
    ++_display_generation;
    _session_id = session_id;
    _action_id = val::get_int(data, "action_id");
    _show_action(_action_id);
    _round = std::max<std::int64_t>(1, val::get_int(data, "round", 1));
    _hits = std::max<std::int64_t>(0, val::get_int(data, "hits", 0));
    _required_hits = std::clamp<std::int64_t>(val::get_int(data, "required_hits", 4), 1, MAX_REQUIRED_HITS);
    _read_round_data(data);
    // A session that arrives with all its hits already made starts as waiting and inactive: no
    // marker runs and no strike is taken.
    _waiting = _hits >= _required_hits;
    _active = !_waiting;
    _closing = false;
    _marker_pinned = false;
    _reset_marker();
    _refresh_keycap();
    _rebuild_pips();
    _refresh_progress();
    _stop_feedback_text();
    _set_feedback("", COLOR_MUTED);
    _play_entrance();
}

// Takes the judgement of a strike and the next round together. Updates are dropped once closing
// has begun, as they could make the card active again during its exit, and also when they name
// another session.
void TimingMinigame::apply_update(const Value& data) {
    if (_closing || (!_active && _session_id == 0)) return;
    if (val::get_int(data, "session_id") != _session_id) return;
    if (has(data, "hits")) _hits = std::max<std::int64_t>(0, val::get_int(data, "hits"));
    if (has(data, "required_hits"))
        _required_hits = std::clamp<std::int64_t>(val::get_int(data, "required_hits"), 1, MAX_REQUIRED_HITS);
    if (has(data, "round")) _round = std::max<std::int64_t>(1, val::get_int(data, "round"));
    _read_round_data(data);
    _marker_pinned = false;
    // This ends the wait that _strike or the timeout began. It clears only while hits are still
    // needed; with 4 of 4 the card stays inactive until the close message.
    _waiting = _hits >= _required_hits;
    _active = !_waiting;
    _reset_marker();
    _rebuild_pips();
    _refresh_progress();
    // Only a real boolean counts as a judgement, so an update without "hit" moves the round on and
    // leaves the feedback as it was.
    const Value& hit = val::get(data, "hit");
    if (hit.is_boolean()) _show_feedback(hit.get<bool>());
}

void TimingMinigame::close_session(const Value& data) {
    const std::int64_t session_id = val::get_int(data, "session_id");
    // An id of 0 on either side matches, which is how cancel_session closes whatever is open
    // without naming it.
    if (session_id != 0 && _session_id != 0 && session_id != _session_id) return;
    if (_session_id == 0 && !is_visible()) return;
    // Set before the refresh below, so that the track is pushed with its marker hidden.
    _active = false;
    _waiting = true;
    _closing = true;
    if (has(data, "hits")) _hits = std::max<std::int64_t>(0, val::get_int(data, "hits"));
    if (has(data, "required_hits"))
        _required_hits = std::clamp<std::int64_t>(val::get_int(data, "required_hits"), 1, MAX_REQUIRED_HITS);
    _refresh_progress();
    _light_pips();
    _push_track();
    // The result stays through the whole hold: a judged strike's fade stops here.
    _stop_feedback_text();
    // Anything but "completed", a missing result included, counts as a cancellation.
    const bool success = val::get_string(data, "result", "cancelled") == "completed";
    _set_feedback(engine::tr(success ? "MINIGAME_SUCCESS" : "MINIGAME_CANCELLED"), success ? COLOR_HIT : COLOR_MUTED);
    // A success is held for a moment to be read; a cancellation starts fading at once.
    _play_exit(success ? RESULT_HOLD_DURATION : 0.0);
}

void TimingMinigame::cancel_session() { close_session(Value{{"result", "cancelled"}}); }

// --- marker, strike ---

void TimingMinigame::_reset_marker() {
    _marker_time = 0.0;
    _marker_position = 0.0;
    _push_track();
}

// Stops _process from moving the marker, but not strikes: _strike sends the pinned position.
void TimingMinigame::pin_marker(double position) {
    _marker_pinned = true;
    _marker_position = std::clamp(position, 0.0, 1.0);
    _push_track();
}

// The flash, text and motion steps come before the early return because they must go on while the
// card waits or closes, when the marker stands still.
void TimingMinigame::_process(double delta) {
    if (_track) _track->fade_feedback(delta);
    _step_feedback_text(delta);
    _step_motion(delta);
    if (!_active || _waiting || _marker_pinned) return;
    _marker_time += delta;
    // Once waiting, _input refuses strikes too, so a timed-out round cannot be struck late.
    if (_timeout_seconds > 0.0 && _marker_time >= _timeout_seconds) {
        _waiting = true;  // the marker stays where it was; only the server moves the card on
        return;
    }
    // One crossing takes _travel_seconds and the phase runs over two, there and back. With 1 s of
    // travel, 0.25 s gives 0.25, while 1.25 s gives phase 1.25 and position 0.75 on the way back.
    const double phase = std::fmod(_marker_time / std::max(_travel_seconds, MIN_TRAVEL_SECONDS), 2.0);
    _marker_position = phase <= 1.0 ? phase : 2.0 - phase;
    _push_track();
}

// Checked before a strike is taken; otherwise the strike key typed into a text field, or offered
// as a new binding, would be spent on the minigame.
bool TimingMinigame::keyboard_captured_elsewhere() const {
    engine::SceneTree* tree = get_tree();
    const engine::Gui* gui = engine::Gui::find(tree);
    if (const engine::Control* focus = gui ? gui->get_focus_owner() : nullptr) {
        if (dynamic_cast<const engine::LineEdit*>(focus) || dynamic_cast<const engine::TextEdit*>(focus) ||
            dynamic_cast<const engine::SpinBox*>(focus))
            return true;
    }
    if (!tree) return false;
    // The hotbar waiting for a key, or either settings window (the HUD's or the pause menu's).
    if (const auto* hud = dynamic_cast<const HUD*>(tree->get_first_node_in_group("hud")))
        return !hud->hotbar()._hotkey_listening_action.empty() || hud->_is_settings_listening_for_key();
    return false;
}

// Each early return leaves the event unhandled for others. Key repeats are ignored, so holding the
// key down cannot strike again in the next round.
void TimingMinigame::_input(engine::InputEvent& event) {
    if (!_active || _waiting) return;
    const auto* key = dynamic_cast<const engine::InputEventKey*>(&event);
    if (key && key->echo) return;
    if (keyboard_captured_elsewhere()) return;
    if (!engine::InputMap::get().event_is_action_pressed(event, INPUT_ACTION)) return;
    _strike();
    event.set_handled();
}

void TimingMinigame::_strike() {
    if (_session_id == 0) return;
    // Set before sending, so a second press cannot strike the same round. _active stays true,
    // which keeps the marker visible where it was struck.
    _waiting = true;
    bool sent = true;
    if (_strike_sender) {
        _strike_sender(_session_id, _round, _marker_position);
    } else {
        WebSocketServiceNew* ws = WebSocketServiceNew::get();
        sent = ws && ws->send_minigame_hit(_session_id, _round, _marker_position);
    }
    // A strike that was not sent will get no answer to end the wait, so the card closes as
    // cancelled.
    if (!sent) cancel_session();
}

// --- progress and feedback ---

double TimingMinigame::get_displayed_progress() const {
    // 3 hits of 4 give 0.75, and hits beyond the requirement still give 1.
    return std::clamp(static_cast<double>(_hits) / static_cast<double>(std::max<std::int64_t>(1, _required_hits)), 0.0, 1.0);
}

// Both edges count as inside: a start of 0.35 and a width of 0.16 accept 0.35 to 0.51. _strike
// does not consult this.
bool TimingMinigame::is_marker_in_target() const {
    return _marker_position >= _target_start && _marker_position <= _target_start + _target_width;
}

void TimingMinigame::_refresh_progress() {
    if (_progress) _progress->set_text(engine::TextFormat::format(engine::tr("MINIGAME_PROGRESS"), Value::array({_hits, _required_hits})));
    _light_pips();
    _push_track();
}

void TimingMinigame::_push_track() {
    if (!_track) return;
    TimingTrack::State state;
    state.target_start = _target_start;
    state.target_width = _target_width;
    state.marker_position = _marker_position;
    state.completed_ratio = get_displayed_progress();
    state.marker_visible = _active;
    _track->set_state(state);
}

void TimingMinigame::_show_feedback(bool hit) {
    const engine::Color color = hit ? COLOR_HIT : COLOR_MISS;
    _set_feedback(engine::tr(hit ? "MINIGAME_HIT" : "MINIGAME_MISS"), color);
    if (_track) _track->flash(color);
    // Zero starts the hold afresh, even if an earlier judgement was still fading.
    _feedback_text_time = 0.0;
}

void TimingMinigame::_stop_feedback_text() { _feedback_text_time = -1.0; }

void TimingMinigame::_set_feedback(const std::string& text, const engine::Color& color) {
    _feedback_color = color;
    if (!_feedback) return;
    _feedback->set_text(text);
    _feedback->add_theme_color_override("font_color", color);
    // Full opacity has to be restored here, since a finished fade leaves the label at zero and new
    // text would not be seen.
    _feedback->set_modulate(engine::Color{1, 1, 1, 1});
}

void TimingMinigame::_step_feedback_text(double delta) {
    if (_feedback_text_time < 0.0 || !_feedback) return;
    _feedback_text_time += delta;
    const double fading = _feedback_text_time - FEEDBACK_TEXT_HOLD;
    if (fading <= 0.0) return;
    const double t = std::min(1.0, fading / FEEDBACK_TEXT_FADE);
    _feedback->set_modulate(engine::Color{1, 1, 1, static_cast<float>(1.0 - t)});
    if (t >= 1.0) _stop_feedback_text();
}

std::string TimingMinigame::progress_text() const { return _progress ? _progress->get_text() : ""; }

// A faded label keeps its string, so the opacity decides whether there is text to report.
std::string TimingMinigame::feedback_text() const {
    return _feedback && _feedback->get_modulate().a > 0.0f ? _feedback->get_text() : "";
}

// --- entrance and exit ---

void TimingMinigame::_set_card_look(float opacity, float scale) {
    if (!_card) return;
    // Taken from the current size each time, so the card scales about its centre even after layout
    // has changed it.
    _card->set_pivot_offset(_card->get_size() * 0.5f);
    _card->set_modulate(engine::Color{1, 1, 1, opacity});
    _card->set_scale({scale, scale});
}

void TimingMinigame::_play_entrance() {
    show();
    if (_card) _card->show();
    _place_card();
    _motion = Motion::ENTER;
    _motion_time = 0.0;
    _set_card_look(0.0f, 0.97f);
}

// Records the generation this exit belongs to; a later start_session raises the counter past it.
void TimingMinigame::_play_exit(double hold) {
    ++_display_generation;
    _exit_generation = _display_generation;
    _motion = Motion::HOLD;
    _motion_time = 0.0;
    _hold_left = hold;
    _set_card_look(1.0f, 1.0f);
    if (hold <= 0.0) _motion = Motion::EXIT;
}

void TimingMinigame::_step_motion(double delta) {
    switch (_motion) {
        case Motion::NONE:
            return;
        case Motion::ENTER: {
            _motion_time += delta;
            const double t = std::min(1.0, _motion_time / ENTER_DURATION);
            // Fast at first, then settling: halfway through, eased is 0.75, giving opacity 0.75
            // and scale 0.9925.
            const double eased = 1.0 - (1.0 - t) * (1.0 - t);
            _set_card_look(static_cast<float>(eased), static_cast<float>(0.97 + 0.03 * eased));
            if (t >= 1.0) _motion = Motion::NONE;
            return;
        }
        // The frame that uses up the hold only switches to EXIT; the fade begins with the next
        // one.
        case Motion::HOLD:
            _hold_left -= delta;
            if (_hold_left > 0.0) return;
            _motion = Motion::EXIT;
            _motion_time = 0.0;
            return;
        case Motion::EXIT: {
            _motion_time += delta;
            const double t = std::min(1.0, _motion_time / EXIT_DURATION);
            // Slow at first, then quicker: halfway through, eased is 0.25, giving opacity 0.75 and
            // scale 0.995.
            const double eased = t * t;
            _set_card_look(static_cast<float>(1.0 - eased), static_cast<float>(1.0 - 0.02 * eased));
            if (t < 1.0) return;
            _motion = Motion::NONE;
            // A session started during the exit keeps the card and its id.
            if (_display_generation != _exit_generation) return;
            hide();
            // The hidden card gets its normal look back, and clearing the id makes later updates
            // fall out at the first check of apply_update.
            _set_card_look(1.0f, 1.0f);
            _session_id = 0;
            return;
        }
    }
}

}  // namespace game
