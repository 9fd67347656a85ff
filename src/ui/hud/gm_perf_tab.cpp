/*
 * Drives a frame recording from the staff window and mirrors it in a small bar placed under
 * another parent. start() hands the recorder its map and player, starts it and builds the bar;
 * stop(), reached from the tab's button or the bar's, ends the recording and drops the bar. tick()
 * counts frames and redraws the live line at intervals, while the summary and the copied report
 * are read from the recorder. The tab holds the bar through a reference that can turn null, so
 * each use checks it first.
 */
#include "src/ui/hud/gm_perf_tab.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Value.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/platform/Clipboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/StyleBoxFlat.h"
#include "src/core/global.h"
#include "src/entities/local_player.h"
#include "src/map/game_map.h"
#include "src/systems/perf_recorder.h"
#include "src/ui/game_root_links.h"
#include "src/ui/hud/top_hud_layout.h"

namespace game {

using engine::Value;

namespace {

const engine::Color BAR_FILL{0.1f, 0.1f, 0.1f, 0.85f};
const engine::Color BAR_BORDER{0.85f, 0.2f, 0.2f, 0.9f};
const engine::Color FAILED{0.9f, 0.3f, 0.3f, 1.0f};

// Translates the key first and fills the placeholders afterwards, so the order and types of args
// have to suit the template in every language.
std::string fmt(const char* key, Value args) { return engine::TextFormat::format(engine::tr(key), args); }

}  // namespace

// The stop button gets neither text nor handler here; GmPerfTab::start() supplies both once the
// bar is in the tree.
PerfRecordingBar::PerfRecordingBar() : engine::PanelContainer("PerfRecordingBar") {
    auto style = std::make_shared<engine::StyleBoxFlat>();
    style->set_bg_color(BAR_FILL);
    style->set_border_color(BAR_BORDER);
    style->set_border_width_all(1);
    style->set_corner_radius_all(4);
    style->set_content_margin_all(6.0f);
    add_theme_stylebox_override("panel", style);
    auto* row = add_new<engine::HBoxContainer>("Row");
    row->add_theme_constant_override("separation", 10);
    _live = row->add_new<engine::Label>("LiveLabel");
    _live->set_h_size_flags(SIZE_EXPAND_FILL);
    _live->set_mouse_filter(MouseFilter::PASS);  // a press on the text drags the bar
    _stop = row->add_new<engine::Button>("StopButton");
    // Without focus the button reacts to the mouse but does not hold the keyboard while the bar is
    // up.
    _stop->set_focus_mode(FocusMode::NONE);
}

// Runs once for each new bar, so a position the user dragged it to lasts until that recording
// stops.
void PerfRecordingBar::place() {
    top_hud_layout::center(this, WIDTH, top_hud_layout::below_utilities(this));
}

// A left press starts a drag and its release ends it; other buttons return without being accepted.
// While dragging, the bar moves by each motion's relative step, so it keeps its offset to the
// pointer.
void PerfRecordingBar::_gui_input(engine::InputEvent& event) {
    if (auto* button = dynamic_cast<engine::InputEventMouseButton*>(&event)) {
        if (button->button != engine::MouseButton::LEFT) return;
        _dragging = button->pressed;
        accept_event();
    } else if (auto* motion = dynamic_cast<engine::InputEventMouseMotion*>(&event); motion && _dragging) {
        set_position(get_position() + motion->relative);
        accept_event();
    }
}

// The recorder must not be null: apply_texts() at the end already asks it for its state through
// _refresh_summary().
GmPerfTab::GmPerfTab(PerfRecorder* recorder, std::function<engine::Node*()> bar_parent)
    : engine::VBoxContainer("PerfSection"), _recorder(recorder), _bar_parent(std::move(bar_parent)) {
    _hint = add_new<engine::Label>("HintLabel");
    _hint->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    auto* row = add_new<engine::HBoxContainer>("ButtonRow");
    _start = row->add_new<engine::Button>("StartButton");
    _stop = row->add_new<engine::Button>("StopButton");
    _summary = add_new<engine::Label>("SummaryLabel");
    _copy = add_new<engine::Button>("CopyButton");
    _result = add_new<engine::Label>("ResultLabel");
    _stop->set_disabled(true);
    _copy->set_disabled(true);
    _start->pressed.connect(this, [this] { start(); });
    _stop->pressed.connect(this, [this] { stop(); });
    _copy->pressed.connect(this, [this] { copy(); });
    apply_texts();
}

// The bar hangs under a different parent and would outlive this tab, with a stop button that calls
// back into it, so it is removed here.
GmPerfTab::~GmPerfTab() { _remove_bar(); }

void GmPerfTab::apply_texts() {
    _hint->set_text(engine::tr("GM_PERF_HINT"));
    _start->set_text(engine::tr("GM_PERF_START"));
    _stop->set_text(engine::tr("GM_PERF_STOP"));
    _copy->set_text(engine::tr("GM_PERF_COPY"));
    _refresh_summary();
    if (PerfRecordingBar* bar = _bar.get()) {
        bar->stop_button()->set_text(engine::tr("GM_PERF_STOP"));
        // Redraws the live line in the new language if an update is due; otherwise the next due
        // tick does it.
        tick(engine::Clock::ticks_msec());
    }
}

// Returns silently for anyone who is not staff and while a recording is running, so a second press
// cannot restart it.
void GmPerfTab::start() {
    const Global* global = Global::get();
    if (!global || !global->is_gm || _recorder->recording()) return;
    const GameRootLinks* root = GameRootLinks::of_tree(get_tree());
    // Both links are set before the recorder starts and may be null when the tree has no game
    // root.
    _recorder->game_map = root ? root->game_map() : nullptr;
    _recorder->local_player = root ? root->local_player() : nullptr;
    _recorder->start();
    _start->set_disabled(true);
    _copy->set_disabled(true);
    _stop->set_disabled(false);
    _result->set_text("");
    if (!_bar.get()) {
        // With no parent for the bar the recording still runs; the live line is then skipped and
        // the tab's own stop button ends it.
        if (engine::Node* parent = _bar_parent ? _bar_parent() : nullptr) {
            auto* bar = static_cast<PerfRecordingBar*>(parent->add_child(std::make_unique<PerfRecordingBar>()));
            bar->stop_button()->set_text(engine::tr("GM_PERF_STOP"));
            bar->stop_button()->pressed.connect(this, [this] { stop(); });
            bar->place();
            _bar = bar;
            // Zeroing both times lets the tick below draw at once. With no earlier update to
            // measure from it shows 0 frames per second, and it also clears the frames counted
            // before the bar existed.
            _next_live = _last_live = 0;
            _fps = 0.0;
            tick(engine::Clock::ticks_msec());
        }
    }
    _refresh_summary();
}

void GmPerfTab::stop() {
    _recorder->stop();
    _start->set_disabled(false);
    _stop->set_disabled(true);
    // An empty recording has nothing to report, so copying needs at least one frame.
    _copy->set_disabled(_recorder->frame_count() < 1);
    _remove_bar();
    _refresh_summary();
}

// Success is judged by reading the clipboard back, and a tree without a Gui counts as a failure.
// The comparison uses the capped text, so a report cut to the clipboard's limit still counts as
// copied.
void GmPerfTab::copy() {
    const std::string text = _recorder->report(_recorder->describe_machine());
    engine::Gui* gui = engine::Gui::of_tree(get_tree());
    bool accepted = false;
    if (gui) {
        gui->get_clipboard().set_text(text);
        // A clipboard that refused the text reads back something else.
        accepted = gui->get_clipboard().get_text() == engine::Clipboard::capped(text);
    }
    _result->set_text(engine::tr(accepted ? "GM_PERF_COPIED" : "GM_PERF_COPY_FAILED"));
    if (accepted) _result->remove_theme_color_override("font_color");
    else _result->add_theme_color_override("font_color", FAILED);
}

// Every call counts as one frame, even when nothing is redrawn. With 15 calls in 250 ms the rate
// is 15 * 1000 / 250 = 60.
void GmPerfTab::tick(std::uint64_t now_msec) {
    ++_ticks;
    if (!_bar.get() || now_msec < _next_live) return;
    // Both conditions matter: the first update has no start time, and a clock that has not
    // advanced would divide by zero or wrap the unsigned difference.
    if (_last_live > 0 && now_msec > _last_live)
        _fps = static_cast<double>(_ticks) * 1000.0 / static_cast<double>(now_msec - _last_live);
    _ticks = 0;
    _last_live = now_msec;
    // Counted from now and not from the missed due time, so a long stall is followed by one update
    // instead of a burst.
    _next_live = now_msec + PERF_LIVE_INTERVAL_MS;
    update_live(now_msec);
}

void GmPerfTab::update_live(std::uint64_t /*now_msec*/) {
    PerfRecordingBar* bar = _bar.get();
    if (!bar) return;
    const int seconds = static_cast<int>(_recorder->elapsed_seconds());
    // The template receives elapsed time, frame rate, slow frames and worst frame in milliseconds,
    // in this order.
    bar->live_label()->set_text(fmt("GM_PERF_LIVE", Value::array({elapsed_text(seconds),
                                                                   static_cast<std::int64_t>(std::lround(_fps)),
                                                                   _recorder->slow_frames(),
                                                                   engine::TextFormat::format("%.0f", Value::array({_recorder->worst_frame_ms()}))})));
}

// Minutes are not carried into hours: 125 gives 2:05 and 3725 gives 62:05.
std::string GmPerfTab::elapsed_text(int seconds) {
    return engine::TextFormat::format("%d:%02d", Value::array({seconds / 60, seconds % 60}));
}

void GmPerfTab::_refresh_summary() {
    // Checked before the frame count, so a running recording shows its own text however many
    // frames it already holds.
    if (_recorder->recording()) {
        _summary->set_text(engine::tr("GM_PERF_RECORDING"));
        return;
    }
    if (_recorder->frame_count() == 0) {
        _summary->set_text(engine::tr("GM_PERF_EMPTY"));
        return;
    }
    const PerfSummary s = _recorder->summary();
    auto f1 = [](double v) { return engine::TextFormat::format("%.1f", Value::array({v})); };
    _summary->set_text(
        fmt("GM_PERF_SUMMARY_FRAMES", Value::array({f1(s.seconds), s.frames, static_cast<std::int64_t>(std::lround(s.fps))})) + "\n" +
        fmt("GM_PERF_SUMMARY_TIMES", Value::array({f1(s.p50), f1(s.p95), f1(s.p99), f1(s.max)})) + "\n" +
        fmt("GM_PERF_SUMMARY_SLOW", Value::array({s.over_33, s.over_50})) + "\n" +
        fmt("GM_PERF_SUMMARY_HOLES", Value::array({s.hole_episodes, engine::TextFormat::format("%.0f", Value::array({s.hole_longest_ms}))})));
}

// Deletion is queued because stop() can be running inside the bar's own button signal. Clearing
// the reference at once lets a start() in the same frame build a new bar.
void GmPerfTab::_remove_bar() {
    if (PerfRecordingBar* bar = _bar.get()) bar->queue_free();
    _bar = nullptr;
}

}  // namespace game
