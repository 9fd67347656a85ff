/*
 * Draws the swing of one melee hit over its target. configure checks the ids, the hand and the
 * attack, places the node at the target and fixes a pattern key, a duration and a direction frame
 * made of a forward and a side vector. _draw_layers then turns elapsed into a reveal share and an
 * impact share, bends the pattern's control points through that frame, passes the points to
 * MeleeSwoosh and adds the pattern's own flourish on top. The key ties together the PRESETS row,
 * the SWOOSHES rows and the branches of _draw_extras, so a new key needs an entry in each of them.
 */
#include "src/effects/melee_attack_vfx.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "src/effects/combat_vfx_direction.h"
#include "src/effects/effect_anchoring.h"
#include "src/effects/effect_kit.h"
#include "src/effects/melee_swoosh.h"

namespace game {

using engine::Vector2;

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

// The length is counted in bytes and before trimming, so 60 letters with ten spaces around them
// are already refused.
bool too_long(std::string_view text) { return text.size() > MeleeAttackVFX::MAX_TEXT_BYTES; }

}  // namespace

std::string MeleeAttackVFX::normalized(std::string_view text) {
    std::string out = EffectKit::trimmed(text);
    // Without the cast to unsigned char, a byte above 127 could reach tolower as a negative
    // number, which is undefined behaviour.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string MeleeAttackVFX::visual_key_for(std::string_view attack_kind, std::string_view weapon_family,
                                           std::string_view weapon_def_id) {
    if (too_long(attack_kind) || too_long(weapon_family) || too_long(weapon_def_id)) return {};
    const std::string kind = normalized(attack_kind);
    // The weapon is ignored here: an unarmed attack gives the fist even when a sword is passed
    // along.
    if (kind == ATTACK_UNARMED) return "fist";
    if (kind != ATTACK_MELEE) return {};
    const std::string family = normalized(weapon_family);
    // The definition id outranks the family, so a weapon with id "mace" and family "sword" swings
    // as a mace.
    if (normalized(weapon_def_id) == "mace" || family == "mace") return "mace";
    for (std::string_view own : {"dagger", "sword", "axe", "spear"})
        if (family == own) return family;
    // A melee attack with an empty or unknown family still draws a swing; an empty key is kept for
    // attacks that are refused.
    return "generic";
}

MeleeAttackVFX::Preset MeleeAttackVFX::preset_for(std::string_view attack_kind, std::string_view weapon_family,
                                                  std::string_view weapon_def_id) {
    const std::string key = visual_key_for(attack_kind, weapon_family, weapon_def_id);
    for (const Preset& preset : PRESETS)
        if (preset.key == key) return preset;
    return {};
}

engine::Rect2 MeleeAttackVFX::local_bounds_for(std::string_view attack_kind, std::string_view weapon_family,
                                               std::string_view weapon_def_id) {
    const Preset preset = preset_for(attack_kind, weapon_family, weapon_def_id);
    // An attack without a swing gets the bounds of the last row, which has to stay the generic
    // one: an extent of 21 gives a square of 42 by 42 around the anchor.
    const float e = preset.key.empty() ? PRESETS.back().extent : preset.extent;
    return {ACTOR_ANCHOR - Vector2{e, e}, {2 * e, 2 * e}};
}

Vector2 MeleeAttackVFX::direction_from(Vector2 from_world, Vector2 to_world) {
    return CombatVFXDirection::from_delta(to_world - from_world);
}

engine::Rect2 MeleeAttackVFX::world_bounds(Vector2 from_world, Vector2 to_world) {
    // Taking minimum and maximum per axis keeps the size from going negative whichever way the
    // attack runs: (100, 50) to (60, 80) gives low (60, 50) and size (40, 30) before growing.
    const Vector2 low{std::min(from_world.x, to_world.x), std::min(from_world.y, to_world.y)};
    const Vector2 high{std::max(from_world.x, to_world.x), std::max(from_world.y, to_world.y)};
    return engine::Rect2{low, high - low}.grow(BOUNDS_PADDING);
}

