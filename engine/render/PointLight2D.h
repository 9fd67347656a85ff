#pragma once
// A 2D point light: a picture (usually a radial gradient) centred on the node,
// scaled, tinted by colour x energy, that lights the items of its canvas whose
// draw order (effective z index) lies in its z range. Blending: ADD brightens
// lit pixels, SUB darkens them, MIX moves them toward the light's colour by the
// picture's alpha. Lights are drawn into a light map per distinct set of lights
// that starts from the canvas tint (CanvasModulate), and lit items are drawn
// multiplied by it; items with an unshaded material ignore both. Lights are
// culled by their whole picture against each view.

#include <cstdint>
#include <span>

#include "engine/render/Node2D.h"
#include "engine/render/Texture2D.h"

namespace engine {

class PointLight2D : public Node2D {
public:
    enum class BlendMode { ADD, SUB, MIX };
    // Every light joins this group, so the renderer finds them without a walk.
    static constexpr const char* GROUP = "__point_lights_2d";

    explicit PointLight2D(std::string name = "") : Node2D(std::move(name)) {}

    void set_enabled(bool enabled) { _enabled = enabled; }
    [[nodiscard]] bool is_enabled() const { return _enabled; }
    void set_color(const Color& color) { _color = color; }
    [[nodiscard]] const Color& get_color() const { return _color; }
    void set_energy(float energy) { _energy = energy; }
    [[nodiscard]] float get_energy() const { return _energy; }
    void set_texture(TextureRef texture) { _texture = std::move(texture); }
    [[nodiscard]] const TextureRef& get_texture() const { return _texture; }
    void set_texture_scale(float scale) { _texture_scale = scale; }
    [[nodiscard]] float get_texture_scale() const { return _texture_scale; }
    // The picture's centre relative to the node.
    void set_offset(Vector2 offset) { _offset = offset; }
    [[nodiscard]] Vector2 get_offset() const { return _offset; }
    // Height above the picture plane, for normal-mapped lighting.
    void set_height(float height) { _height = height; }
    [[nodiscard]] float get_height() const { return _height; }
    // Items drawn with an effective z index from min to max (inclusive) are lit.
    void set_z_range_min(int z) { _z_min = z; }
    [[nodiscard]] int get_z_range_min() const { return _z_min; }
    void set_z_range_max(int z) { _z_max = z; }
    [[nodiscard]] int get_z_range_max() const { return _z_max; }
    void set_blend_mode(BlendMode mode) { _blend = mode; }
    [[nodiscard]] BlendMode get_blend_mode() const { return _blend; }
    // Items whose light mask shares a bit with this are lit.
    void set_item_cull_mask(std::uint32_t mask) { _item_cull_mask = mask; }
    [[nodiscard]] std::uint32_t get_item_cull_mask() const { return _item_cull_mask; }
    void set_shadow_enabled(bool enabled) { _shadow = enabled; }
    [[nodiscard]] bool is_shadow_enabled() const { return _shadow; }

    // The picture's rectangle in the light's own space (empty without a texture).
    [[nodiscard]] Rect2 get_light_rect() const;

    struct GradientStop {
        float offset = 0.0f;  // 0 at the centre, 1 at the rim
        float alpha = 0.0f;
    };
    // A white radial gradient picture: alpha along the radius by the stops (linear between).
    [[nodiscard]] static Image make_radial_image(int size, std::span<const GradientStop> stops);

protected:
    void _enter_tree() override;

private:
    TextureRef _texture;
    Color _color{1, 1, 1, 1};
    Vector2 _offset;
    float _energy = 1.0f;
    float _texture_scale = 1.0f;
    float _height = 0.0f;
    int _z_min = -1024;
    int _z_max = 1024;
    BlendMode _blend = BlendMode::ADD;
    std::uint32_t _item_cull_mask = 1;
    bool _enabled = true;
    bool _shadow = false;
};

}  // namespace engine
