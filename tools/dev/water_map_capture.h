#pragma once
// Still pictures of the lake's falls from a wide view down to a close-up, at noon, evening
// and night, and a short animation of the close view with the water running.

#include "tools/dev/world_capture_base.h"

namespace tools {

class WaterMapCapture : public WorldCaptureBase {
public:
    static constexpr std::string_view NAME = "water_map_capture";
    static constexpr const char* MAP = "quelmark-world";
    static constexpr int CASCADE_SOURCE = 39;
    static constexpr int ANIMATION_FRAMES = 30;

    [[nodiscard]] int run(ToolRun& run) override;
    // Whether a tile layer anywhere under the node uses the cascade source.
    [[nodiscard]] static bool has_cascade(engine::Node* root);

protected:
    void _run() override;
};

}  // namespace tools
