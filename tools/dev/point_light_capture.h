#pragma once
// One lamp at night, placed by the tool inside a house and on the square before it, with the
// roofs cut open from inside and, outside, with every roof drawn; every other tile light off.

#include "tools/dev/world_capture_base.h"

namespace tools {

class PointLightCapture : public WorldCaptureBase {
public:
    static constexpr std::string_view NAME = "actual_map_point_light_capture";
    static constexpr const char* MAP = "quelmark-world";
    static constexpr int BLOCKED_CELL = 3;
    static constexpr int LAMP_SOURCE = 6;
    static constexpr double LAMP_REACH_TILES = 9.0;
    static constexpr double NIGHT_MULTIPLIER = 1.5;

protected:
    void _run() override;

private:
    void _capture_side(const std::string& side);
    void _place_lamp(engine::Vector2i cell);
    engine::Vector2i _inside{0, 0};
    engine::Vector2i _outside{0, 0};
};

}  // namespace tools
