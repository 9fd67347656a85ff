/*
 * Cuts running time into frames, each lasting from one recorder tick to the next, and folds them
 * into running figures. While recording, the map's observer slot books work by kind, a child node
 * stamps the end of processing and two viewport signals stamp the drawing. The next tick gathers
 * bookings and stamps into one sample, hands it to add_frame and empties the bookings for the
 * frame just begun. start() wipes the earlier recording; after stop() the figures stay readable
 * until the next start() or clear().
 */
#include "src/systems/perf_recorder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "src/entities/local_player.h"
#include "src/map/game_map.h"

namespace game {

// The booking function installed in the map's observer slot; its type and owner tell
// stop() whether the slot still holds this recorder's own.
struct PerfRecorder::Observer {
    // A plain pointer, so the slot must be emptied before the recorder goes; stop() does that and
    // runs from both the destructor and _exit_tree.
    PerfRecorder* self;
    void operator()(std::string_view kind, std::int64_t usec, bool nested) const { self->_book(kind, usec, nested); }
};

namespace {

std::int64_t now_usec() { return static_cast<std::int64_t>(engine::Clock::ticks_usec()); }

// Keeps one entry per kind, in the order first booked: 300 and then 200 usec of the same kind
// leave a single entry of 500.
void add_booking(PerfFrameSample::Bookings& bookings, std::string_view kind, std::int64_t usec) {
    for (auto& [name, spent] : bookings) {
        if (name == kind) {
            spent += usec;
            return;
        }
    }
    bookings.emplace_back(std::string(kind), usec);
}

}  // namespace

ProcessEnd::ProcessEnd(std::int64_t* mark) : engine::Node("ProcessEnd"), _mark(mark) {
    // The largest priority value puts this tick after the other nodes' work, while the recorder's
    // INT_MIN puts its own first, so the stamp closes the span the recorder opened.
    set_process_priority(INT_MAX);
    set_process_mode(ProcessMode::ALWAYS);
    set_process(false);
}

void ProcessEnd::_process(double /*delta*/) { *_mark = now_usec(); }

PerfRecorder::PerfRecorder() : engine::Node("PerfRecorder") {
    set_process_priority(INT_MIN);
    set_process_mode(ProcessMode::ALWAYS);
    set_process(false);
    _probe = add_new<ProcessEnd>(&_process_end);
}

PerfRecorder::~PerfRecorder() { stop(); }

void PerfRecorder::_exit_tree() { stop(); }

// Leaves _recording alone, so in mid-recording the next tick merely sets a new baseline, _previous
// being -1. The process and draw stamps need no reset: split_frame passes over a stamp that is not
// later than the frame's start.
void PerfRecorder::clear() {
    for (auto& s : _series) s.clear();
    _buckets = {};
    _slow = _unfocused = 0;
    _costs.clear();
    _nested.clear();
    _totals.clear();
    _worst.clear();
    _backlog_max = 0;
    _episode_start = -1;
    _hole_frames = _episodes = 0;
    _longest_episode = 0;
    _waiting.clear();
    _waits.clear();
    _start = _previous = -1;
}

void PerfRecorder::start() {
    if (_recording) return;
    clear();
    _recording = true;
    GameMap::frame_cost_observer = Observer{this};
    if (engine::SceneTree* tree = get_tree()) {
        if (auto* root = dynamic_cast<engine::Viewport*>(tree->get_root())) {
            _pre_draw = root->frame_pre_draw.connect(this, [this] { _draw_start = now_usec(); });
            _post_draw = root->frame_post_draw.connect(this, [this] { _draw_end = now_usec(); });
        }
    }
    set_process(true);
    _probe->set_process(true);
}

void PerfRecorder::stop() {
    if (!_recording) return;
    _recording = false;
    set_process(false);
    _probe->set_process(false);
    if (engine::SceneTree* tree = get_tree()) {
        if (auto* root = dynamic_cast<engine::Viewport*>(tree->get_root())) {
            root->frame_pre_draw.disconnect(_pre_draw);
            root->frame_post_draw.disconnect(_post_draw);
        }
    }
    _pre_draw = _post_draw = 0;
    const Observer* held = GameMap::frame_cost_observer.target<Observer>();
    if (held && held->self == this) GameMap::frame_cost_observer = nullptr;
    // A run of holes still open ends at the last recorded frame, as no later sample will close it.
    if (_episode_start >= 0) _close_episode(_previous);
}

void PerfRecorder::_book(std::string_view kind, std::int64_t usec, bool nested) {
    add_booking(nested ? _nested : _costs, kind, usec);
}

void PerfRecorder::_process(double /*delta*/) {
    if (_recording) _step(now_usec());
}

void PerfRecorder::_step(std::int64_t now) {
    // The first tick has nothing to measure from: it sets the baseline and drops whatever was
    // booked before it.
    if (_previous < 0) {
        _start = _previous = now;
        _costs.clear();
        _nested.clear();
        return;
    }
    // _sample measures from _previous and copies the bookings, so it has to run before either is
    // reset.
    PerfFrameSample sample = _sample(now);
    add_frame(sample);
    _previous = now;
    _costs.clear();
    _nested.clear();
    // Booked after the clearing, the recorder's own time counts toward the frame that began at
    // now, where it was spent.
    _book(OWN_COST, now_usec() - now, false);
}

PerfFrameSample PerfRecorder::_sample(std::int64_t now) const {
    PerfFrameSample s;
    using S = PerfFrameSample;
    s.at_usec = now;
    s.series[S::MS] = static_cast<double>(now - _previous) / 1000.0;
    const PerfSplit split = split_frame(_previous, _process_end, _draw_start, _draw_end, now);
    s.series[S::PROCESS_MS] = split.process_ms;
    s.series[S::IDLE_MS] = split.idle_ms;
    s.series[S::DRAW_MS] = split.draw_ms;
    s.series[S::OTHER_MS] = split.other_ms;
    if (engine::SceneTree* tree = get_tree()) {
        s.series[S::NODES] = static_cast<double>(tree->get_node_count());
        if (auto* root = dynamic_cast<engine::Viewport*>(tree->get_root())) {
            const engine::RenderStats& stats = root->get_render_stats();
            s.series[S::RENDER_CPU_MS] = stats.cpu_usec / 1000.0;
            s.series[S::RENDER_GPU_MS] = std::max(0.0, stats.gpu_usec) / 1000.0;
            s.series[S::DRAW_CALLS] = static_cast<double>(stats.draw_calls);
            s.series[S::OBJECTS] = static_cast<double>(stats.objects);
            s.series[S::PRIMITIVES] = static_cast<double>(stats.primitives);
        }
    }
    s.costs = _costs;
    s.nested = _nested;
    // With the map or the player gone, holes stays empty, which _track_holes takes as nothing
    // missing.
    if (GameMap* map = game_map.get()) {
        s.backlog = map->streaming_backlog();
        if (LocalPlayer* player = local_player.get()) {
            const engine::Vector2i cell = player->get_current_grid();
            s.cell = std::to_string(cell.x) + "," + std::to_string(cell.y) + "," + std::to_string(player->current_z);
            s.holes = map->unbuilt_chunks_in(map->view_rect(), player->current_z);
        }
    }
    return s;
}

void PerfRecorder::add_frame(const PerfFrameSample& sample) {
    for (std::size_t i = 0; i < _series.size(); ++i) _series[i].push_back(static_cast<float>(sample.series[i]));
    const double ms = sample.ms();
    // Picks the first limit not exceeded: 16.7 ms falls in bucket 0, 40 ms in 2, and above 100 ms
    // in 4, the slot past the last limit.
    std::size_t bucket = 0;
    while (bucket < BUCKETS.size() && ms > BUCKETS[bucket]) ++bucket;
    ++_buckets[bucket];
    const bool slow = ms > GameMap::SLOW_FRAME_MS;
    if (slow) ++_slow;
    if (!sample.focused) ++_unfocused;
    auto total = [this, slow](const std::string& kind, std::int64_t usec, bool nested) {
        auto it = std::find_if(_totals.begin(), _totals.end(), [&](const auto& t) { return t.first == kind; });
        if (it == _totals.end()) {
            _totals.emplace_back(kind, Total{0, 0, 0, nested});
            it = std::prev(_totals.end());
        }
        it->second.all += usec;
        if (slow) it->second.slow += usec;
        it->second.worst = std::max(it->second.worst, usec);
    };
    for (const auto& [kind, usec] : sample.costs) total(kind, usec, false);
    for (const auto& [kind, usec] : sample.nested) total(kind, usec, true);
    _backlog_max = std::max(_backlog_max, sample.backlog.value_or(0));
    _track_holes(sample.at_usec, sample.holes);
    // _worst runs from slowest to fastest, so a full list is entered only by beating back(). With
    // 50 and 40 ms kept, a 45 ms frame goes between them.
    if (static_cast<int>(_worst.size()) < WORST_FRAMES || ms > _worst.back().ms()) {
        // After every kept frame at least as slow: ties keep the earlier frame first.
        auto at = std::find_if(_worst.begin(), _worst.end(), [ms](const PerfFrameSample& w) { return w.ms() < ms; });
        _worst.insert(at, sample);
        if (static_cast<int>(_worst.size()) > WORST_FRAMES) _worst.pop_back();
    }
}

void PerfRecorder::_track_holes(std::int64_t at, const std::vector<std::string>& holes) {
    // try_emplace keeps the time a chunk was first missed. Its wait ends when the key drops out of
    // the list: missed at 1,000,000 usec and gone at 1,250,000 makes 250 ms.
    for (const std::string& key : holes) _waiting.try_emplace(key, at);
    for (auto it = _waiting.begin(); it != _waiting.end();) {
        if (std::find(holes.begin(), holes.end(), it->first) == holes.end()) {
            _waits.push_back(static_cast<float>(static_cast<double>(at - it->second) / 1000.0));
            it = _waiting.erase(it);
        } else {
            ++it;
        }
    }
    if (holes.empty()) {
        if (_episode_start >= 0) _close_episode(at);
        return;
    }
    ++_hole_frames;
    // Consecutive frames with holes form one episode, even if the missing chunks change meanwhile.
    if (_episode_start < 0) {
        _episode_start = at;
        ++_episodes;
    }
}

void PerfRecorder::_close_episode(std::int64_t at) {
    _longest_episode = std::max(_longest_episode, at - _episode_start);
    _episode_start = -1;
}

double PerfRecorder::elapsed_seconds() const {
    return _previous < 0 || _start < 0 ? 0.0 : static_cast<double>(_previous - _start) / 1'000'000.0;
}

PerfStats PerfRecorder::stats(std::vector<float> values) {
    PerfStats out;
    if (values.empty()) return out;
    std::sort(values.begin(), values.end());
    // Percentile positions are rounded down: with 20 values last is 19, so p50 reads index 9, p95
    // and p99 both read 18, and max reads 19.
    const std::size_t last = values.size() - 1;
    out.p50 = values[last / 2];
    out.p95 = values[static_cast<std::size_t>(static_cast<double>(last) * 0.95)];
    out.p99 = values[static_cast<std::size_t>(static_cast<double>(last) * 0.99)];
    out.max = values[last];
    double sum = 0.0;
    for (float v : values) sum += v;
    out.mean = sum / static_cast<double>(values.size());
    return out;
}

PerfSplit PerfRecorder::split_frame(std::int64_t start, std::int64_t process_end, std::int64_t draw_start,
                                    std::int64_t draw_end, std::int64_t next) {
    std::array<std::int64_t, 3> marks = {process_end, draw_start, draw_end};
    std::int64_t last = start;
    // A stamp that is missing, stale or out of order collapses onto the one before it, so the four
    // parts still add up to the whole frame. Stamps 4000, 9000 and 12000 in a frame from 0 to
    // 16000 give 4, 5, 3 and 4 ms; without draw stamps they give 4, 0, 0 and 12.
    for (std::int64_t& mark : marks) {
        if (mark > last && mark <= next) last = mark;
        else mark = last;
    }
    return {static_cast<double>(marks[0] - start) / 1000.0, static_cast<double>(marks[1] - marks[0]) / 1000.0,
            static_cast<double>(marks[2] - marks[1]) / 1000.0, static_cast<double>(next - marks[2]) / 1000.0};
}

PerfSummary PerfRecorder::summary() const {
    PerfSummary out;
    const std::vector<float>& ms = _series[PerfFrameSample::MS];
    double sum = 0.0;
    for (float v : ms) sum += v;
    // Sums the frame times instead of reading the clock, so frames passed straight to add_frame
    // count too. Four frames of 16 ms and one of 36 make 0.1 s and 50 fps.
    out.seconds = sum / 1000.0;
    out.frames = static_cast<int>(ms.size());
    out.fps = out.seconds > 0.0 ? out.frames / out.seconds : 0.0;
    const PerfStats st = stats(ms);
    out.p50 = st.p50;
    out.p95 = st.p95;
    out.p99 = st.p99;
    out.max = st.max;
    out.over_33 = _buckets[2] + _buckets[3] + _buckets[4];
    out.over_50 = _buckets[3] + _buckets[4];
    out.hole_episodes = _episodes;
    out.hole_longest_ms = static_cast<double>(_longest_episode) / 1000.0;
    return out;
}

}  // namespace game
