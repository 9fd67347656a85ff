// The looks a frame draws in (GLBackend.h): what a software driver finishes a program for on
// its first draw, as this backend binds it. A look met for the first time outside the warm-up
// is a stall in that frame, so the count tells a warm-up that misses one.
#include <bit>

#include "engine/render/GLBackend.h"
#include "engine/render/GpuPageTexture.h"

namespace engine {
namespace {

constexpr std::uint16_t WHITE = 1;  // the white texture, as it was made (no sampling set)
constexpr int FLOAT_FORMAT = 15;    // the light maps' half floats, after every picture format

bool power_of_two(int side) { return side > 0 && std::has_single_bit(static_cast<unsigned>(side)); }

std::uint16_t kind_of(int format, Vector2i size) {
    return static_cast<std::uint16_t>(2 + format * 4 + (power_of_two(size.x) ? 2 : 0) + (power_of_two(size.y) ? 1 : 0));
}

}  // namespace

std::uint16_t GLBackend::picture_kind(const Texture* texture) {
    if (!texture || (texture->is_render_target() && texture->gl_id() == 0)) return WHITE;
    if (texture->is_render_target()) return target_kind(texture->get_sizei().x, texture->get_sizei().y);
    if (texture->keeps_pixels_on_gpu())
        return kind_of(static_cast<int>(static_cast<const GpuPageTexture&>(*texture).format()), texture->get_sizei());
    const Image& image = texture->image();
    if (image.is_empty()) return kind_of(static_cast<int>(Image::Format::RGBA8), {1, 1});
    return kind_of(static_cast<int>(image.get_format()), image.get_size());
}

std::uint16_t GLBackend::float_kind(int width, int height) { return kind_of(FLOAT_FORMAT, {width, height}); }

std::uint16_t GLBackend::target_kind(int width, int height) {
    return kind_of(static_cast<int>(Image::Format::RGBA8), {width, height});
}

void GLBackend::note_look(const Program& program, const BatchState& state) {
    if (_looks.size() >= MAX_LOOKS) return;
    // Most draws are in the look of the draw before: only a change is hashed and looked up.
    const int target = _into_float ? 2 : (_into_window || (_current && _current->window) ? 1 : 0);
    const LastLook look{&program, program.id, target, state.blend, state.filter};
    if (!_units_changed && look == _last_look) return;
    _units_changed = false;
    _last_look = look;
    std::uint64_t key = 14695981039346656037ull;
    const auto mix = [&key](std::uint64_t value) {
        key ^= value;
        key *= 1099511628211ull;
    };
    mix(program.id);
    mix(static_cast<std::uint64_t>(target));
    mix(static_cast<std::uint64_t>(state.blend));
    mix(static_cast<std::uint64_t>(state.filter));
    mix(_unit_kinds[0]);
    if (program.uses_screen) mix(_unit_kinds[1]);
    for (int unit = 2; unit < 2 + program.material_units && unit < LIGHT_MAP_UNIT; ++unit) mix(_unit_kinds[unit]);
    // A draw over several pages: the driver's build depends on each page's kind too.
    if (program.pages)
        for (int unit = FIRST_EXTRA_UNIT; unit < FIRST_EXTRA_UNIT + static_cast<int>(BatchState::EXTRA_PAGES); ++unit)
            mix(_unit_kinds[unit]);
    if (program.light_map >= 0) mix(_unit_kinds[LIGHT_MAP_UNIT]);
    _looks.insert(key);
}

}  // namespace engine
