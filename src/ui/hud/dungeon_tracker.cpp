/*
 * Builds a small HUD window and keeps its labels in step with the dungeon store. The constructor
 * creates the nodes, and _ready() attaches the window contract and subscribes to the store. A
 * store signal leads to refresh(), which sets the texts and decides which rows show, then hands
 * over to tick() for the times; _process() repeats tick() while the window is visible. Both do
 * nothing without an active run. Button presses go the other way, to the store or, after
 * confirmation, to the server.
 */
#include "src/ui/hud/dungeon_tracker.h"

#include <string>
#include <vector>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/VBoxContainer.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/dungeon_state.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/overlays/dungeon_figures.h"

namespace game {

using engine::Label;
using engine::Value;

namespace {

// The labels ignore the mouse by default; one that needs a tooltip must have its filter changed by
// the caller, as _name does.
Label* outlined(engine::Control* parent, const char* name, const engine::Color& colour, int size) {
    auto* l = parent->add_new<Label>(name);
    l->add_theme_color_override("font_color", colour);
    l->add_theme_color_override("font_outline_color", DungeonTracker::OUTLINE_COLOR);
    l->add_theme_constant_override("outline_size", 2);
    l->add_theme_font_size_override("font_size", size);
    l->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    return l;
}

// The translated text has to contain a placeholder for the duration, which arrives already
// formatted.
std::string timed(const char* key, std::int64_t ms) {
    return engine::TextFormat::format(engine::tr(key), Value(DungeonState::format_duration(ms)));
}

}  // namespace

DungeonTracker::DungeonTracker() : engine::PanelContainer(NODE_NAME) {
    set_process(true);
    _build();
}

DungeonTracker::~DungeonTracker() = default;

void DungeonTracker::_build() {
    // The top right corner of the HUD layer, 20 px in from the right and 230 px down.
    set_anchor(engine::SIDE_LEFT, 1.0f, true);
    set_anchor(engine::SIDE_RIGHT, 1.0f, true);
    // Both side anchors sit on the parent's right edge, so offsets count leftward from it: -260 to
    // -20 gives the width of 240.
    set_offset(engine::SIDE_LEFT, -20.0f - WIDTH);
    set_offset(engine::SIDE_RIGHT, -20.0f);
    set_offset(engine::SIDE_TOP, 230.0f);
    set_custom_minimum_size({WIDTH, 0.0f});
    auto* column = add_new<engine::VBoxContainer>("Column");
    _title_bar = column->add_new<PanelTitleBar>("TitleBar");
    _body = column->add_new<engine::VBoxContainer>("Body");
    _body->add_theme_constant_override("separation", 3);
    _name = outlined(_body, "Name", NAME_COLOR, 14);
    _name->set_text_overrun_behavior(Label::OverrunBehavior::TRIM_ELLIPSIS);
    _name->set_clip_text(true);
    _name->set_mouse_filter(MouseFilter::PASS);  // for its tooltip
    _clock = outlined(_body, "Clock", TEXT_COLOR, 12);
    _time_left = outlined(_body, "TimeLeft", TEXT_COLOR, 12);
    _progress = outlined(_body, "Progress", TEXT_COLOR, 12);
    _return = outlined(_body, "Return", DONE_COLOR, 12);
    auto* buttons = _body->add_new<engine::HBoxContainer>("Buttons");
    buttons->add_theme_constant_override("separation", 6);
    _summary = buttons->add_new<engine::Button>("SummaryButton");
    _leave = buttons->add_new<engine::Button>("LeaveButton");
    for (engine::Button* b : {_summary, _leave}) {
        b->set_h_size_flags(SIZE_EXPAND_FILL);
        b->set_custom_minimum_size({0.0f, 24.0f});
        b->set_focus_mode(FocusMode::NONE);
        WindowSkin::style_button(b);
    }
    _summary->set_text(engine::tr("DUNGEON_SUMMARY"));
    _leave->set_text(engine::tr("DUNGEON_LEAVE"));
    _summary->pressed.connect(this, [this] {
        // The store is looked up again on the press if _ready() did not find one, and the press
        // does nothing if there is still none.
        if (DungeonState* store = _store ? _store : DungeonState::get()) store->reopen_summary();
    });
    _leave->pressed.connect(this, [this] { open_leave_confirmation(); });
    _confirm = add_new<engine::ConfirmationDialog>("LeaveConfirm");
    _confirm->set_title(engine::tr("DUNGEON_LEAVE"));
    _confirm->set_text(engine::tr("DUNGEON_LEAVE_CONFIRM"));
    _confirm->set_ok_button_text(engine::tr("DUNGEON_LEAVE"));
    _confirm->set_cancel_button_text(engine::tr("DUNGEON_CANCEL"));
    WindowSkin::style_dialog(_confirm);
    _confirm->hide();
    // The run ends on the server's word, not on sending.
    _confirm->confirmed.connect(this, [] {
        if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) (void)ws->send_dungeon_leave();
    });
    // These rows depend on the state of a run, so they stay hidden until refresh() has one to
    // judge by.
    for (engine::Control* c : {static_cast<engine::Control*>(_time_left), static_cast<engine::Control*>(_return),
                               static_cast<engine::Control*>(_summary)})
        c->hide();
}

