/*
 * Binds parameter values to a shader's uniforms by name and stamps the material with a version
 * drawn from one process-wide counter. A value is stored only once the shader knows the name and
 * the type check passes, so the shader has to be set first. Setting a shader or storing a value
 * takes a new stamp. Texture reaches live in a separate list and leave the stamp alone.
 */
#include "engine/render/ShaderMaterial.h"

#include <atomic>

#include "engine/render/Texture.h"

namespace engine {

ShaderValueType shader_value_type(const ShaderValue& value) {
    // Indexed by the variant's alternative, so the order here must follow ShaderValue's: a
    // Vector3f is alternative 5 and entry 5 is VEC3.
    static constexpr ShaderValueType BY_INDEX[] = {
        ShaderValueType::NONE, ShaderValueType::FLOAT, ShaderValueType::INT, ShaderValueType::BOOL,
        ShaderValueType::VEC2, ShaderValueType::VEC3, ShaderValueType::VEC4, ShaderValueType::COLOR,
        ShaderValueType::SAMPLER, ShaderValueType::FLOAT_ARRAY, ShaderValueType::VEC2_ARRAY, ShaderValueType::VEC4_ARRAY};
    return BY_INDEX[value.index()];
}

const char* shader_value_type_name(ShaderValueType type) {
    static constexpr const char* NAMES[] = {"none", "float", "int", "bool", "vec2", "vec3", "vec4",
                                            "color", "sampler2D", "float[]", "vec2[]", "vec4[]"};
    return NAMES[static_cast<int>(type)];
}

// Only answers yes or no: an accepted value keeps its own type, so an int set on a float uniform
// is stored and read back as an int.
bool shader_value_fits(ShaderValueType uniform, const ShaderValue& value) {
    const ShaderValueType given = shader_value_type(value);
    if (given == uniform) return true;
    switch (uniform) {
        case ShaderValueType::FLOAT: return given == ShaderValueType::INT || given == ShaderValueType::BOOL;
        case ShaderValueType::INT: return given == ShaderValueType::BOOL || given == ShaderValueType::FLOAT;
        // A float is refused here, although an int uniform accepts one.
        case ShaderValueType::BOOL: return given == ShaderValueType::INT;
        case ShaderValueType::VEC4: return given == ShaderValueType::COLOR;
        case ShaderValueType::COLOR: return given == ShaderValueType::VEC4;
        case ShaderValueType::VEC3: return given == ShaderValueType::COLOR;
        case ShaderValueType::SAMPLER: return given == ShaderValueType::NONE;  // unbinding
        default: return false;
    }
}

std::uint64_t ShaderMaterial::fresh_version() {
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough, since callers need distinct numbers and no ordering of other
    // memory.
    return next.fetch_add(1, std::memory_order_relaxed);
}

ShaderMaterial::ShaderMaterial(std::shared_ptr<const Shader> shader) { set_shader(std::move(shader)); }

std::shared_ptr<ShaderMaterial> ShaderMaterial::duplicate() const {
    auto copy = std::make_shared<ShaderMaterial>(*this);
    // The copy constructor brought the source's version along; without a new one, two materials
    // would share a stamp.
    copy->_version = fresh_version();
    return copy;
}

void ShaderMaterial::set_shader(std::shared_ptr<const Shader> shader) {
    _shader = std::move(shader);
    // Replaces a blend mode chosen earlier, so a custom one must be set after the shader. A null
    // shader leaves the mode as it was.
    if (_shader) set_blend_mode(_shader->get_default_blend());
    _version = fresh_version();
}

bool ShaderMaterial::set_shader_parameter(std::string_view name, ShaderValue value) {
    if (!_shader) return false;
    const ShaderUniform* u = _shader->find_uniform(name);
    if (!u || !shader_value_fits(u->type, value)) return false;
    _values[std::string(name)] = std::move(value);
    _version = fresh_version();
    return true;
}

ShaderValue ShaderMaterial::get_shader_parameter(std::string_view name) const {
    if (auto it = _values.find(std::string(name)); it != _values.end()) return it->second;
    if (_shader)
        if (const ShaderUniform* u = _shader->find_uniform(name)) return u->default_value;
    return {};
}

bool ShaderMaterial::has_shader_parameter(std::string_view name) const {
    return _shader && _shader->has_uniform(name);
}

void ShaderMaterial::set_texture_reach(std::string_view name, const TextureReach& reach) {
    // Overwriting in place keeps each name in the list at most once.
    for (auto& [key, kept] : _reaches)
        if (key == name) {
            kept = reach;
            return;
        }
    _reaches.emplace_back(std::string(name), reach);
}

void ShaderMaterial::clear_texture_reach(std::string_view name) {
    std::erase_if(_reaches, [name](const auto& entry) { return entry.first == name; });
}

const TextureReach* ShaderMaterial::find_texture_reach(std::string_view name) const {
    // The pointer goes into the vector, so it may dangle after a reach is added or cleared.
    for (const auto& [key, kept] : _reaches)
        if (key == name) return &kept;
    return nullptr;
}

}  // namespace engine
