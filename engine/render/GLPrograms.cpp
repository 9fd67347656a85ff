// Canvas programs: one vertex stage for everything, and a fragment stage per
// shader built from the shader file's fragment() and a fixed prelude.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/render/GLBackend.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// The attribute locations have to agree with the vertex layout fed to the draw. Snapping comes
// after u_canvas and before the projection, so it rounds to whole view units: 10.4 becomes 10 and
// 10.5 becomes 11. The text starts right behind the bracket because #version must come before any
// other code.
constexpr const char* VERTEX = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_region_uv;
layout(location = 4) in uvec4 a_params;
uniform mat3 u_projection;
// Kept triangles are in canvas space and unmodulated; streamed ones have these at rest.
uniform mat3 u_canvas = mat3(1.0);
uniform vec4 u_modulate = vec4(1.0);
uniform int u_snap = 0;
flat out uvec4 v_params;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_region_uv;
out vec2 v_view_pos;
void main() {
    vec2 position = (u_canvas * vec3(a_position, 1.0)).xy;
    if (u_snap != 0) position = floor(position + 0.5);
    v_uv = a_uv;
    v_color = a_color * u_modulate;
    v_region_uv = a_region_uv;
    v_params = a_params;
    v_view_pos = position;
    gl_Position = vec4((u_projection * vec3(position, 1.0)).xy, 0.0, 1.0);
}
)";

// Declares the names a shader's fragment() may use; the plain globals are filled in by the
// epilogue. A uniform the finished program does not use is dropped at link and has location -1,
// which is how bind_light_map tells a program that reads no light map.
constexpr const char* PRELUDE = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
in vec2 v_region_uv;
in vec2 v_view_pos;
flat in uvec4 v_params;
out vec4 o_color;
uniform sampler2D TEXTURE;
uniform sampler2D SCREEN_TEXTURE;
uniform vec2 TEXTURE_PIXEL_SIZE;
uniform vec2 SCREEN_PIXEL_SIZE;
uniform float TIME;
uniform sampler2D LIGHT_MAP;
uniform vec2 u_frag_scale;
uniform vec2 u_frag_offset;
vec4 COLOR;
vec2 UV;
vec2 REGION_UV;
vec4 VERTEX_COLOR;
vec2 SCREEN_UV;
vec2 FRAGCOORD;
vec2 VIEW_POS;
uvec4 DRAW_PARAMS;
)";

// COLOR already holds the texel times the vertex colour when fragment() runs, so a shader that
// leaves it alone draws the plain picture. The globals are set before the call, so helper
// functions can read them as well. main() stays open here: LIT_END may follow, and END closes it.
constexpr const char* EPILOGUE = R"(
void main() {
    UV = v_uv;
    REGION_UV = v_region_uv;
    VERTEX_COLOR = v_color;
    // The pixel of the view's own picture, also when the view is drawn into the window.
    FRAGCOORD = gl_FragCoord.xy * u_frag_scale + u_frag_offset;
    SCREEN_UV = FRAGCOORD * SCREEN_PIXEL_SIZE;
    VIEW_POS = v_view_pos;
    DRAW_PARAMS = v_params;
    COLOR = item_texel(UV) * v_color;
    fragment();
)";
// Lit items: their colour times the light reaching this pixel (the map starts at the canvas tint).
constexpr const char* LIT_END = R"(    COLOR.rgb *= texture(LIGHT_MAP, SCREEN_UV).rgb;
)";
// Comes last, so that o_color takes the colour after fragment() and after any light has been
// multiplied in.
constexpr const char* END = R"(    o_color = COLOR;
}
)";

// Returns 0 and fills log on failure, with the message cut at 2047 characters; on success log is
// left as it was. The caller owns the returned shader and deletes it.
GLuint compile(GLenum kind, const std::string& source, std::string& log) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        glGetShaderInfoLog(shader, sizeof buffer - 1, nullptr, buffer);
        log = buffer;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The item's texel: from its texture, or, in a draw over several atlas pages, from the page
