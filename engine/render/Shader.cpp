/*
 * Reads a GLSL fragment source as text and takes out what the engine needs before it is compiled.
 * The constructor walks the uniform declarations once, listing the known ones with type and
 * default while writing a second source with hints and defaults removed. The blend mode and the
 * two usage flags come from further searches of the unchanged source. load puts a file read and a
 * check for fragment() in front.
 */
#include "engine/render/Shader.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace engine {
namespace {

// Counts up and is not reset, so a new shader is not taken for a destroyed one; atomic, so shaders
// may be constructed on several threads.
std::atomic<std::uint64_t> g_next_shader_id{1};

struct TypeName {
    const char* glsl;
    ShaderValueType type;
    ShaderValueType array_type;
};
constexpr TypeName TYPES[] = {
    {"float", ShaderValueType::FLOAT, ShaderValueType::FLOAT_ARRAY},
    {"int", ShaderValueType::INT, ShaderValueType::NONE},
    {"bool", ShaderValueType::BOOL, ShaderValueType::NONE},
    {"vec2", ShaderValueType::VEC2, ShaderValueType::VEC2_ARRAY},
    {"vec3", ShaderValueType::VEC3, ShaderValueType::NONE},
    {"vec4", ShaderValueType::VEC4, ShaderValueType::VEC4_ARRAY},
    {"sampler2D", ShaderValueType::SAMPLER, ShaderValueType::NONE},
};

std::vector<float> parse_numbers(const std::string& text) {
    std::vector<float> out;
    static const std::regex number(R"([-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
        out.push_back(std::stof(it->str()));
    return out;
}

ShaderValue parse_default(ShaderValueType type, const std::string& text) {
    if (text.empty()) return {};
    if (type == ShaderValueType::BOOL) return text.find("true") != std::string::npos;
    // "vec2(2.0, 3.0)": the numbers are inside the parentheses, not in the type's name.
    const std::size_t open = text.find('(');
    const std::vector<float> n = parse_numbers(open == std::string::npos ? text : text.substr(open + 1));
    // Missing components repeat the last number, as GLSL does for a single scalar: vec3(0.5) gives
    // 0.5 three times. With no number at all the result is 0. A colour's alpha is apart: three
    // numbers leave it at 1.
    auto at = [&](std::size_t i) { return i < n.size() ? n[i] : (n.empty() ? 0.0f : n.back()); };
    switch (type) {
        case ShaderValueType::FLOAT: return at(0);
        case ShaderValueType::INT: return static_cast<int>(at(0));
        case ShaderValueType::VEC2: return Vector2{at(0), at(1)};
        case ShaderValueType::VEC3: return Vector3f{at(0), at(1), at(2)};
        case ShaderValueType::VEC4: return Vector4f{at(0), at(1), at(2), at(3)};
        case ShaderValueType::COLOR: return Color{at(0), at(1), at(2), n.size() > 3 ? n[3] : 1.0f};
        default: return {};
    }
}

}  // namespace

Shader::Shader(std::string name, std::string source)
    : _name(std::move(name)), _source(std::move(source)), _id(g_next_shader_id++) {
    // uniform <type> <name>[N] [: hint] [= default];
    static const std::regex decl(
        R"(uniform\s+(\w+)\s+(\w+)\s*(\[\s*(\d+)\s*\])?\s*(:\s*(\w+)(\([^)]*\))?)?\s*(=\s*([^;]*))?;)");
    std::string compiled;
    std::size_t last = 0;
    // The matches point into _source, so it must not change during the loop. `last` marks the end
    // of the previous declaration; the text between is copied as it stands.
    for (auto it = std::sregex_iterator(_source.begin(), _source.end(), decl); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        ShaderUniform u;
        u.name = m[2].str();
        const std::string glsl_type = m[1].str();
        const bool is_array = m[3].matched;
        bool known = false;
        for (const TypeName& t : TYPES) {
            if (glsl_type == t.glsl) {
                u.type = is_array ? t.array_type : t.type;
                known = u.type != ShaderValueType::NONE;
            }
        }
        if (is_array) u.array_size = std::stoi(m[4].str());
        // Must come before the default is parsed, since COLOR fills a missing alpha with 1 where
        // VEC4 repeats the last number.
        if (m[6].matched && m[6].str() == "source_color" && glsl_type == "vec4") u.type = ShaderValueType::COLOR;
        if (!is_array && m[9].matched) u.default_value = parse_default(u.type, m[9].str());
        // Types outside TYPES, such as mat4, and arrays with no array type, such as int[4], are
        // not listed but still reach the compiled source.
        if (known) _uniforms.push_back(u);
        // GLSL sees "uniform type name[N];" (defaults are set by the renderer).
        compiled += _source.substr(last, m.position(0) - last);
        compiled += "uniform " + glsl_type + " " + u.name + (is_array ? "[" + m[4].str() + "]" : "") + ";";
        last = m.position(0) + m.length(0);
    }
    // The rest after the last declaration; with no uniforms `last` is still 0 and this is the
    // whole source.
    compiled += _source.substr(last);
    _compiled = std::move(compiled);

    static const std::regex blend(R"(//\s*blend:\s*(\w+))");
    std::smatch bm;
    // The first such comment counts; a word not listed here, mix included, gives MIX.
    if (std::regex_search(_source, bm, blend)) {
        const std::string b = bm[1].str();
        _blend = b == "add" ? BlendMode::ADD : b == "sub" ? BlendMode::SUB : b == "mul" ? BlendMode::MUL
               : b == "premult" ? BlendMode::PREMULT_ALPHA : b == "replace" ? BlendMode::REPLACE : BlendMode::MIX;
    }
    _uses_screen_texture = _source.find("SCREEN_TEXTURE") != std::string::npos;
    _reads_time = _source.find("TIME") != std::string::npos;
}

std::shared_ptr<Shader> Shader::load(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    if (source.find("void fragment()") == std::string::npos) {
        if (error) *error = path + " has no fragment()";
        return nullptr;
    }
    return std::make_shared<Shader>(std::filesystem::path(path).stem().string(), std::move(source));
}

// The pointer goes into _uniforms, which only the constructor fills, so it must not outlive the
// shader.
const ShaderUniform* Shader::find_uniform(std::string_view name) const {
    for (const ShaderUniform& u : _uniforms)
        if (u.name == name) return &u;
    return nullptr;
}

}  // namespace engine
