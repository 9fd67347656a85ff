#pragma once
// A material drawn with a `Shader` and per-material parameter values. Several
// items may share one material (one set of values, drawn in one batch when
// adjacent) or each own one (per-instance values).

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderValue.h"
#include "engine/render/TextureReach.h"

namespace engine {

class ShaderMaterial : public Material {
public:
    ShaderMaterial() = default;
    explicit ShaderMaterial(std::shared_ptr<const Shader> shader);
    [[nodiscard]] static std::shared_ptr<ShaderMaterial> create(std::shared_ptr<const Shader> shader) {
        return std::make_shared<ShaderMaterial>(std::move(shader));
    }

    void set_shader(std::shared_ptr<const Shader> shader);
    [[nodiscard]] const std::shared_ptr<const Shader>& get_shader() const { return _shader; }

    // Sets a parameter. False (and nothing stored) when the shader has no such
    // uniform or the value's type does not fit it.
    bool set_shader_parameter(std::string_view name, ShaderValue value);
    // The value set, else the shader's default, else monostate.
    [[nodiscard]] ShaderValue get_shader_parameter(std::string_view name) const;
    [[nodiscard]] bool has_shader_parameter(std::string_view name) const;
    [[nodiscard]] const std::unordered_map<std::string, ShaderValue>& get_parameters() const { return _values; }
    // A new value on every change, never one another material of this process had: the renderer
    // re-sends uniforms only when it moves, and knows a material by its address, which a material
    // made after a freed one may take.
    [[nodiscard]] std::uint64_t get_version() const { return _version; }
    // Where a change in the picture of texture parameter `name` can show in what this draws
    // (none set: anywhere it draws). Not a look: it changes no version.
    void set_texture_reach(std::string_view name, const TextureReach& reach);
    void clear_texture_reach(std::string_view name);
    [[nodiscard]] const TextureReach* find_texture_reach(std::string_view name) const;
    // What its shader promises, set by the code that made it, so drawing may do more: with its
    // per-draw words all zero it draws triangles as the plain program does (plain triangles of
    // its texture may go out in its batches, which may move as plain ones do), and it samples
    // its texture only where it draws and half the texture's width to the right of that (a
    // region's drawn copy that keeps that half may stand in: AtlasTexture::set_drawn_copy).
    void set_plain_without_words(bool plain) { _plain_without_words = plain; }
    [[nodiscard]] bool is_plain_without_words() const { return _plain_without_words; }
    void set_reads_right_half(bool reads) { _reads_right_half = reads; }
    [[nodiscard]] bool reads_right_half() const { return _reads_right_half; }
    // An independent copy with the same shader and values (per-instance materials).
    [[nodiscard]] std::shared_ptr<ShaderMaterial> duplicate() const;

private:
    std::shared_ptr<const Shader> _shader;
    std::unordered_map<std::string, ShaderValue> _values;
    [[nodiscard]] static std::uint64_t fresh_version();
    std::uint64_t _version = fresh_version();
    std::vector<std::pair<std::string, TextureReach>> _reaches;
    bool _plain_without_words = false;
    bool _reads_right_half = false;
};

}  // namespace engine
