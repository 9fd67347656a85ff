#pragma once
// What a canvas item is drawn with beyond its texture: a blend mode and, for a
// `ShaderMaterial` (ShaderMaterial.h), a shader with parameters. Materials are
// shared by `std::shared_ptr`; items sharing one material draw in one batch.

#include <cstdint>

namespace engine {

enum class BlendMode {
    MIX,            // ordinary alpha blending
    ADD,            // additive light
    SUB,            // subtractive
    MUL,            // multiply the destination
    PREMULT_ALPHA,  // colours already multiplied by their alpha
    REPLACE,        // the colour replaces the pixel's: for shaders whose pixels are all opaque or discarded
};

// How 2D lights and the canvas tint reach an item (PointLight2D.h).
enum class LightMode {
    NORMAL,    // lit by the lights whose z range holds the item, over the canvas tint
    UNSHADED,  // neither lights nor the canvas tint change it (pictures of light sources)
};

class Material {
public:
    Material() = default;
    explicit Material(BlendMode blend) : _blend(blend) {}
    virtual ~Material() = default;
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    void set_blend_mode(BlendMode blend) { _blend = blend; }
    [[nodiscard]] BlendMode get_blend_mode() const { return _blend; }
    void set_light_mode(LightMode mode) { _light_mode = mode; }
    [[nodiscard]] LightMode get_light_mode() const { return _light_mode; }

private:
    BlendMode _blend = BlendMode::MIX;
    LightMode _light_mode = LightMode::NORMAL;
};

// The plain material of the canvas: a blend mode, no shader.
using CanvasItemMaterial = Material;

}  // namespace engine
