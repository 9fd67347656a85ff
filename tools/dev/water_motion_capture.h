#pragma once
// Review of the moving water: three pools of the main world with the water's time frozen
// at 64, 66 and 68 s, a night picture, optionally 61 frames of it running, and the frame
// times with the water running. The report says whether the map stayed the same.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "tools/dev/world_capture_base.h"

namespace engine {
class ShaderMaterial;
}

namespace tools {

// One pool of the water reviews: a review spot of the main world seen at a zoom.
struct WaterView {
    const char* label;
    const char* spot;
    double zoom;
};

class WaterMotionCapture : public WorldCaptureBase {
public:
    static constexpr std::string_view NAME = "water_motion_capture";
    static constexpr const char* MAP = "quelmark-world";
    static constexpr int MEASURED_FRAMES = 160;
    static constexpr int DROPPED_FRAMES = 30;
    static constexpr int FRAMES = 61;

    [[nodiscard]] int run(ToolRun& run) override;

    // Every shader material of the view, each once, a node before its children: on drawn
    // nodes, on the tiles of every used cell, and every shore variant of every shore layer.
    [[nodiscard]] static std::vector<std::shared_ptr<engine::ShaderMaterial>> water_materials(engine::Node* root);
    // `animation_time` on every material that has it: 0 or more freezes the phase, -1 runs.
    static void set_water_time(const std::vector<std::shared_ptr<engine::ShaderMaterial>>& materials, double seconds);
    // The median and 95th percentile of the frame times after the first 30 (sorted indices
    // 65 and 123 of 130); (0, 0) when fewer were measured.
    [[nodiscard]] static std::pair<double, double> frame_figures(std::vector<double> milliseconds);

protected:
    void _run() override;
    [[nodiscard]] std::string_view _tag() const override { return "WATER_MOTION_REVIEW"; }
    // Builds a view, settles it at noon and collects its materials.
    void _open_view(const WaterView& view, double wait);
    // The report file name and the views' records once the last view is done.
    void _report(const std::string& file);
    [[nodiscard]] std::string _renderer() const;

    std::vector<std::shared_ptr<engine::ShaderMaterial>> _materials;
    engine::Value _views = engine::Value::array();
    std::string _sha_before;
    bool _frames = false;

    std::chrono::steady_clock::time_point _started = std::chrono::steady_clock::now();

private:
    void _measure(const std::string& label);
    engine::Value _ticks = engine::Value::array();
    std::vector<double> _times;
    std::chrono::steady_clock::time_point _last;
};

}  // namespace tools
