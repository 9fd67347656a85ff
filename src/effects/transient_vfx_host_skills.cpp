// The host's class skill requests: the pictures of targeted skills between two
// actors, of area skills around a centre tile, and the one-shot flash of an area
// that has no picture of its own. Each request checks its input, finds its anchors,
// applies its duplicate rule, culls what would not be seen, configures the new
// effect and has it admitted under the shared budget.
//
// A targeted request looks for its duplicate before it culls, so a repeat while the
// first picture has moved off screen returns that picture; an area request culls
// first, so an off-screen repeat makes nothing.

#include <string_view>

#include "src/effects/aoe_indicator_vfx.h"
#include "src/effects/archer_skill_vfx.h"
#include "src/effects/cleric_area_vfx.h"
#include "src/effects/flame_wave_vfx.h"
#include "src/effects/knight_skill_vfx.h"
#include "src/effects/mage_spell_vfx.h"
#include "src/effects/transient_vfx_host.h"

namespace game {

using engine::Vector2;

namespace {

std::string n(std::int64_t value) { return std::to_string(value); }
std::string cell(WireCell c) { return n(c.x) + "," + n(c.y) + "," + n(c.z); }
// Joins the parts with colons. The separator is left out while the text is still empty, so an
// empty first part would leave no colon; the callers here start with a number. An empty part
// further on is kept: 7, an empty scope and 3 give 7::3.
std::string args(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : ":") + part;
    return out;
}

// Null for a node that is gone and for a live one that is not a Node2D, so callers need one test
// before taking a position.
engine::Node2D* live_2d(engine::Node* node) {
    return EffectAnchoring::is_live(node) ? dynamic_cast<engine::Node2D*>(node) : nullptr;
}

// Both limits are allowed; zero, negative and larger radii are refused before any bounds are
// computed from them.
bool area_radius_ok(int radius) { return radius >= 1 && radius <= TransientVFXHost::MAX_AREA_RADIUS; }

}  // namespace

// Duplicate search for area skills: same exact class, source, centre tile and skill. The radius is
// not compared, so a repeat with another radius returns the picture already running. An empty
// skill matches any skill_id.
template <class T>
T* TransientVFXHost::_find_skill_effect(std::int64_t source, std::string_view skill, WireCell center) {
    _prune_effects();
    for (const auto& ref : _active_effects) {
        engine::Node2D* node = ref.get();
        // An effect on its way out does not count as a duplicate, so the request can make a fresh
        // one. The exact class match makes the static_cast below valid.
        if (!node || node->is_queued_for_deletion() || typeid(*node) != typeid(T)) continue;
        auto* effect = static_cast<T*>(node);
        if (effect->source_id == source && effect->center_tile == center && (skill.empty() || effect->skill_id == skill))
            return effect;
    }
    return nullptr;
}

// Duplicate search for targeted skills. Source and target are compared in order, so 5 hitting 9
// and 9 hitting 5 are two pictures. Here the skill must match as given, with no wildcard for an
// empty one.
template <class T>
T* TransientVFXHost::_find_target_effect(std::int64_t source, std::int64_t target, std::string_view skill) {
    _prune_effects();
    for (const auto& ref : _active_effects) {
        engine::Node2D* node = ref.get();
        if (!node || node->is_queued_for_deletion() || typeid(*node) != typeid(T)) continue;
        auto* effect = static_cast<T*>(node);
        if (effect->source_id == source && effect->target_id == target && effect->skill_id == skill) return effect;
    }
    return nullptr;
}

// Last step of the requests below: makes an unconfigured T, lets the caller's function fill it in
// and passes ownership on to _admit_built. The function takes a T& and returns false to refuse. It
// runs before this returns, so the callers' lambdas may capture their locals by reference.
template <class T, class Configure>
T* TransientVFXHost::_build(Configure&& configure) {
    auto effect = std::make_unique<T>();
    if (!configure(*effect)) return nullptr;  // freed here, never in the tree
    return _admit_built(std::move(effect));
}

// --- between two actors ---

MageSpellVFX* TransientVFXHost::spawn_mage_target_vfx(std::int64_t source, std::int64_t target,
                                                      const std::string& skill_text, engine::Node* source_node,
                                                      engine::Node* target_node) {
    // Trimmed once at the start, so the support check, the log, the duplicate search and the
    // effect see the same text; a name padded with spaces still matches its running picture.
    const std::string skill = EffectKit::trimmed(skill_text);
    if (source == 0 || target == 0 || !MageSpellVFX::supports_target(skill)) return nullptr;
    engine::Node2D* caster = live_2d(source_node);
    engine::Node2D* victim = live_2d(target_node);
    // Both actors must be present, since the picture runs between their positions. Refusals up to
    // here leave no entry in the log.
    if (!caster || !victim) return nullptr;
    calls.add("spawn_mage_target_vfx", args({n(source), n(target), skill}));
    if (MageSpellVFX* live = _find_target_effect<MageSpellVFX>(source, target, skill)) return live;
    const Vector2 from = plain_position(*caster);
    const Vector2 to = plain_position(*victim);
    if (!world_bounds_visible(MageSpellVFX::target_world_bounds(from, to))) return nullptr;
    // The picture takes the victim's floor, not the caster's, when the two stand on different
    // ones.
    const int floor = EffectAnchoring::_node_floor(victim);
    return _build<MageSpellVFX>(
        [&](MageSpellVFX& e) { return e.configure_target(source, target, skill, from, to, floor); });
}

