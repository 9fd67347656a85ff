// The frame-cost tally shared by every caller: bookings reach the one observer, and
// while the debug categories "map" or "frames" are on they also add up per frame so
// that slow frames and the five-second summary can say where the time went.

#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/platform/WindowControl.h"
#include "engine/render/Viewport.h"
#include "src/map/debug_text.h"
#include "src/map/game_map.h"
#include "src/core/global.h"
#include "src/core/log.h"

namespace game {

// Receives every booking; its last argument is true for a detail and false for a cost that may
// enter the tally.
GameMap::FrameCostObserver GameMap::frame_cost_observer;

namespace {

struct Summary {
    // Negative means the window has not begun; the first summary call sets the start.
    double start_s = -1.0;
    int frames = 0;
    double total_ms = 0.0;
    double worst_ms = 0.0;
    int slow = 0;
    std::int64_t tracked_us = 0;
    std::string worst_breakdown;
    std::size_t worst_nodes = 0;
    bool worst_focused = true;
    double worst_script_ms = 0.0;
    std::uint64_t worst_draws = 0;
    int unfocused = 0;
};

// Class-level state of the tally: one per process, main thread only.
struct FrameCostState {
    std::vector<std::pair<std::string, std::int64_t>> tally;  // in booking order
    std::int64_t frame = -1;
    // Last frame that a flush has handled, so that one frame gets at most one slow-frame line.
    std::int64_t reported = -1;
    double delta_ms = 0.0;
    Summary summary;
};

FrameCostState& state() {
    static FrameCostState s;
    return s;
}

std::int64_t process_frame() {
    const engine::SceneTree* tree = engine::SceneTree::current();
    return tree ? static_cast<std::int64_t>(tree->get_frame()) : 0;
}

std::string breakdown(const std::vector<std::pair<std::string, std::int64_t>>& tally, const char* empty) {
    if (tally.empty()) return empty;
    std::string out;
    for (const auto& [kind, us] : tally) {
        if (!out.empty()) out += ", ";
        out += kind + debug_text(" %.1f", static_cast<double>(us) / 1000.0);
    }
    return out;
}

std::uint64_t draw_calls() {
    const engine::SceneTree* tree = engine::SceneTree::current();
    const auto* view = tree ? dynamic_cast<const engine::Viewport*>(tree->get_root_view()) : nullptr;
    return view ? view->get_render_stats().draw_calls : 0;
}

// Without a global or a window the game counts as focused, so the summary does not report lost
// focus there.
bool window_focused() {
    const Global* global = Global::get();
    return !global || !global->window() || global->window()->has_focus();
}

void report(std::string_view category, std::string_view event, const std::string& text) {
    if (Log* log = Log::get()) log->debug(category, event, {{"report", text}});
}

}  // namespace

// Details go to the observer alone and never enter the tally, so they add nothing to the frame
// totals.
void GameMap::note_frame_detail(std::string_view kind, std::int64_t spent_us) {
    if (frame_cost_observer) frame_cost_observer(kind, spent_us, true);
}

// The observer is called before the category check and so hears of costs even when logging is off.
// The tally itself grows only while "map" or "frames" is on.
void GameMap::note_frame_cost(std::string_view kind, std::int64_t spent_us) {
    if (frame_cost_observer) frame_cost_observer(kind, spent_us, false);
    const Log* log = Log::get();
    if (!log || (!log->on("map") && !log->on("frames"))) return;
    FrameCostState& s = state();
    const std::int64_t frame = process_frame();
    // The first booking of a new frame flushes what the previous frame left, so the tally never
    // mixes two frames.
    if (frame != s.frame) {
        flush_frame_cost();
        s.frame = frame;
    }
    // Repeated bookings of a kind are summed into its first entry: 300 us and then 200 us show as
    // one entry of 500 us, in the place of the first. The search is linear over the kinds booked
    // in the frame.
    for (auto& [booked, us] : s.tally)
        if (booked == kind) {
            us += spent_us;
            return;
        }
    s.tally.emplace_back(std::string(kind), spent_us);
}

// Adds the tally to the summary, writes a line if the frame was costly, and empties the tally on
// every path so that no time is counted twice.
void GameMap::flush_frame_cost() {
    FrameCostState& s = state();
    std::int64_t total = 0;
    for (const auto& [kind, us] : s.tally) total += us;
    // Done before the repeat check below: a second flush in the same frame writes no line, but its
    // time still reaches the summary.
    s.summary.tracked_us += total;
    const bool slow = s.delta_ms >= SLOW_FRAME_MS;
    const std::int64_t frame = process_frame();
    if (s.reported == frame) {
        s.tally.clear();
        return;
    }
    s.reported = frame;
    const Log* log = Log::get();
    // Either much tracked work or a long frame triggers the line; a long frame without bookings is
    // reported with "nothing" as its breakdown.
    if (log && log->on("map") && (total >= FRAME_REPORT_US || slow)) {
        const engine::SceneTree* tree = engine::SceneTree::current();
        report(
            "map", "frame_slow",
            debug_text("[Frame] %.1f ms total | chunk work %.1f ms (%s) | script %.1f, physics %.1f, draw calls %llu, "
                       "objects %zu",
                       s.delta_ms, static_cast<double>(total) / 1000.0, breakdown(s.tally, "nothing").c_str(),
                       tree ? tree->get_last_process_usec() / 1000.0 : 0.0,
                       tree ? tree->get_last_physics_usec() / 1000.0 : 0.0,
                       static_cast<unsigned long long>(draw_calls()), tree ? tree->get_node_count() : std::size_t{0}));
    }
    s.tally.clear();
}

// Kept for the next flush, which compares it with SLOW_FRAME_MS and prints it as the frame's
// total.
void GameMap::_note_frame_delta(double ms) { state().delta_ms = ms; }

// Drops the tally, the stored delta and the running summary window; the observer lives outside
// this state and stays set.
void GameMap::reset_frame_costs() { state() = FrameCostState{}; }

// Collects one frame into the window and, once the window is long enough, writes two lines and
// begins the next.
void GameMap::_note_frame_summary(double delta) {
    const Log* log = Log::get();
    if (!log || !log->on("frames")) return;
    Summary& w = state().summary;
    const double now = static_cast<double>(engine::Clock::ticks_msec()) / 1000.0;
    if (w.start_s < 0.0) w.start_s = now;
    const double ms = delta * 1000.0;
    const bool focused = window_focused();
    ++w.frames;
    w.total_ms += ms;
    if (!focused) ++w.unfocused;
    if (ms > w.worst_ms) {
        w.worst_ms = ms;
        // Reads the tally as it stands at this call, so the bookings must not have been flushed
        // yet if they are to be named. It is stored as text because the tally is cleared later.
        w.worst_breakdown = breakdown(state().tally, "nothing measured");
        const engine::SceneTree* tree = get_tree();
        w.worst_nodes = tree ? tree->get_node_count() : 0;
        w.worst_focused = focused;
        w.worst_script_ms = tree ? tree->get_last_process_usec() / 1000.0 : 0.0;
        w.worst_draws = draw_calls();
    }
    if (ms >= SLOW_FRAME_MS) ++w.slow;
    const double seconds = now - w.start_s;
    // The window closes on the first frame at or past the limit, so it can run slightly long; the
    // rates below therefore divide by the measured seconds.
    if (seconds < FRAME_SUMMARY_SECONDS) return;
    const double tracked_ms = static_cast<double>(w.tracked_us) / 1000.0;
    // With 300 frames adding up to 5000 ms in 5 s, this gives an average of 16.7 ms and 60 fps;
    // 500 ms of tracked work would be 10%. The lower bounds keep the divisions away from zero.
    report("frames", "frame_summary",
           debug_text("[Frames] %.0fs: %d frames, avg %.1f ms (%.0f fps), worst %.1f ms, over %d ms: %d | tracked work "
                      "%.1f ms (%.1f%%) | worst frame: %s, %zu nodes",
                      seconds, w.frames, w.total_ms / std::max(w.frames, 1), w.frames / std::max(seconds, 0.001),
                      w.worst_ms, static_cast<int>(SLOW_FRAME_MS), w.slow, tracked_ms,
                      100.0 * tracked_ms / std::max(w.total_ms, 0.001), w.worst_breakdown.c_str(), w.worst_nodes));
    // The last pair sets the summed frame times against the elapsed clock time, which shows how
    // much of the window the frames account for.
    report(
        "frames", "frame_summary_worst",
        debug_text("[Frames]    worst frame: %s, script %.1f ms, %llu draw calls | focused in %d of %d frames | %.1f s "
                   "of %.0f s in frames",
                   w.worst_focused ? "focused" : "UNFOCUSED", w.worst_script_ms,
                   static_cast<unsigned long long>(w.worst_draws), w.frames - w.unfocused, w.frames,
                   w.total_ms / 1000.0, seconds));
    w = Summary{};
    // The next window starts where this one ended, so no time falls between two summaries.
    w.start_s = now;
}

}  // namespace game
