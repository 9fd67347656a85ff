#pragma once
// Records how long each frame takes and where the time goes, for as long as a game master
// lets it run: the frame cut into process/idle/draw/other, the renderer's counters, the
// map's booked work per kind, the slowest frames whole, and the chunks that belong on
// screen but are not built yet ("holes"). Condenses it into a summary and a plain-text
// report for developers (fixed English labels: it goes to the clipboard).
//   PerfRecorder (step at the lowest priority) / ProcessEnd (at the highest)

#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"

namespace game {

class GameMap;
class LocalPlayer;

// One recorded frame. Missing values are zeros; `backlog` only with a map, `cell` and
// `holes` only with a map and a character.
struct PerfFrameSample {
    enum Series { MS, PROCESS_MS, IDLE_MS, DRAW_MS, OTHER_MS, RENDER_CPU_MS, RENDER_GPU_MS,
                  DRAW_CALLS, OBJECTS, PRIMITIVES, NODES, SERIES_COUNT };
    using Bookings = std::vector<std::pair<std::string, std::int64_t>>;  // in first-booked order

    std::int64_t at_usec = 0;
    std::array<double, SERIES_COUNT> series{};
    bool focused = true;
    Bookings costs;
    Bookings nested;
    std::optional<int> backlog;
    std::optional<std::string> cell;
    std::vector<std::string> holes;

    [[nodiscard]] double ms() const { return series[MS]; }
};

struct PerfSummary {
    double seconds = 0.0;
    int frames = 0;
    double fps = 0.0;
    double p50 = 0.0, p95 = 0.0, p99 = 0.0, max = 0.0;
    int over_33 = 0;
    int over_50 = 0;
    int hole_episodes = 0;
    double hole_longest_ms = 0.0;
};

struct PerfStats {
    double p50 = 0.0, p95 = 0.0, p99 = 0.0, max = 0.0, mean = 0.0;
};

struct PerfSplit {
    double process_ms = 0.0, idle_ms = 0.0, draw_ms = 0.0, other_ms = 0.0;
};

// Ordered key/value lines (the machine description, the report's context).
using PerfContext = std::vector<std::pair<std::string, std::string>>;

// Stores the clock when the frame's per-frame work is done.
class ProcessEnd : public engine::Node {
public:
    explicit ProcessEnd(std::int64_t* mark);
    void _process(double delta) override;

private:
    std::int64_t* _mark;
};

class PerfRecorder : public engine::Node {
public:
    static constexpr int WORST_FRAMES = 20;
    static constexpr std::array<double, 4> BUCKETS = {16.7, 33.3, 50.0, 100.0};
    static constexpr const char* OWN_COST = "perf recorder";
    static constexpr std::array<const char*, PerfFrameSample::SERIES_COUNT> SERIES_NAMES = {
        "ms", "process_ms", "idle_ms", "draw_ms", "other_ms", "render_cpu_ms", "render_gpu_ms",
        "draw_calls", "objects", "primitives", "nodes"};

    PerfRecorder();
    ~PerfRecorder() override;

    engine::ObjectRef<GameMap> game_map;
    engine::ObjectRef<LocalPlayer> local_player;
    [[nodiscard]] bool recording() const { return _recording; }

    void start();
    void stop();
    void clear();
    void add_frame(const PerfFrameSample& sample);

    [[nodiscard]] int frame_count() const { return static_cast<int>(_series[0].size()); }
    [[nodiscard]] double elapsed_seconds() const;
    [[nodiscard]] int slow_frames() const { return _slow; }
    [[nodiscard]] double worst_frame_ms() const { return _worst.empty() ? 0.0 : _worst.front().ms(); }
    [[nodiscard]] PerfSummary summary() const;
    [[nodiscard]] std::string report(const PerfContext& context = {}) const;
    [[nodiscard]] PerfContext describe_machine() const;
    // Whether the renderer draws on the processor (its GPU times mean nothing then).
    void set_software_renderer(bool software) { _software = software; }

    [[nodiscard]] static PerfStats stats(std::vector<float> values);
    [[nodiscard]] static PerfSplit split_frame(std::int64_t start, std::int64_t process_end, std::int64_t draw_start,
                                               std::int64_t draw_end, std::int64_t next);

    void _process(double delta) override;
    void _exit_tree() override;

private:
    struct Total {
        std::int64_t all = 0, slow = 0, worst = 0;
        bool nested = false;
    };
    struct Observer;
    void _book(std::string_view kind, std::int64_t usec, bool nested);
    void _step(std::int64_t now);
    void _track_holes(std::int64_t at, const std::vector<std::string>& holes);
    void _close_episode(std::int64_t at);
    [[nodiscard]] PerfFrameSample _sample(std::int64_t now) const;

    bool _recording = false;
    bool _software = false;
    ProcessEnd* _probe = nullptr;
    std::int64_t _start = -1, _previous = -1, _process_end = -1, _draw_start = -1, _draw_end = -1;
    std::array<std::vector<float>, PerfFrameSample::SERIES_COUNT> _series;
    std::array<int, 5> _buckets{};
    int _slow = 0, _unfocused = 0;
    PerfFrameSample::Bookings _costs, _nested;
    std::vector<std::pair<std::string, Total>> _totals;  // first-seen order
    std::vector<PerfFrameSample> _worst;
    int _backlog_max = 0;
    std::int64_t _episode_start = -1;
    int _hole_frames = 0, _episodes = 0;
    std::int64_t _longest_episode = 0;
    std::map<std::string, std::int64_t> _waiting;
    std::vector<float> _waits;
    std::uint64_t _pre_draw = 0, _post_draw = 0;  // connections on the root view
};

}  // namespace game