// Same course as the mage request, but positions come from _node_world_position and the effect is
// also given a direction.
KnightSkillVFX* TransientVFXHost::spawn_knight_target_vfx(std::int64_t source, std::int64_t target,
                                                          const std::string& skill_text, engine::Node* source_node,
                                                          engine::Node* target_node) {
    const std::string skill = EffectKit::trimmed(skill_text);
    if (source == 0 || target == 0 || !KnightSkillVFX::supports_target(skill)) return nullptr;
    engine::Node2D* caster = live_2d(source_node);
    engine::Node2D* victim = live_2d(target_node);
    if (!caster || !victim) return nullptr;
    calls.add("spawn_knight_target_vfx", args({n(source), n(target), skill}));
    if (KnightSkillVFX* live = _find_target_effect<KnightSkillVFX>(source, target, skill)) return live;
    const Vector2 from = _node_world_position(*caster);
    const Vector2 to = _node_world_position(*victim);
    if (!world_bounds_visible(KnightSkillVFX::target_world_bounds(from, to))) return nullptr;
    const int floor = EffectAnchoring::_node_floor(victim);
    // Left until the duplicate and view tests have passed, since neither needs it.
    const Vector2 direction = _combat_direction(caster, victim, from, to);
    return _build<KnightSkillVFX>(
        [&](KnightSkillVFX& e) { return e.configure_target(source, target, skill, from, to, floor, direction); });
}

// Like the knight request without the direction: the effect gets the two end points and the
// victim's floor.
ArcherSkillVFX* TransientVFXHost::spawn_archer_target_vfx(std::int64_t source, std::int64_t target,
                                                          const std::string& skill_text, engine::Node* source_node,
                                                          engine::Node* target_node) {
    const std::string skill = EffectKit::trimmed(skill_text);
    if (source == 0 || target == 0 || !ArcherSkillVFX::supports_target(skill)) return nullptr;
    engine::Node2D* caster = live_2d(source_node);
    engine::Node2D* victim = live_2d(target_node);
    if (!caster || !victim) return nullptr;
    calls.add("spawn_archer_target_vfx", args({n(source), n(target), skill}));
    if (ArcherSkillVFX* live = _find_target_effect<ArcherSkillVFX>(source, target, skill)) return live;
    const Vector2 from = _node_world_position(*caster);
    const Vector2 to = _node_world_position(*victim);
    if (!world_bounds_visible(ArcherSkillVFX::target_world_bounds(from, to))) return nullptr;
    const int floor = EffectAnchoring::_node_floor(victim);
    return _build<ArcherSkillVFX>(
        [&](ArcherSkillVFX& e) { return e.configure_target(source, target, skill, from, to, floor); });
}

// --- around a centre tile ---

ClericAreaVFX* TransientVFXHost::spawn_cleric_area_vfx(std::int64_t source, const std::string& skill_text, int radius,
                                                       WireCell center) {
    // No actor node is needed here: the picture is placed by the centre tile, so a cleric without
    // a node on the scene can still have one shown.
    const std::string skill = EffectKit::trimmed(skill_text);
    if (source == 0 || !area_radius_ok(radius) || !ClericAreaVFX::supports_skill(skill)) return nullptr;
    calls.add("spawn_cleric_area_vfx", args({n(source), skill, n(radius), cell(center)}));
    if (!world_bounds_visible(ClericAreaVFX::visual_bounds(ClericAreaVFX::tile_center(center), radius))) return nullptr;
    if (ClericAreaVFX* live = _find_skill_effect<ClericAreaVFX>(source, skill, center)) return live;
    return _build<ClericAreaVFX>([&](ClericAreaVFX& e) { return e.configure(source, skill, center, radius); });
}

// No skill name is passed in; the class alone tells this picture apart, so the search below gets
// an empty skill and matches on source and tile. One source can have waves at two tiles at once.
FlameWaveVFX* TransientVFXHost::spawn_flame_wave_vfx(std::int64_t source, int radius, WireCell center) {
    if (source == 0 || !area_radius_ok(radius)) return nullptr;
    calls.add("spawn_flame_wave_vfx", args({n(source), n(radius), cell(center)}));
    if (!world_bounds_visible(FlameWaveVFX::visual_bounds(FlameWaveVFX::tile_center(center), radius))) return nullptr;
    if (FlameWaveVFX* live = _find_skill_effect<FlameWaveVFX>(source, {}, center)) return live;
    return _build<FlameWaveVFX>([&](FlameWaveVFX& e) { return e.configure(source, center, radius); });
}