// its vertices name (a triangle's vertices name one page, so a 2x2 block never mixes them).
constexpr const char* ONE_PAGE = R"(
vec4 item_texel(vec2 uv) { return texture(TEXTURE, uv); }
)";
// The page number is in the fourth draw parameter, passed flat so it is not interpolated. 0 is the
// item's own texture, 1 and 2 are the first extra pages, and anything higher reads PAGE_3. The
// sampler names must match the ones build_program looks up.
constexpr const char* PAGES = R"(
uniform sampler2D PAGE_1;
uniform sampler2D PAGE_2;
uniform sampler2D PAGE_3;
vec4 item_texel(vec2 uv) {
    uint page = v_params.w;
    if (page == 0u) return texture(TEXTURE, uv);
    if (page == 1u) return texture(PAGE_1, uv);
    if (page == 2u) return texture(PAGE_2, uv);
    return texture(PAGE_3, uv);
}
)";

}  // namespace

// Name, source and pages are stored before compiling, since lit_twin builds its variant from them.
// On failure the id is not written, the log goes to _shader_errors and the result is false, so
// callers look at the id to choose a fallback.
bool GLBackend::build_program(Program& program, const std::string& name, const std::string& fragment_source,
                              bool pages, bool lit) {
    program.name = name;
    program.source = fragment_source;
    program.pages = pages;
    std::string log;
    GLuint vs = compile(GL_VERTEX_SHADER, VERTEX, log);
    // The order matters: item_texel must be declared before the epilogue calls it, and the light
    // is applied after fragment(). The #line directive restarts the numbering, so a compile error
    // names a line of the shader's own text and not one counted from the prelude.
    const std::string fragment = std::string(PRELUDE) + (pages ? PAGES : ONE_PAGE) + "#line 1\n" + fragment_source +
                                 EPILOGUE + (lit ? LIT_END : "") + END;
    // Skipped when the vertex stage failed, so log still holds that stage's message.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragment, log) : 0;
    GLuint id = 0;
    if (vs && fs) {
        id = glCreateProgram();
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        glLinkProgram(id);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char buffer[2048] = {};
            glGetProgramInfoLog(id, sizeof buffer - 1, nullptr, buffer);
            log = buffer;
            glDeleteProgram(id);
            id = 0;
        }
    }
    // A shader attached to a linked program is only marked here and goes away with the program.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!id) {
        _shader_errors += name + ": " + log + "\n";
        std::fprintf(stderr, "shader %s failed to build: %s\n", name.c_str(), log.c_str());
        return false;
    }
    program.id = id;
    // A name the linked program does not use gives -1, and glUniform calls ignore that location.
    program.projection = glGetUniformLocation(id, "u_projection");
    program.texture = glGetUniformLocation(id, "TEXTURE");
    program.screen_texture = glGetUniformLocation(id, "SCREEN_TEXTURE");
    program.texture_pixel_size = glGetUniformLocation(id, "TEXTURE_PIXEL_SIZE");
    program.screen_pixel_size = glGetUniformLocation(id, "SCREEN_PIXEL_SIZE");
    program.time = glGetUniformLocation(id, "TIME");
    program.light_map = glGetUniformLocation(id, "LIGHT_MAP");
    program.frag_scale = glGetUniformLocation(id, "u_frag_scale");
    program.frag_offset = glGetUniformLocation(id, "u_frag_offset");
    program.canvas = glGetUniformLocation(id, "u_canvas");
    program.modulate = glGetUniformLocation(id, "u_modulate");
    program.snap = glGetUniformLocation(id, "u_snap");
    // A search of the text, so a mention in a comment counts too. note_look adds the screen unit
    // to its key when this is set.
    program.uses_screen = fragment_source.find("SCREEN_TEXTURE") != std::string::npos;
    if (pages) {
        // The pages' units never change: set once for the program's life.
        glUseProgram(id);
        // The program was changed behind the record of the bound one, so the record is cleared.
        _bound_program = nullptr;
        // PAGE_1 reads FIRST_EXTRA_UNIT, PAGE_2 the unit after it, and so on: the same order in
        // which bind_extra_pages fills them.
        for (int k = 0; k < static_cast<int>(BatchState::EXTRA_PAGES); ++k)
            glUniform1i(glGetUniformLocation(id, ("PAGE_" + std::to_string(k + 1)).c_str()), FIRST_EXTRA_UNIT + k);
    }
    return true;
}