// The contract needs the nodes made by _build() and must be attached before set_open() is used.
// The window starts closed and waits for the first state change.
void DungeonTracker::_ready() {
    DockableWindowContract::Parts parts;
    parts.window = this;
    parts.content = _body;
    parts.height_source = _title_bar;
    parts.title_bar = _title_bar;
    parts.starts_closed = true;
    _contract.attach(parts);
    _title_bar->set_title(engine::tr("DUNGEON_TRACKER_TITLE"));
    if (auto* close = _title_bar->get_node_as<engine::Button>("Bar/Row/CloseButton"))
        close->set_tooltip_text(engine::tr("WINDOW_CLOSE"));
    _title_bar->close_requested.connect(this, [this] { set_open(false); });
    // This is the only place that sets _store, so the store has to exist by now for the tracker to
    // follow a run. The check also keeps the signals from being connected twice.
    if (!_store) {
        _store = DungeonState::get();
        if (_store) {
            _store->state_changed.connect(this, [this] { _on_state_changed(); });
            _store->completed.connect(this, [this](const Value&) { refresh(); });
            _store->left.connect(this, [this] { _on_left(); });
        }
    }
}

// The window is expanded before it opens, so that it doesn't appear as a bare title bar. Closing
// first cancels a gesture in progress. The refresh comes last and brings up to date the times that
// stood still while the window was hidden.
bool DungeonTracker::set_open(bool open, bool instant) {
    if (open && _contract.is_collapsed()) _contract.set_collapsed(false);
    if (!open) _contract.collapse().cancel_gesture();
    _contract.set_open(open, instant);
    if (open) refresh();
    return true;
}

bool DungeonTracker::toggle() { return set_open(!is_visible()); }

// Each change refreshes the content, but only the first of a run opens the window. If the player
// closes it, later changes leave it closed.
void DungeonTracker::_on_state_changed() {
    refresh();
    if (_opened_for_run) return;
    _opened_for_run = true;
    set_open(true);
}

// Clearing the flag lets the next run open the window again. The dialog is hidden too, so that a
// question about a finished run can't still be confirmed.
void DungeonTracker::_on_left() {
    _opened_for_run = false;
    if (_confirm && _confirm->is_visible()) _confirm->hide();
    if (is_visible()) set_open(false, true);
}

void DungeonTracker::open_leave_confirmation() {
    if (_confirm) _confirm->popup_centered();
}

void DungeonTracker::refresh() {
    if (!_store || !_store->active) return;
    const Value& state = _store->state;
    const std::string name = DungeonFigures::translated(state, "name_key");
    _name->set_text(name);
    _name->set_tooltip_text(name);
    std::string progress;
    // The line break goes before each line except the first, so two lines give one break and an
    // empty list gives an empty text.
    for (const std::string& line : DungeonState::progress_lines(state)) progress += (progress.empty() ? "" : "\n") + line;
    _progress->set_text(progress);
    const bool limited = _store->has_time_limit();
    // Exactly one of the two time labels shows. This must be settled before tick() runs at the
    // end, since tick() uses the visibility of _time_left to decide whether to fill it.
    _time_left->set_visible(limited);
    _clock->set_visible(!limited);
    const bool done = _store->is_completed();
    _return->set_visible(done);
    // Completion alone is not enough: the button appears only once there is a summary to reopen.
    _summary->set_visible(done && !_store->summary.empty());
    tick();
}

void DungeonTracker::tick() {
    if (!_store || !_store->active) return;
    const bool done = _store->is_completed();
    _clock->set_text(timed(done ? "DUNGEON_TRACKER_RUN_TIME" : "DUNGEON_TRACKER_TIME", _store->elapsed_ms()));
    if (_time_left->is_visible()) {
        const std::int64_t left = _store->time_left_ms();
        _time_left->set_text(timed("DUNGEON_TRACKER_TIME_LEFT", left));
        // The comparison is strict, so exactly 60000 ms keeps the normal colour and 59999 turns
        // red. The colour is set on every tick, so it also changes back if the time left grows.
        _time_left->add_theme_color_override("font_color", left < HURRY_MS ? HURRY_COLOR : TEXT_COLOR);
    }
    if (done) _return->set_text(timed("DUNGEON_TRACKER_RETURN", _store->return_in_ms()));
}

// Skipping hidden frames leaves nothing stale on screen, because set_open() refreshes on opening.
void DungeonTracker::_process(double) {
    if (is_visible()) tick();
}

}  // namespace game