bool MeleeAttackVFX::configure(std::int64_t new_source_id, std::int64_t new_target_id, Vector2 new_source_world,
                               Vector2 new_target_world, std::string_view new_attack_kind,
                               std::string_view new_weapon_family, std::string_view new_weapon_def_id,
                               std::string_view new_hand_skill_id, int new_tile_z, Vector2 attack_direction) {
    if (too_long(new_hand_skill_id)) return false;
    const std::string key = visual_key_for(new_attack_kind, new_weapon_family, new_weapon_def_id);
    const std::string hand = normalized(new_hand_skill_id);
    if (new_source_id == 0 || new_target_id == 0 || key.empty() || (hand != HAND_LEFT && hand != HAND_RIGHT))
        return false;
    const Vector2 from = new_source_world.round(), to = new_target_world.round();
    // The source is tested first, so _place does not run for a source that is not finite. The node
    // stands at the target; the source serves the direction and is stored. The ids, texts and
    // frame below are written after this last refusal.
    if (!EffectAnchoring::is_finite(from) || !_place(to, new_tile_z, VFX_Z_OFFSET)) return false;
    source_id = new_source_id;
    target_id = new_target_id;
    attack_kind = normalized(new_attack_kind);
    weapon_family = normalized(new_weapon_family);
    weapon_def_id = normalized(new_weapon_def_id);
    hand_skill_id = hand;
    _pattern = key;
    duration = preset_for(attack_kind, weapon_family, weapon_def_id).duration;
    // Guards against a key that has no PRESETS row, because opacity and progress are measured
    // against the duration.
    if (duration <= 0.0) duration = DEFAULT_DURATION;
    reduced_motion = read_reduced_motion();
    source_world = from;
    target_world = to;
    _direction = CombatVFXDirection::from_delta(attack_direction, direction_from(from, to));
    _hand_sign = hand == HAND_LEFT ? -1 : 1;
    // The side vector is the forward vector turned by a right angle and flipped by the hand. For
    // an attack to the east it is (0, -1) with the right hand and (0, 1) with the left, which
    // mirrors each side offset.
    _normal = Vector2{_direction.y, -_direction.x} * static_cast<float>(_hand_sign);
    _finish_configure(effect_name("MeleeAttackVFX", {std::string_view(key), source_id, target_id}));
    return true;
}

// Takes the lower of a fade in and a fade out, both capped by a share of the duration so that they
// fit a short swing. A dagger of 0.12 s is fully in at 0.018 s and starts to go at 0.12 - 0.048 =
// 0.072 s.
double MeleeAttackVFX::opacity_at(double t) const {
    const double fade_in = std::min(0.018, 0.16 * duration);
    const double fade_out_from = std::max(duration - std::min(0.06, 0.4 * duration), 0.0);
    return std::min(EffectKit::_smoothstep(0.0, fade_in, t), 1.0 - EffectKit::_smoothstep(fade_out_from, duration, t));
}

// Runs ahead of the clock and then slows: at progress 0.31 half of the share is used, and the
// easing already gives 1 - 0.5³ = 0.875 of the trail. Reduced motion shows the whole trail from
// the start and leaves the change to the opacity.
double MeleeAttackVFX::reveal_at(double t) const {
    if (reduced_motion) return 1.0;
    return EffectKit::_ease_out_cubic(EffectKit::clamp01(progress_at(t) / REVEAL_SHARE));
}

double MeleeAttackVFX::impact_at(double t) const {
    if (reduced_motion) return 1.0;
    return EffectKit::_smoothstep(IMPACT_FROM, IMPACT_TO, progress_at(t));
}

Vector2 MeleeAttackVFX::basis_point(float forward, float side) const {
    return (ACTOR_ANCHOR + _direction * forward + _normal * side).round();
}

MeleeAttackVFX::Points MeleeAttackVFX::swing_path(Vector2 start, Vector2 control, Vector2 end) const {
    Points points;
    points.reserve(PATH_POINTS);
    for (int i = 0; i < PATH_POINTS; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(PATH_POINTS - 1);
        // A quadratic Bézier worked out in (forward, side) units and turned into pixels
        // afterwards. The main sword ribbon has t = 0.5 at point 9, which gives (10.25, -3.75):
        // the curve is pulled towards its control point without reaching it. Rounding may make
        // neighbours equal; visible_path drops those.
        const Vector2 q = start * ((1 - t) * (1 - t)) + control * (2 * (1 - t) * t) + end * (t * t);
        points.push_back(basis_point(q.x, q.y));
    }
    return points;
}

void MeleeAttackVFX::_draw_layers(double opacity) {
    const double reveal = reveal_at(elapsed), impact = impact_at(elapsed);
    // Table order is paint order, so of two rows with the same key the later one lies over the
    // earlier.
    for (const Swoosh& swoosh : SWOOSHES) {
        if (swoosh.key != _pattern) continue;
        const Points path = swing_path(swoosh.start, swoosh.control, swoosh.end);
        MeleeSwoosh::draw(*this, path, reveal, opacity * swoosh.alpha, swoosh.width, swoosh.tint);
    }
    _draw_extras(opacity, reveal, impact);
}