// Looks by shader id, then among ids known to share a program, then by source text, and builds
// only when all three miss. A failed or refused shader is stored with id 0, so it is not built
// again on each draw and its items use _default. The result is not null.
GLBackend::Program* GLBackend::program_for(const ShaderMaterial* material) {
    const Shader* shader = material ? material->get_shader().get() : nullptr;
    if (!shader) return &_default;
    auto it = _programs.find(shader->get_id());
    if (it != _programs.end()) return it->second->id ? it->second.get() : &_default;
    if (auto shared = _shared_programs.find(shader->get_id()); shared != _shared_programs.end())
        return shared->second->id ? shared->second : &_default;
    // Two shaders with the same text share one program: if shader 7 built it, shader 9 gets an
    // entry in _shared_programs and is found by id next time.
    if (auto same = _programs_by_source.find(shader->get_compiled_source()); same != _programs_by_source.end()) {
        _shared_programs.emplace(shader->get_id(), same->second);
        return same->second->id ? same->second : &_default;
    }
    auto program = std::make_unique<Program>();
    const auto pictures = std::count_if(shader->get_uniforms().begin(), shader->get_uniforms().end(),
                                        [](const ShaderUniform& u) { return u.type == ShaderValueType::SAMPLER; });
    // Each sampler takes a texture unit of its own in apply_material, so the number is limited
    // before building. Declared samplers count even if fragment() never reads them.
    if (pictures > MAX_MATERIAL_PICTURES) {
        _shader_errors += shader->get_name() + ": reads " + std::to_string(pictures) + " pictures, at most " +
                          std::to_string(MAX_MATERIAL_PICTURES) + " may be read\n";
        std::fprintf(stderr, "shader %s refused: it reads %ld pictures\n", shader->get_name().c_str(),
                     static_cast<long>(pictures));
    } else {
        ++_programs_built;
        if (build_program(*program, shader->get_name(), shader->get_compiled_source()))
            for (const ShaderUniform& u : shader->get_uniforms())
                program->uniforms[u.name] = glGetUniformLocation(program->id, u.name.c_str());
    }
    // Only _programs owns the program. The maps by source and by shared id hold plain pointers
    // into it, so they must not outlive its entries.
    Program* raw = program.get();
    _programs.emplace(shader->get_id(), std::move(program));
    _programs_by_source.emplace(shader->get_compiled_source(), raw);
    return raw->id ? raw : &_default;
}

// Built at the first request and kept, also when the build fails. Uniform locations belong to one
// linked program, so the twin looks up its own instead of copying them.
GLBackend::Program* GLBackend::lit_twin(Program& program) {
    if (!program.lit_twin) {
        auto twin = std::make_unique<Program>();
        ++_programs_built;
        if (build_program(*twin, program.name, program.source, program.pages, true))
            for (const auto& [uniform, location] : program.uniforms)
                twin->uniforms[uniform] = glGetUniformLocation(twin->id, uniform.c_str());
        program.lit_twin = std::move(twin);
    }
    // A twin that would not build: the item is drawn unlit rather than not at all.
    return program.lit_twin->id ? program.lit_twin.get() : &program;
}

// The id is set to 0, so a second call deletes nothing more; the twin goes the same way.
void GLBackend::delete_program(Program& program) {
    if (program.id) glDeleteProgram(program.id);
    program.id = 0;
    if (program.lit_twin) delete_program(*program.lit_twin);
}

