#pragma once
// Measures what the world's light and weather layers cost to draw: at three places, at noon
// and at night, the same view with every layer on, with the screen-space shadows, the map
// atmosphere or the tile lights off one at a time, with all three off, and with all on again.
//
//   client --headless-render --tool atmosphere_performance -- /abs/out [stress] [--place=FILTER] [--brief]
//
// "stress" draws 2560 × 1440 with fog and storm painted around the focus (else 1440 × 960,
// nothing painted); any other plain word after the folder is refused with status 2, as is an
// unknown option. --place keeps the places whose label holds the filter (case ignored);
// --brief settles and samples a few frames only (a smoke run of the whole path, not a
// measurement: the fixed indices then fall on the last frame). Prints "ATMOSPHERE_BENCH {…}" per case and
// "ATMOSPHERE_PERFORMANCE_COMPLETE"; writes metrics.json and "<place>-<hour>.png" of mode "all".

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "tools/dev/frame_meter.h"
#include "tools/dev/measuring_setup.h"
#include "tools/dev/world_capture_base.h"

namespace engine {
class CanvasItem;
}

namespace game {
class WorldLighting;
}

namespace tools {

class AtmospherePerformance : public WorldCaptureBase {
public:
    static constexpr std::string_view NAME = "atmosphere_performance";
    static constexpr std::string_view TAG = "ATMOSPHERE_PERFORMANCE";
    static constexpr std::string_view CASE_TAG = "ATMOSPHERE_BENCH";
    static constexpr int WARM_FRAMES = 12;
    static constexpr int SAMPLE_FRAMES = 60;
    static constexpr double SETTLE_SECONDS = 1.0;
    static constexpr double PAINT_SECONDS = 0.3;
    struct Pace {
        int warm_frames;
        int sample_frames;
        double settle_seconds;
        double paint_seconds;
    };
    static constexpr Pace FULL{WARM_FRAMES, SAMPLE_FRAMES, SETTLE_SECONDS, PAINT_SECONDS};
    static constexpr Pace BRIEF{2, 4, 0.1, 0.05};
    static constexpr std::size_t MEDIAN_INDEX = 30;
    static constexpr std::size_t P95_INDEX = 57;

    struct Place {
        std::string_view label;
        std::string_view map;
        std::string_view spot;  // a review spot of the generated world; empty: `cell` is used
        engine::Vector2i cell;
        double zoom;
    };
    static constexpr Place PLACES[] = {
        {"spawn", "quelmark-world", "town", {0, 0}, 1.0},
        {"city", "gpt-atra", "", {100, 98}, 1.0},
        {"dwarf", "gpt-atra", "", {318, 21}, 1.0},
    };
    static constexpr std::array<double, 2> HOURS{12.0, 23.0};
    struct Mode {
        std::string_view label;
        bool shadows, atmosphere, lights;
    };
    static constexpr Mode MODES[] = {
        {"all", true, true, true},         {"no_shadows", false, true, true}, {"no_atmosphere", true, false, true},
        {"no_lights", true, true, false},  {"base", false, false, false},     {"all_repeat", true, true, true},
    };

    // One measured mode from its 60 frame times and draw counts.
    [[nodiscard]] static engine::Value case_of(std::string_view scene, double hour, std::string_view mode,
                                               const std::vector<double>& frame_ms,
                                               const std::vector<double>& draw_calls, int lights, int chunks);

    AtmospherePerformance() = default;
    // A run at its own pace (the benchmark programs settle and sample as the full run does).
    explicit AtmospherePerformance(Pace pace) : _pace(pace) {}

    [[nodiscard]] int run(ToolRun& run) override;

protected:
    [[nodiscard]] std::string_view _tag() const override { return TAG; }

private:
    void _start_place(std::size_t index);
    void _start_hour(std::size_t hour);
    void _start_mode(std::size_t mode);
    void _tick();
    void _end_mode();
    void _apply(const Mode& mode);
    void _fail(const std::string& message);

    bool _stress = false;
    Pace _pace = FULL;
    std::string _filter;
    engine::Vector2i _size{1440, 960};
    RendererFacts _facts;
    FrameMeter _meter;
    engine::Value _cases = engine::Value::array();
    engine::Value _report = engine::Value::object();

    std::size_t _place = 0, _hour = 0, _mode = 0;
    std::vector<engine::ObjectRef<engine::CanvasItem>> _lights;
    engine::ObjectRef<game::WorldLighting> _shadows;
    std::uint64_t _counted = 0;
    int _warm_left = 0;
    std::vector<double> _frame_ms, _draw_calls;
};

}  // namespace tools
