/*
 * Runs the life of a timed effect, from configuration to its deferred removal. A configure step
 * places and names the node and marks it ready; each frame then follows, advances the clock,
 * updates and requests a redraw. Drawing asks for the opacity at the current time and leaves the
 * picture to _draw_layers. Reaching the duration or losing what it follows ends the effect.
 */
#include "src/effects/effect_node.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/io/ProjectSettings.h"
#include "engine/render/Viewport.h"
#include "src/effects/effect_anchoring.h"

namespace game {

EffectNode::EffectNode(std::string name) : engine::Node2D(std::move(name)) { set_process(true); }

double EffectNode::progress_of(double elapsed, double duration) {
    // The lower bound on the duration keeps a zero or negative one from dividing by zero or
    // reversing progress.
    return std::clamp(elapsed / std::max(duration, MIN_PROGRESS_DURATION), 0.0, 1.0);
}

std::int64_t EffectNode::clamp_cast_ms(std::int64_t ms) { return std::clamp<std::int64_t>(ms, 0, MAX_CAST_MS); }

EffectNode::CastClock EffectNode::cast_clock(std::int64_t duration_ms, std::int64_t remaining_ms) {
    const std::int64_t whole = clamp_cast_ms(duration_ms);
    // A negative remainder means the cast has just begun. For 2000 ms within the cap and 500 ms
    // left, the result is 2.0 s in total with 1.5 s already run.
    const std::int64_t left = remaining_ms < 0 ? whole : std::clamp<std::int64_t>(remaining_ms, 0, whole);
    return {static_cast<double>(whole) / 1000.0, static_cast<double>(whole - left) / 1000.0};
}

bool EffectNode::read_reduced_motion() {
    const engine::Value value = engine::ProjectSettings::get().get_setting(std::string(REDUCED_MOTION_SETTING), false);
    // The type is checked first, so a setting that is not a boolean counts as off.
    return value.is_boolean() && value.get<bool>();
}

std::string EffectNode::effect_name(std::string_view prefix, std::initializer_list<NamePart> parts) {
    std::string name(prefix);
    for (const NamePart& part : parts) {
        name += '_';
        if (const auto* number = std::get_if<std::int64_t>(&part)) {
            name += std::to_string(*number);
            continue;
        }
        std::size_t kept = 0;
        for (char c : std::get<std::string_view>(part)) {
            // The limit counts kept characters, so dropped spaces and punctuation do not use it
            // up.
            if (kept == NAME_SKILL_CHARS) break;
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
                name += c;
                ++kept;
            }
        }
    }
    return name;
}

bool EffectNode::_place(engine::Vector2 position, int floor, int z_offset) {
    // Checked before anything is written, so a refused position leaves the node as it was.
    if (!EffectAnchoring::is_finite(position)) return false;
    set_position(position.round());
    tile_z = floor;
    set_z_as_relative(false);
    set_z_index(floor_z(floor, z_offset));
    return true;
}

std::optional<engine::Rect2> EffectNode::_local_view_rect() const {
    const engine::Viewport* view = is_inside_tree() ? get_viewport() : nullptr;
    if (!view) return std::nullopt;
    return get_global_transform_with_canvas().affine_inverse().xform_rect(view->get_visible_rect());
}

void EffectNode::_finish_configure(const std::string& name) {
    set_name(name);
    // Set this only once the effect's own values are ready, because _process and _draw start using
    // them from here on.
    _configured = true;
    set_process(true);
    queue_redraw();
}

void EffectNode::_end() { queue_free(); }

void EffectNode::_process(double delta) {
    if (!_configured) {
        if (!_idles_unconfigured()) _end();
        return;
    }
    if (!_follow()) {
        _end();
        return;
    }
    // Capping at the duration lets the last update see exactly the end time.
    elapsed = std::min(elapsed + (delta > 0.0 ? delta : 0.0), duration);  // NaN and negative deltas count as 0
    _update_from_clock();
    queue_redraw();
    if (elapsed >= duration) _end();
}

void EffectNode::_draw() {
    if (!_configured) return;
    const double opacity = opacity_at(elapsed);
    if (opacity <= 0.0) return;
    _draw_layers(opacity);
}

}  // namespace game
