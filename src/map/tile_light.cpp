/*
 * Drives a point light from the day multiplier and from its place in the node tree. Each push
 * through update_light_energy first rechecks the floor, then, if the multiplier changed, derives a
 * day weight from 0 to 1 that decides tint, energy and whether the light is on. Per-frame
 * processing runs only for a flickering light that is enabled and visible in the tree. The enabled
 * state must therefore be written before _sync_processing reads it.
 */
#include "src/map/tile_light.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/render/Texture.h"

namespace game {

namespace {

// Rounds toward negative infinity, where plain division rounds toward zero. Floors below 0 need
// this: a summed z of -6 gives -1 / 100, which must be floor -1, not 0.
long long floor_div(long long a, long long b) {
    const long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

TileLight::TileLight(std::string name) : engine::PointLight2D(std::move(name)) {
    // The flicker phase counts from construction, so lights built at different moments do not
    // pulse in step.
    _flicker_started_usec = engine::Clock::ticks_usec();
    set_enabled(false);
    visibility_changed.connect(this, [this] {
        _sync_processing();
        // A hidden light stops processing, so its energy is refreshed as soon as it shows again,
        // not a frame later.
        if (is_processing()) _update_energy();
    });
}

std::shared_ptr<engine::Material> TileLight::emitter_material() {
    static const std::shared_ptr<engine::Material> material = [] {
        auto unshaded = std::make_shared<engine::Material>();
        unshaded->set_light_mode(engine::LightMode::UNSHADED);
        return unshaded;
    }();
    return material;
}

const engine::TextureRef& TileLight::light_texture() {
    static const engine::TextureRef texture = [] {
        const engine::PointLight2D::GradientStop stops[] = {
            {0.0f, 1.0f}, {0.3f, 0.6f}, {0.6f, 0.2f}, {0.85f, 0.05f}, {1.0f, 0.0f}};
        return engine::TextureRef(engine::Texture::create(engine::PointLight2D::make_radial_image(256, stops)));
    }();
    return texture;
}

void TileLight::configure_floor(engine::PointLight2D& light, int floor_z) {
    // The floor's band runs from its ground layer at −5 to one below the next floor's ground.
    light.set_z_range_min(floor_z * FLOOR_BAND - 5);
    light.set_z_range_max(floor_z * FLOOR_BAND + 94);
    light.set_shadow_enabled(false);
    light.set_height(LIGHT_HEIGHT);
}

int TileLight::derived_floor(const engine::Node* parent) {
    long long sum = 0;
    for (const engine::Node* node = parent; node; node = node->get_parent()) {
        const auto* item = dynamic_cast<const engine::CanvasItem*>(node);
        if (!item) continue;
        sum += item->get_z_index();
        // An item that is not z-relative has an absolute index, so it is added and nothing above
        // it counts.
        if (!item->is_z_relative()) break;
    }
    // The 5 matches the band's start at -5: a sum of 94 gives floor 0, a sum of 95 gives floor 1.
    return static_cast<int>(floor_div(sum + 5, FLOOR_BAND));
}

int TileLight::floor() const {
    if (_floor_override != NO_FLOOR) return _floor_override;
    return _resolved_floor != NO_FLOOR ? _resolved_floor : derived_floor(get_parent());
}

int TileLight::_hung_floor() const {
    // Outside the tree the cached ancestor list is empty, so the parents are walked instead.
    if (!is_inside_tree()) return derived_floor(get_parent());
    long long sum = 0;
    for (const engine::CanvasItem* item : _ancestors) {
        sum += item->get_z_index();
        if (!item->is_z_relative()) break;
    }
    return static_cast<int>(floor_div(sum + 5, FLOOR_BAND));
}

void TileLight::_sync_floor() {
    const int floor_z = _floor_override != NO_FLOOR ? _floor_override : _hung_floor();
    if (floor_z == _resolved_floor) return;
    _resolved_floor = floor_z;
    configure_floor(*this, floor_z);
}

void TileLight::set_floor(int floor_z) {
    // Passing NO_FLOOR lifts the override and returns the light to the floor of its ancestors.
    _floor_override = floor_z;
    _sync_floor();
}

void TileLight::_enter_tree() {
    engine::PointLight2D::_enter_tree();
    add_to_group(GROUP);
    _ancestors.clear();
    for (const engine::Node* node = get_parent(); node; node = node->get_parent())
        if (const auto* item = dynamic_cast<const engine::CanvasItem*>(node)) _ancestors.push_back(item);
    // Reads the ancestor list, so the list must be filled first.
    _sync_floor();
    _sync_processing();
}

void TileLight::_exit_tree() {
    _ancestors.clear();
    engine::PointLight2D::_exit_tree();
}

void TileLight::configure(const engine::Color& color, double energy, double scale, bool flicker) {
    set_texture(light_texture());
    set_texture_filter(engine::TextureFilter::LINEAR);
    // Mix moves lit pixels toward the light rather than adding to them, so lamps never burn white.
    set_blend_mode(engine::PointLight2D::BlendMode::MIX);
    _base_color = color;
    // Infinite, NaN or negative energy becomes 0, which _lit treats as dark at any hour.
    _base_energy = std::isfinite(energy) ? std::max(0.0, energy) : 0.0;
    set_texture_scale(static_cast<float>(scale));
    _flicker = flicker;
    // Forces the next call through its early return, since the multiplier passed is the one
    // already stored.
    _lighting_initialized = false;
    update_light_energy(_day_multiplier);
}

void TileLight::_write_enabled() {
    const bool on = _lit() && _switch_on;
    if (is_enabled() != on) set_enabled(on);
}

void TileLight::set_lights_switch(bool on) {
    _switch_on = on;
    _write_enabled();
    _sync_processing();
    if (is_enabled()) _update_energy();
}

void TileLight::update_light_energy(double multiplier) {
    _sync_floor();
    if (_lighting_initialized && multiplier == _day_multiplier) return;
    const bool first = !_lighting_initialized;
    const bool was_on = is_enabled();
    _day_multiplier = multiplier;
    // A multiplier of 1.0 or less gives 0, 1.25 gives 0.5, and 1.5 or more gives 1.
    _day_weight = std::clamp((multiplier - 1.0) / 0.5, 0.0, 1.0);
    // The clamp lets NaN through, and it would spread into colour and energy; 0 keeps the light
    // off.
    if (std::isnan(_day_weight)) _day_weight = 0.0;
    const engine::Color base{std::clamp(_base_color.r, 0.0f, 1.0f), std::clamp(_base_color.g, 0.0f, 1.0f),
                             std::clamp(_base_color.b, 0.0f, 1.0f), std::clamp(_base_color.a, 0.0f, 1.0f)};
    // Even in full night a light shows only 40 % of its own colour over white.
    set_color(engine::Color{1, 1, 1, 1}.lerp(base, static_cast<float>(_day_weight * 0.4)));
    _write_enabled();
    const bool on = is_enabled();
    _sync_processing();
    // A flickering light that was already on is left to _process; the others get their energy
    // here, as nothing else would set it.
    if (!on)
        set_energy(1.0f);
    else if (first || !was_on || !_flicker)
        _update_energy();
    _lighting_initialized = true;
}

void TileLight::_update_energy() {
    double f = 1.0;
    if (_flicker) {
        const double t = static_cast<double>(engine::Clock::ticks_usec() - _flicker_started_usec) * 0.000003;
        // The two waves have unrelated speeds, so the pulse does not visibly repeat; together they
        // move f by at most 0.037 either way.
        f = 1.0 + 0.025 * std::sin(t) + 0.012 * std::sin(2.37 * t + 0.8);
    }
    // The curve saturates, so strong lights approach 1 without passing it. Base energy 1 without
    // flicker gives about 0.835 in full night; at day weight 0.5 the blend with 1 gives about
    // 0.917.
    const double night = 1.0 - std::exp(-1.8 * _base_energy * f);
    set_energy(static_cast<float>(1.0 + (night - 1.0) * _day_weight));
}

void TileLight::_sync_processing() {
    const bool wanted = _flicker && is_enabled() && is_inside_tree() && is_visible_in_tree();
    if (is_processing() != wanted) set_process(wanted);
}

void TileLight::_process(double /*delta*/) { _update_energy(); }

}  // namespace game
