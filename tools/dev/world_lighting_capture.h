#pragma once
// A fixed lighting review of the main world: the harbour and the town at four hours, the
// roofs cut open from inside a house, morning fog, the four moons and painted weather.

#include "tools/dev/world_capture_base.h"

namespace tools {

class WorldLightingCapture : public WorldCaptureBase {
public:
    static constexpr std::string_view NAME = "world_lighting_capture";
    static constexpr const char* MAP = "quelmark-world";

protected:
    void _run() override;

private:
    void _capture_location(const std::string& spot, double zoom);
    engine::Vector2i _cut{0, 0};
};

}  // namespace tools
