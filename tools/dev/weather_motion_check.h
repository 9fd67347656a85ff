#pragma once
// A pixel check of the area weather alone: a map atmosphere with no map and no clock in a
// 256 × 256 transparent view, each kind painted over the 8 × 8 cells that fill it. The
// pattern must move by (8, 8) pixels in the time its fall speed needs for that (and not
// backwards or sideways), look the same an hour later, and draw nothing under a roof
// while the cells beside the roof keep their picture.
//
//   client --headless-render --tool weather_motion_check -- /abs/out
//
// Writes "weather-<kind>-before.png", "-after.png" and "-sheltered.png" per kind and
// "motion-metrics.json"; prints "WEATHER_MOTION <cases>"; exit 0 passed, 1 a case failed
// or a file could not be written, 2 wrong arguments or no renderer.

#include <map>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/render/Image.h"
#include "tools/dev/world_capture_base.h"

namespace game {
class MapAtmosphere;
}

namespace tools {

class WeatherMotionCheck : public WorldCaptureBase {
public:
    static constexpr std::string_view TAG = "WEATHER_MOTION";
    static constexpr int SIZE = 256;
    struct Kind {
        int kind;
        double speed;  // pixels per second along the fall
    };
    static constexpr Kind KINDS[] = {{1, 180.0}, {2, 24.0}, {3, 240.0}};

    // Mean |alpha difference| over the 160 × 160 window from (48, 48), `after` read shifted.
    [[nodiscard]] static double alpha_error(const engine::Image& before, const engine::Image& after,
                                            engine::Vector2i shift);

protected:
    void _run() override;
    [[nodiscard]] std::string_view _tag() const override { return TAG; }

private:
    void _capture(const std::string& name, double animation_time);
    void _check_kind(const Kind& kind);
    void _report();

    engine::ObjectRef<game::MapAtmosphere> _atmosphere;
    std::map<std::string, engine::Image> _pictures;
    struct Case {
        int kind = 0;
        int visible_pixels = 0;
        double forward = 0, reverse = 0, sideways = 0, wrap = 0, roof_alpha = 0, exterior = 0;
        bool passed = false;
    };
    std::vector<Case> _cases;
    std::string _renderer;
    bool _passed = true;
};

}  // namespace tools
