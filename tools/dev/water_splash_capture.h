#pragma once
// Review of the waterfall droplets: four pool views with the droplets frozen in mid-air and
// hidden, the number of pixels they change, 60 frames with them running, and a night picture.

#include <vector>

#include "engine/core/Rect2i.h"
#include "engine/render/Image.h"
#include "tools/dev/water_motion_capture.h"

namespace game {
class WaterImpactDroplets;
}

namespace tools {

class WaterSplashCapture : public WaterMotionCapture {
public:
    static constexpr std::string_view NAME = "water_splash_capture";
    static constexpr int SPLASH_FRAMES = 60;

    [[nodiscard]] int run(ToolRun& run) override;

    // Pixels inside the union of `rects` (each counted once) whose |dr| + |dg| + |db|
    // between the two pictures exceeds 0.06.
    [[nodiscard]] static long changed_pixels(const engine::Image& on, const engine::Image& off,
                                             const std::vector<engine::Rect2i>& rects);

protected:
    void _run() override;
    [[nodiscard]] std::string_view _tag() const override { return "WATER_SPLASH_REVIEW"; }

private:
    [[nodiscard]] std::vector<game::WaterImpactDroplets*> _emitters() const;
    engine::Image _on;
};

}  // namespace tools
