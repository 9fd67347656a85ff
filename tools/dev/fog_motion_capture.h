#pragma once
// Pictures of drifting fog over the main world and a pixel check of its motion: with
// every topmost ground cell fogged, the fog must change visibly in four seconds of fog
// time, be exactly repeatable at one time, and stay put on the ground when its region
// grows off-screen (the fog is anchored to the world, not to its rectangle).
//
//   client --headless-render --tool fog_motion_capture -- /abs/out [frames]
//
// Per spot "<label>-fog-0s/2s/4s.png" (with the base's companions), "<label>-fog-alpha-0s.png"
// and "-4s.png", with "frames" 61 pictures under "<label>-frames/", and
// "fog-motion-metrics.json"; prints "FOG_MOTION <cases>". Exit 0 all passed, 1 a case
// failed or the map changed, 2 wrong arguments, no renderer or an unreadable map.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tools/dev/world_capture_base.h"

namespace engine {
class ShaderMaterial;
}

namespace tools {

class FogMotionCapture : public WorldCaptureBase {
public:
    static constexpr std::string_view TAG = "FOG_MOTION";
    static constexpr const char* MAP = "quelmark-world";
    static constexpr double PHASE = 123.0;
    static constexpr const char* OUTSIDE_KEY = "fog-motion-outside-camera";

    // What comparing two fog pictures gives, sampled every fourth pixel from 16 inside the edges.
    struct FogDelta {
        double mean_error = 0.0;
        double max_error = 0.0;
        double changed_fraction = 0.0;
        int visible_samples = 0;
    };
    [[nodiscard]] static FogDelta delta(const engine::Image& before, const engine::Image& after);

    [[nodiscard]] int run(ToolRun& run) override;

protected:
    void _run() override;
    [[nodiscard]] std::string_view _tag() const override { return TAG; }

private:
    struct Case {
        std::string label;
        engine::Vector2i focus;
        bool passed = false;
        std::string reason;
        FogDelta motion, same, continuity;
    };
    void _case(const std::string& label);
    void _paint_ground_fog();
    void _gather_fog_materials();
    void _set_fog_time(double seconds);
    void _isolate();
    void _capture(const std::string& name, double seconds);
    void _report();

    bool _frames = false;
    std::string _renderer;
    std::string _fingerprint;
    std::vector<std::shared_ptr<engine::ShaderMaterial>> _fog_materials;
    std::map<std::string, engine::Image> _pictures;
    std::vector<Case> _cases;
};

}  // namespace tools
