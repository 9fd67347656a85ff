#pragma once
// A fragment program for canvas items, loaded from shaders/<name>.glsl.
//
// File format (GLSL 330 core, fragment stage only): uniform declarations and a
// `void fragment()` that may read and write these built-ins:
//   vec4 COLOR          in: texture sample x vertex colour; out: the pixel
//   vec2 UV             texture coordinates in the whole texture (0..1)
//   vec2 REGION_UV      coordinates inside the item's atlas region (0..1)
//   vec4 REGION_RECT    the atlas region in UV units (x, y, w, h)
//   vec4 VERTEX_COLOR   vertex colour with modulate
//   vec2 TEXTURE_PIXEL_SIZE, SCREEN_UV, SCREEN_PIXEL_SIZE, FRAGCOORD, LOCAL_POS
//   float TIME          seconds since the renderer started
//   uvec4 DRAW_PARAMS   the drawing material's per-draw words (BatchedShaderMaterial.h)
//   sampler2D TEXTURE, SCREEN_TEXTURE (a copy of the screen drawn so far)
// A line `// blend: add|sub|mul|premult|mix` sets the shader's default blend mode.
// Uniform types understood: float, int, bool, vec2, vec3, vec4, sampler2D and
// fixed-size arrays of float/vec2/vec4 (`uniform vec4 lamps[16];`). A uniform
// declared `uniform vec4 tint : source_color;` is a colour; the suffix is
// stripped before compiling. A default may follow: `uniform float speed = 1.0;`.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/ShaderValue.h"

namespace engine {

struct ShaderUniform {
    std::string name;
    ShaderValueType type = ShaderValueType::FLOAT;
    int array_size = 0;  // 0: not an array
    ShaderValue default_value;  // monostate when the file gives none
};

class Shader {
public:
    // Parses the source; fragments that do not compile are reported by the renderer
    // (it then draws the item with the default program).
    Shader(std::string name, std::string source);

    // Loads a file; null (reason in *error) when it is missing or has no fragment().
    [[nodiscard]] static std::shared_ptr<Shader> load(const std::string& path, std::string* error = nullptr);
    [[nodiscard]] static std::shared_ptr<Shader> from_source(std::string name, std::string source) {
        return std::make_shared<Shader>(std::move(name), std::move(source));
    }

    // The file's name without folder and extension ("aoe_indicator"): identity for callers.
    [[nodiscard]] const std::string& get_name() const { return _name; }
    [[nodiscard]] const std::string& get_source() const { return _source; }
    // The source as compiled: suffixes like ": source_color" removed.
    [[nodiscard]] const std::string& get_compiled_source() const { return _compiled; }
    [[nodiscard]] const std::vector<ShaderUniform>& get_uniforms() const { return _uniforms; }
    [[nodiscard]] const ShaderUniform* find_uniform(std::string_view name) const;
    [[nodiscard]] bool has_uniform(std::string_view name) const { return find_uniform(name) != nullptr; }
    [[nodiscard]] BlendMode get_default_blend() const { return _blend; }
    [[nodiscard]] bool uses_screen_texture() const { return _uses_screen_texture; }
    // Whether the source names TIME: its picture may change with no parameter changing.
    [[nodiscard]] bool reads_time() const { return _reads_time; }
    // Unique per object; the renderer keys its compiled programs on it.
    [[nodiscard]] std::uint64_t get_id() const { return _id; }

private:
    std::string _name;
    std::string _source;
    std::string _compiled;
    std::vector<ShaderUniform> _uniforms;
    BlendMode _blend = BlendMode::MIX;
    bool _uses_screen_texture = false;
    bool _reads_time = false;
    std::uint64_t _id;
};

}  // namespace engine