// Five rays fan out forward and to both sides, none backward. They start 2 pixels from the center
// and grow with the impact: with an extent of 6, an impact of 0.5 reaches 4 pixels.
void MeleeAttackVFX::_draw_impact_sparks(Vector2 center, float extent, const engine::Color& color, double alpha,
                                         double impact) {
    if (impact <= 0.0) return;
    // The diagonals are normalized so that they reach as far as the straight rays.
    const Vector2 rays[] = {_direction, _normal, -_normal, (_direction + _normal).normalized(),
                            (_direction - _normal).normalized()};
    const float reach = static_cast<float>(EffectKit::lerp(2.0, extent, impact));
    for (const Vector2 ray : rays)
        draw_line((center + ray * 2.0f).round(), (center + ray * reach).round(), EffectKit::at_alpha(color, alpha * impact),
                  1.0f, false);
}

void MeleeAttackVFX::_draw_extras(double a, double r, double k) {
    const auto fk = static_cast<float>(k);
    const auto col = [](const engine::Color& c, double alpha) { return EffectKit::at_alpha(c, alpha); };
    if (_pattern == "fist") {
        const Vector2 c = basis_point(-2, 0);
        // The three knuckles show at 72% before the impact begins and rise to full strength with
        // it.
        for (float s : {-4.0f, 0.0f, 4.0f})
            draw_rect({basis_point(-3, s) - Vector2{1, 1}, {3, 3}}, col(PUNCH, a * (0.72 + 0.28 * k)));
        if (k <= 0.0) return;
        for (const Vector2 ray : {_direction, (_direction + _normal * 0.75f).normalized(),
                                  (_direction - _normal * 0.75f).normalized()})
            draw_line((c + ray * 4.0f).round(), (c + ray * (4.0f + 7.0f * fk)).round(), col(WHITE, a * k), 1.0f, false);
        draw_circle(c, 2.0f + 2.0f * fk, col(GOLD, a * k * 0.36), false, 1.0f, false);
    } else if (_pattern == "dagger") {
        _draw_impact_sparks(basis_point(7, 1), 5.0f, ARCANE_EDGE, a, k);
    } else if (_pattern == "sword") {
        _draw_impact_sparks(basis_point(12, 8), 6.0f, WHITE, a, k);
    } else if (_pattern == "axe") {
        if (k <= 0.0) return;
        const Vector2 p = basis_point(11, 9);
        // The base lies 2 behind p and the point up to 5 ahead, so a full impact gives a wedge 7
        // long and 8 wide. With no impact its corners would fall on one line, hence the return
        // above.
        const Vector2 wedge[] = {(p - _direction * 2.0f - _normal * (4.0f * fk)).round(),
                                 (p + _direction * (5.0f * fk)).round(),
                                 (p - _direction * 2.0f + _normal * (4.0f * fk)).round()};
        draw_colored_polygon(wedge, col(EMBER, a * k * 0.72));
    } else if (_pattern == "spear") {
        const Vector2 q = basis_point(-25, 0), tip = basis_point(12, 0);
        const Vector2 v = q.lerp(tip, static_cast<float>(r)).round();
        // The head grows over the last part of the reveal: at r = 0.86, u is 0.5 and the head is
        // 3.5 long and 3 wide.
        if (r > 0.72) {
            const auto u = static_cast<float>(EffectKit::_smoothstep(0.72, 1.0, r));
            const Vector2 head[] = {v, (v - _direction * (7 * u) + _normal * (3 * u)).round(),
                                    (v - _direction * (7 * u) - _normal * (3 * u)).round()};
            draw_colored_polygon(head, col(WHITE, a * u));
        }
        _draw_impact_sparks(tip, 6.0f, GOLD, a, k);
    } else if (_pattern == "mace") {
        const Vector2 c = basis_point(2, 1);
        // The radius follows the reveal while the alpha follows the impact, so the ring is already
        // wider than 5 when it becomes visible.
        const auto radius = static_cast<float>(EffectKit::lerp(5.0, 13.0, r));
        EffectKit::_draw_chord_ring(*this, c, radius, col(GOLD, a * k * 0.65), 8, 1.0f);
        if (k <= 0.0) return;
        for (int j = 0; j < 8; ++j) {
            // The spokes stand at fixed steps of 45 degrees whatever the attack direction. At the
            // end they run from 14 to 20 pixels.
            const Vector2 ray = Vector2::from_angle(static_cast<float>(j * TAU / 8.0));
            draw_line((c + ray * (radius + 1)).round(), (c + ray * (radius + 3 + 4 * fk)).round(),
                      col(WHITE, a * k * 0.82), 1.0f, false);
        }
        draw_circle(c, 3.0f, col(WHITE, a * k * 0.64), false, 1.0f, false);
    } else {
        _draw_impact_sparks(basis_point(9, 0), 5.0f, WHITE, a, k);
    }
}

}  // namespace game
