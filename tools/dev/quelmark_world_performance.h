#pragma once
// Measures how fast the saved main world draws at six places, in three light and weather
// profiles, with the review character standing and walking: frame intervals, process and
// render times, draw calls and the cost of the floor culling run at every step start and end.
// No network, interface or streaming: every chunk of the view is built before measuring.
//
//   client --headless-render --tool quelmark_world_performance -- /abs/out /abs/design.json
//          [1080p|1440p] [place filter] [short]
//
// The filter keeps the places whose label holds it (case ignored; "" keeps all). "short"
// samples each case briefly (a smoke run of the whole path, not a measurement). Prints
// "QUELMARK_WORLD_BENCH {…}" per case and "QUELMARK_WORLD_PERFORMANCE PASS %d measured cases";
// writes metrics.json and one picture per case; exit 0 passed, 1 failed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"
#include "tools/dev/frame_meter.h"
#include "tools/dev/measuring_setup.h"
#include "tools/dev/quelmark_world_capture.h"
#include "tools/dev/world_walk.h"

namespace tools {

class QuelmarkWorldPerformance : public QuelmarkWorldCapture {
public:
    static constexpr std::string_view NAME = "quelmark_world_performance";
    static constexpr std::string_view CASE_TAG = "QUELMARK_WORLD_BENCH";
    static constexpr std::string_view PASS_TAG = "QUELMARK_WORLD_PERFORMANCE";
    static constexpr std::string_view MAP = "quelmark-world";
    static constexpr int MAP_ID = 8;
    static constexpr std::int64_t DAY_SECONDS = 7200;

    struct Sampling {
        double min_seconds;
        int min_frames;
        double max_seconds;
        int warm_frames;
        double warm_seconds;
    };
    static constexpr Sampling FULL{5.0, 240, 20.0, 60, 1.5};
    static constexpr Sampling SHORT{0.2, 4, 3.0, 2, 0.0};  // room for a walking case's first step
    static constexpr double SAMPLE_SECONDS = FULL.min_seconds;
    static constexpr int MIN_SAMPLES = FULL.min_frames;
    static constexpr double MAX_SAMPLE_SECONDS = FULL.max_seconds;

    // A place: its label and the review spot of the generated world it stands at.
    struct Location {
        std::string_view label;
        std::string_view spot;
    };
    static constexpr Location LOCATIONS[] = {
        {"hedinar", "town"},     {"selven", "house-outside"},  {"durnovar", "harbour"},
        {"morenar", "river"},    {"waterfall", "lake-falls"}, {"skardor", "hills-rain"},
    };
    struct Profile {
        std::string_view label;
        double hour;
        double server_time;
    };
    static constexpr Profile PROFILES[] = {{"day-clear", 12.0, 900}, {"night-clear", 23.0, 900}, {"day-wet", 12.0, 42300}};

    // {} for no values; else median at ⌊n/2⌋, p95 at ⌈0.95n⌉ − 1 and max of the sorted values.
    [[nodiscard]] static engine::Value statistics(const std::vector<double>& values);

    [[nodiscard]] int run(ToolRun& run) override;

protected:
    void _run() override;

private:
    struct Series {
        std::vector<double> interval, process, render_cpu, render_gpu, draw_calls;
    };
    void _start_place(std::size_t index);
    void _measure(std::size_t place, std::size_t profile, bool walking);
    void _tick();
    void _end_case();
    void _finish_run();
    void _apply_profile(const Profile& profile);
    void _hook(engine::Vector2i cell);
    void _place_actor();
    [[nodiscard]] bool _safe_walking_cell(engine::Vector2i cell) const;

    Sampling _sampling = FULL;
    std::string _resolution = "1080p";
    engine::Vector2i _size{1920, 1080};
    std::string _manifest_path;
    std::string _map_sha;
    std::string _manifest_sha;
    RendererFacts _facts;
    std::string _vsync;
    FrameMeter _meter;
    engine::Value _report = engine::Value::object();
    engine::Value _cases = engine::Value::array();

    // The place under way.
    std::size_t _place = 0;
    std::optional<Standing> _stand;
    std::vector<engine::Vector2i> _route;
    int _tile_layers = 0;
    engine::ObjectRef<engine::Node2D> _actor;
    std::optional<WorldWalk> _walk;

    // The case under way.
    std::size_t _profile = 0;
    bool _walking = false;
    bool _warming = true;
    std::uint64_t _phase_start = 0;
    std::uint64_t _phase_frames_seen = 0;  // the meter's count when the phase began
    std::uint64_t _frames_counted = 0;     // the meter's count at the last frame taken
    int _phase_frames = 0;
    std::vector<double> _hook_ms;
    Series _series;
};

}  // namespace tools
