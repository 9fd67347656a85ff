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

private:
    BlendMode _blend = BlendMode::MIX;
};

// The plain material of the canvas: a blend mode, no shader.
using CanvasItemMaterial = Material;

}  // namespace engine
