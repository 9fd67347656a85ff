#pragma once
// The smoothing pass of the game scene (`WorldSmoothing`, canvas layer 1): with
// pixel-perfect drawing switched off it redraws the world (and the shadows laid
// over it) with eased edges, so pixel art scaled by a fraction shows even pixels.
// Hidden, it is unhooked from the frame and costs nothing.

#include <memory>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Vector2.h"
#include "engine/render/CanvasLayer.h"

namespace engine {
class ColorRect;
class ShaderMaterial;
class Viewport;
}  // namespace engine

namespace game {

class WorldSmoothing : public engine::CanvasLayer {
public:
    static constexpr std::string_view NODE_NAME = "WorldSmoothing";
    static constexpr std::string_view SURFACE_NAME = "WorldSurface";
    static constexpr std::string_view SHADER_PATH = "shaders/world_smoothing.glsl";
    static constexpr std::string_view SETTING = "pixel_perfect";

    WorldSmoothing();
    ~WorldSmoothing() override;

    // Shown exactly when `pixel_perfect` is off.
    void apply_setting(bool pixel_perfect);
    void update_scale();
    [[nodiscard]] bool is_hooked() const { return _hook != 0; }
    [[nodiscard]] engine::Vector2 last_pixel_scale() const { return _last_pixel_scale; }
    [[nodiscard]] engine::ShaderMaterial* material() const { return _smoothing_material.get(); }
    // Writes of `world_pixel_scale`, for tests.
    [[nodiscard]] int scale_writes() const { return _writes; }

    void _enter_tree() override;
    void _exit_tree() override;

private:
    void _unhook();

    engine::ObjectRef<engine::ColorRect> _surface;
    std::shared_ptr<engine::ShaderMaterial> _smoothing_material;
    engine::ObjectRef<engine::Viewport> _hooked_view;
    engine::ConnectionId _hook = 0;
    engine::ConnectionId _setting_hook = 0;
    engine::Vector2 _last_pixel_scale;
    int _writes = 0;
};

}  // namespace game
