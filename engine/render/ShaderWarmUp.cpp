#include "engine/render/ShaderWarmUp.h"

#include <bit>
#include <map>
#include <tuple>

#include "engine/render/GLBackend.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// A side of the same kind: a power of two or not is what tells looks apart.
int stand_in_side(int side) {
    const bool power_of_two = side > 0 && std::has_single_bit(static_cast<unsigned>(side));
    return power_of_two ? (side >= 2 ? 2 : 1) : 3;
}

}  // namespace

struct ShaderWarmUp::Kit {
    std::map<std::tuple<int, int, int>, std::shared_ptr<Texture>> textures;
    std::vector<std::shared_ptr<ShaderMaterial>> materials;

    const std::shared_ptr<Texture>& texture(const WarmUpTexture& shape) {
        const int w = stand_in_side(shape.size.x), h = stand_in_side(shape.size.y);
        auto& slot = textures[{static_cast<int>(shape.format), w, h}];
        if (!slot) slot = Texture::create(Image(w, h, shape.format));
        return slot;
    }
};

ShaderWarmUp::ShaderWarmUp(std::vector<WarmUpLook> looks, bool window) : _looks(std::move(looks)) {
    if (!window) return;
    for (std::size_t i = 0; i < _looks.size(); ++i)
        if (_looks[i].in_window && !_looks[i].into_light_map) _in_window.push_back(i);
}

ShaderWarmUp::~ShaderWarmUp() = default;

void ShaderWarmUp::step(GLBackend& gl) {
    // A look the driver met before costs next to nothing to draw again: such looks go on in the
    // same frame, up to the first one it had not met.
    const std::size_t looks_before = gl.looks_drawn();
    for (int drawn = 0; drawn < MOST_LOOKS_A_FRAME && left() > 0 && gl.looks_drawn() == looks_before; ++drawn)
        if (!draw_next(gl)) return;  // its picture is still going up: again next frame
}

bool ShaderWarmUp::draw_next(GLBackend& gl) {
    if (!_kit) _kit = std::make_unique<Kit>();
    const bool into_window = _next >= _looks.size();
    const WarmUpLook& look = _looks[into_window ? _in_window[_next - _looks.size()] : _next];
    BatchState state;
    state.texture = look.textured ? _kit->texture(look.texture).get() : nullptr;
    state.filter = look.filter;
    state.blend = look.blend;
    state.light_map = look.lit ? 0 : -1;
    for (std::size_t k = 0; k < look.pages.size() && k < BatchState::EXTRA_PAGES && !look.shader; ++k)
        state.extra[k] = {_kit->texture(look.pages[k].first).get(), look.pages[k].second};
    if (look.shader) {
        auto material = std::make_shared<ShaderMaterial>(look.shader);
        for (const auto& [name, shape] : look.samplers)
            material->set_shader_parameter(name, std::shared_ptr<const Texture2D>(_kit->texture(shape)));
        _kit->materials.push_back(material);
        state.material = material.get();
    }
    if (!gl.warm_up(state, look.into_light_map, into_window) && ++_tries < MAX_TRIES) return false;
    _tries = 0;
    ++_next;
    // The stand-ins go with the last look (their GPU copies with them, in this context).
    if (left() == 0) _kit.reset();
    return true;
}

}  // namespace engine
