// Light maps: per distinct set of lights, a half-size float picture that starts
// at the canvas tint and gets each light's picture blended in; lit items are
// multiplied by it in the fragment epilogue (GLPrograms.cpp).
#include <algorithm>

#include "engine/render/GLBackend.h"
#include "engine/render/LightPass.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// Divides each side, so a map holds about a quarter of the view's pixels: a 1280x720 view gets
// 640x360 maps. The division drops the remainder, and render_light_maps keeps each side at 1 or
// more.
constexpr int LIGHT_MAP_DIVISOR = 2;

}  // namespace

// Needs the GL context current, since it deletes GL names. Each texel counts 8 bytes (four half
// floats), the same sum render_light_maps adds, and the min keeps the unsigned total from wrapping
// below zero.
void GLBackend::release_light_maps() {
    for (LightMap& m : _light_maps) {
        glDeleteFramebuffers(1, &m.fbo);
        glDeleteTextures(1, &m.color);
        _texture_bytes -= std::min<std::uint64_t>(_texture_bytes, static_cast<std::uint64_t>(m.width) * m.height * 8);
    }
    _light_maps.clear();
}

// Map i is drawn from plan i, and bind_light_map later picks it by the same index. Entries and
// their storage stay from one call to the next; the list grows here but does not shrink.
void GLBackend::render_light_maps(const LightPass& lights) {
    if (!_current || lights.empty()) return;
    const int w = std::max(1, _current->width / LIGHT_MAP_DIVISOR);
    const int h = std::max(1, _current->height / LIGHT_MAP_DIVISOR);
    const auto& plans = lights.maps();
    if (_current->window) set_projection(false);  // the maps are targets: their rows run downwards
    while (_light_maps.size() < plans.size()) _light_maps.emplace_back();
    glActiveTexture(GL_TEXTURE0);
    // While set, note_look counts the draws submitted below as going to a float target, so it has
    // to be cleared again after the loop.
    _into_float = true;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        LightMap& m = _light_maps[i];
        if (!m.fbo) {
            glGenFramebuffers(1, &m.fbo);
            glGenTextures(1, &m.color);
        }
        // Storage is made again only when the size changes. The framebuffer is attached in the
        // same step and keeps pointing at this texture name afterwards.
        if (m.width != w || m.height != h) {
            glBindTexture(GL_TEXTURE_2D, m.color);
            // Half floats are not clamped to 1, so overlapping lights can add up to more than full
            // brightness.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m.color, 0);
            // Takes the old size out before the new one goes in: a 640x360 map counts 1,843,200
            // bytes.
            _texture_bytes -= std::min<std::uint64_t>(_texture_bytes, static_cast<std::uint64_t>(m.width) * m.height * 8);
            _texture_bytes += static_cast<std::uint64_t>(w) * h * 8;
            m.width = w;
            m.height = h;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
        glViewport(0, 0, w, h);
        const Color& base = plans[i].base;
        glClearColor(base.r, base.g, base.b, 1.0f);
        if (!_unseen) glClear(GL_COLOR_BUFFER_BIT);  // scissored to nothing, a clear is a draw of its own
        // The view's projection still maps view pixels; the smaller viewport scales them down.
        std::vector<CanvasVertex> vertices;
        std::vector<std::uint32_t> indices;
        std::size_t q = 0;
        const auto& quads = plans[i].quads;
        // One submit per run of neighbouring quads with the same texture and blend mode. Quads are
        // not sorted, so they blend in the plan's order: textures A, A, B, A make three submits.
        // The inner loop takes at least the quad at q, so the outer one ends.
        while (q < quads.size()) {
            const Texture2D* texture = quads[q].texture;
            const BlendMode blend = quads[q].blend;
            vertices.clear();
            indices.clear();
            const Texture* source = texture ? texture->get_source() : nullptr;
            const Rect2 region = texture ? texture->get_source_region() : Rect2{};
            const Vector2 size = source ? source->get_size() : Vector2{1, 1};
            // The picture's place in its atlas as fractions: a 32x32 region at (64, 0) of a
            // 256x256 source runs from (0.25, 0) to (0.375, 0.125).
            const Vector2 uv0 = region.position / size, uv1 = region.end() / size;
            const Vector2 uvs[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
            for (; q < quads.size() && quads[q].texture == texture && quads[q].blend == blend; ++q) {
                const auto base_index = static_cast<std::uint32_t>(vertices.size());
                const Color& c = quads[q].color;
                for (int k = 0; k < 4; ++k) {
                    const Vector2 p = quads[q].corners[k];
                    vertices.push_back({p.x, p.y, uvs[k].x, uvs[k].y, c.r, c.g, c.b, c.a, 0, 0});
                }
                // Two triangles sharing the diagonal from corner 0 to corner 2, so corners must go
                // round the quad in the order of uvs. The second quad of a run gets 4, 5, 6 and 4,
                // 6, 7.
                indices.insert(indices.end(),
                               {base_index, base_index + 1, base_index + 2, base_index, base_index + 2, base_index + 3});
            }
            BatchState state;
            state.texture = source;
            state.blend = blend;
            submit(state, vertices, indices);
        }
    }
    _into_float = false;
    // Puts back the view's framebuffer, viewport and, for a window, its projection, so later draws
    // land in the view again.
    glBindFramebuffer(GL_FRAMEBUFFER, _current->fbo);
    if (_current->window) {
        glViewport(0, 0, _current->drawable_w, _current->drawable_h);
        set_projection(true);
    } else {
        glViewport(0, 0, _current->width, _current->height);
    }
}

bool GLBackend::light_map_on(int map) const {
    return map >= 0 && static_cast<std::size_t>(map) < _light_maps.size() && _light_maps[map].fbo;
}

// An item without a map gets the white texture, and multiplying by white leaves its colour as it
// is. The program must be in use, because glUniform1i writes to the current one.
void GLBackend::bind_light_map(Program& program, int map) {
    // Unlit programs read no light map (lit items draw with their twin): the unit is left alone.
    if (program.light_map < 0) return;
    const bool on = light_map_on(map);
    const GLuint texture = on ? _light_maps[static_cast<std::size_t>(map)].color : _white;
    set_unit_kind(LIGHT_MAP_UNIT, on ? float_kind(_light_maps[static_cast<std::size_t>(map)].width,
                                                  _light_maps[static_cast<std::size_t>(map)].height)
                                     : picture_kind(nullptr));
    if (on || _light_unit != texture) {
        glActiveTexture(GL_TEXTURE0 + LIGHT_MAP_UNIT);
        glBindTexture(GL_TEXTURE_2D, texture);
        // No sampler object on this unit, so the map's own linear filter and edge clamp apply.
        glBindSampler(LIGHT_MAP_UNIT, 0);
        glActiveTexture(GL_TEXTURE0);
        _light_unit = texture;
    }
    // A sampler uniform keeps its value in the program, so once per program is enough.
    if (on && !program.light_map_unit_set) {
        glUniform1i(program.light_map, LIGHT_MAP_UNIT);
        program.light_map_unit_set = true;
    }
}

}  // namespace engine