// The program must already be in use, because glUniform writes to the current one. A value whose
// type does not fit its uniform is not sent, and the uniform keeps what it had.
void GLBackend::apply_material(Program& program, const ShaderMaterial& material) {
    const Shader* shader = material.get_shader().get();
    if (!shader) return;
    int unit = FIRST_MATERIAL_UNIT;  // 0: the item's texture, 1: the screen copy
    for (const ShaderUniform& u : shader->get_uniforms()) {
        auto loc_it = program.uniforms.find(u.name);
        // A uniform dropped at link is passed over before it can take a texture unit.
        if (loc_it == program.uniforms.end() || loc_it->second < 0) continue;
        const GLint loc = loc_it->second;
        const ShaderValue value = material.get_shader_parameter(u.name);
        // Never sends more than the declared array: 20 values for a size of 8 send 8. With 3
        // values only the first 3 elements change.
        const auto count = [&](std::size_t n) { return static_cast<GLsizei>(std::min<std::size_t>(n, u.array_size)); };
        switch (u.type) {
            case ShaderValueType::FLOAT:
                if (auto* f = std::get_if<float>(&value)) glUniform1f(loc, *f);
                else if (auto* i = std::get_if<int>(&value)) glUniform1f(loc, static_cast<float>(*i));
                else if (auto* b = std::get_if<bool>(&value)) glUniform1f(loc, *b ? 1.0f : 0.0f);
                break;
            case ShaderValueType::INT:
            case ShaderValueType::BOOL:
                // A float loses its fraction here: 2.9 is sent as 2.
                if (auto* i = std::get_if<int>(&value)) glUniform1i(loc, *i);
                else if (auto* b = std::get_if<bool>(&value)) glUniform1i(loc, *b ? 1 : 0);
                else if (auto* f = std::get_if<float>(&value)) glUniform1i(loc, static_cast<int>(*f));
                break;
            case ShaderValueType::VEC2:
                if (auto* v = std::get_if<Vector2>(&value)) glUniform2f(loc, v->x, v->y);
                break;
            case ShaderValueType::VEC3:
                // A Color given for a vec3 goes without its alpha.
                if (auto* v = std::get_if<Vector3f>(&value)) glUniform3f(loc, v->x, v->y, v->z);
                else if (auto* c = std::get_if<Color>(&value)) glUniform3f(loc, c->r, c->g, c->b);
                break;
            case ShaderValueType::VEC4:
            case ShaderValueType::COLOR:
                if (auto* v = std::get_if<Vector4f>(&value)) glUniform4f(loc, v->x, v->y, v->z, v->w);
                else if (auto* c = std::get_if<Color>(&value)) glUniform4f(loc, c->r, c->g, c->b, c->a);
                break;
            case ShaderValueType::SAMPLER: {
                auto* tex = std::get_if<std::shared_ptr<const Texture2D>>(&value);
                // A sampler without a picture still takes its unit, with a null texture passed on,
                // so it does not read what an earlier material left there.
                bind_texture(tex && *tex ? (*tex)->get_source() : nullptr, unit);
                glUniform1i(loc, unit);
                ++unit;
                break;
            }
            case ShaderValueType::FLOAT_ARRAY:
                if (auto* a = std::get_if<std::vector<float>>(&value)) glUniform1fv(loc, count(a->size()), a->data());
                break;
            case ShaderValueType::VEC2_ARRAY:
                // The cast relies on Vector2 being two packed floats, as the VEC4 case does on
                // four.
                if (auto* a = std::get_if<std::vector<Vector2>>(&value))
                    glUniform2fv(loc, count(a->size()), reinterpret_cast<const float*>(a->data()));
                break;
            case ShaderValueType::VEC4_ARRAY:
                if (auto* a = std::get_if<std::vector<Vector4f>>(&value))
                    glUniform4fv(loc, count(a->size()), reinterpret_cast<const float*>(a->data()));
                break;
            case ShaderValueType::NONE: break;
        }
    }
    // note_look reads this to know how many material units belong to the draw, so it has to be set
    // before the look is noted.
    program.material_units = unit - FIRST_MATERIAL_UNIT;
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
