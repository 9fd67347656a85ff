/*
 * Turns a skill id and a preset table into a placed, timed picture, and computes its fade and
 * bounds. Both configure methods look up the preset, check the input, place the node and then
 * store the fields, so a refused call returns before it changes them. The target variant keeps a
 * travel vector to the second point, the area variant a centre tile and radius. opacity_at relies
 * on the duration taken from the preset.
 */
#include "src/effects/class_skill_vfx.h"

#include <algorithm>

#include "src/effects/effect_anchoring.h"
#include "src/effects/effect_kit.h"

namespace game {

using engine::Vector2;

Vector2 ClassSkillVFX::tile_center(WireCell tile) {
    return {static_cast<float>(tile.x) * TILE_SIZE_PX + TILE_SIZE_PX / 2, static_cast<float>(tile.y) * TILE_SIZE_PX + TILE_SIZE_PX / 2};
}

double ClassSkillVFX::opacity_at(double t) const {
    // The cap limits long effects and the share short ones: with a cap of 0.1 and a share of 0.2,
    // a 0.4 s effect fades in over 0.08 s.
    const double fade_in = EffectKit::_smoothstep(0.0, std::min(_fades.in_cap, _fades.in_share * duration), t);
    const double out = std::min(_fades.out_cap, _fades.out_share * duration);
    // The start is held at 0 in case the fade out is longer than the effect. Where both ramps
    // overlap, the lower one wins.
    const double fade_out = 1.0 - EffectKit::_smoothstep(std::max(duration - out, 0.0), duration, t);
    return std::min(fade_in, fade_out);
}

SkillPreset ClassSkillVFX::_find(std::span<const SkillPreset> table, std::string_view candidate) {
    const std::string id = EffectKit::trimmed(candidate);
    // The match is exact after trimming, and the first of several equal entries wins. The preset's
    // text members are views, so the table's text must outlive the result.
    for (const SkillPreset& preset : table)
        if (preset.skill == id) return preset;
    return {};
}

// The points may come in any order; equal points give a square with sides of twice pad.
engine::Rect2 ClassSkillVFX::_pair_bounds(Vector2 a, Vector2 b, float pad) {
    const Vector2 low{std::min(a.x, b.x) - pad, std::min(a.y, b.y) - pad};
    const Vector2 high{std::max(a.x, b.x) + pad, std::max(a.y, b.y) + pad};
    return {low, high - low};
}

engine::Rect2 ClassSkillVFX::_square_bounds(Vector2 center, float half_side) {
    return {center - Vector2{half_side, half_side}, Vector2{half_side, half_side} * 2.0f};
}

bool ClassSkillVFX::_configure_target_from(std::span<const SkillPreset> table, std::string_view prefix,
                                           std::int64_t source, std::int64_t target, std::string_view skill,
                                           Vector2 source_world, Vector2 target_world, int floor) {
    const SkillPreset preset = _find(table, skill);
    if (source == 0 || target == 0 || preset.empty()) return false;
    // Checked before placing, because a NaN or infinite coordinate would spread into the position
    // and _travel.
    if (!EffectAnchoring::is_finite(source_world) || !EffectAnchoring::is_finite(target_world)) return false;
    if (!_place(source_world, floor, preset.z_offset)) return false;
    source_id = source;
    target_id = target;
    // Stored as own strings, so the effect does not depend on the table's text later.
    skill_id = std::string(preset.skill);
    _pattern = std::string(preset.pattern);
    duration = preset.duration;
    reduced_motion = read_reduced_motion();
    _travel = (target_world - source_world).round();
    _finish_configure(effect_name(prefix, {skill_id, source_id}));
    return true;
}

bool ClassSkillVFX::_configure_area_from(std::span<const SkillPreset> table, std::string_view prefix,
                                         std::int64_t source, std::string_view skill, WireCell center, int radius) {
    const SkillPreset preset = _find(table, skill);
    if (source == 0 || radius <= 0 || radius > MAX_AREA_RADIUS || preset.empty()) return false;
    if (!_place(tile_center(center), static_cast<int>(center.z), preset.z_offset)) return false;
    source_id = source;
    // An area has no target actor and no second point, so the target id is 0 and _travel is
    // cleared below.
    target_id = 0;
    skill_id = std::string(preset.skill);
    center_tile = center;
    effect_radius = radius;
    _pattern = std::string(preset.pattern);
    duration = preset.duration;
    reduced_motion = read_reduced_motion();
    _travel = {};
    _finish_configure(effect_name(prefix, {skill_id, source_id}));
    return true;
}

}  // namespace game