// Shares MageSpellVFX with the targeted request but has its own support test and its own configure
// call: a skill that fails supports_area is refused here even if supports_target accepts it.
MageSpellVFX* TransientVFXHost::spawn_mage_area_vfx(std::int64_t source, const std::string& skill_text, int radius,
                                                    WireCell center) {
    const std::string skill = EffectKit::trimmed(skill_text);
    if (source == 0 || !area_radius_ok(radius) || !MageSpellVFX::supports_area(skill)) return nullptr;
    calls.add("spawn_mage_area_vfx", args({n(source), skill, n(radius), cell(center)}));
    if (!world_bounds_visible(MageSpellVFX::area_world_bounds(MageSpellVFX::tile_center(center), radius))) return nullptr;
    if (MageSpellVFX* live = _find_skill_effect<MageSpellVFX>(source, skill, center)) return live;
    return _build<MageSpellVFX>([&](MageSpellVFX& e) { return e.configure_area(source, skill, center, radius); });
}

// source_node serves just for the facing; the place comes from the centre tile and the duplicate
// search goes by the source id.
KnightSkillVFX* TransientVFXHost::spawn_knight_area_vfx(std::int64_t source, const std::string& skill_text, int radius,
                                                        WireCell center, engine::Node* source_node) {
    const std::string skill = EffectKit::trimmed(skill_text);
    if (source == 0 || !area_radius_ok(radius) || !KnightSkillVFX::supports_area(skill)) return nullptr;
    calls.add("spawn_knight_area_vfx", args({n(source), skill, n(radius), cell(center)}));
    if (!world_bounds_visible(KnightSkillVFX::area_world_bounds(KnightSkillVFX::tile_center(center), radius)))
        return nullptr;
    if (KnightSkillVFX* live = _find_skill_effect<KnightSkillVFX>(source, skill, center)) return live;
    // The effect gets the facing as a value and not the node, so it is given the way the knight
    // faced at the time of the request.
    const Vector2 facing = EffectAnchoring::_node_facing_direction(source_node);
    return _build<KnightSkillVFX>(
        [&](KnightSkillVFX& e) { return e.configure_area(source, skill, center, radius, facing); });
}

// Same steps as the mage area request. A request by the same source for another tile or skill is
// no duplicate and can add a second picture.
ArcherSkillVFX* TransientVFXHost::spawn_archer_area_vfx(std::int64_t source, const std::string& skill_text, int radius,
                                                        WireCell center) {
    const std::string skill = EffectKit::trimmed(skill_text);
    if (source == 0 || !area_radius_ok(radius) || !ArcherSkillVFX::supports_area(skill)) return nullptr;
    calls.add("spawn_archer_area_vfx", args({n(source), skill, n(radius), cell(center)}));
    if (!world_bounds_visible(ArcherSkillVFX::area_world_bounds(ArcherSkillVFX::tile_center(center), radius)))
        return nullptr;
    if (ArcherSkillVFX* live = _find_skill_effect<ArcherSkillVFX>(source, skill, center)) return live;
    return _build<ArcherSkillVFX>([&](ArcherSkillVFX& e) { return e.configure_area(source, skill, center, radius); });
}

// The flash has no duplicate search: two equal requests in view build two effects, both put up for
// admission. Source 0 is accepted, and the skill and scope texts go to configure as received,
// untrimmed.
AoEIndicatorVFX* TransientVFXHost::spawn_aoe_indicator(std::int64_t source, const std::string& skill,
                                                       const std::string& scope, int radius, int max_targets,
                                                       WireCell center) {
    if (!area_radius_ok(radius)) return nullptr;
    calls.add("spawn_aoe_indicator", args({n(source), skill, scope, n(radius), n(max_targets), cell(center)}));
    constexpr float TILE = AoEIndicatorVFX::TILE_SIZE_PX;
    // A cell number marks the tile's near edge, so half a tile is added to reach its middle: an x
    // of 3 lands 3.5 tiles from the origin, an x of -1 at -0.5.
    const Vector2 at{static_cast<float>(center.x) * TILE + TILE / 2, static_cast<float>(center.y) * TILE + TILE / 2};
    // Grown by the padding, so that an indicator whose footprint lies just outside the view but
    // whose margin reaches into it is not culled.
    const engine::Rect2 bounds = AoEIndicatorVFX::footprint_rect(at, radius).grow(AoEIndicatorVFX::QUAD_PADDING_PX);
    if (!world_bounds_visible(bounds)) return nullptr;
    const int floor = static_cast<int>(center.z);
    return _build<AoEIndicatorVFX>(
        [&](AoEIndicatorVFX& e) { return e.configure(source, skill, at, floor, scope, radius, max_targets); });
}

}  // namespace game
