// The host's combat feedback: a swing per melee hit, the blade whirl of a
// multi-hit strike, the puff over a caster still cooling down, the dissolve of a
// dying monster and a spark per chain jump. Each request checks its input,
// anchors the effect, culls it when off screen (the chain spark never), configures
// it and has it admitted; a refused configure or admission frees it at once.

#include <algorithm>
#include <memory>

#include "src/effects/blade_whirl_vfx.h"
#include "src/effects/chain_spark_vfx.h"
#include "src/effects/cooldown_fail_vfx.h"
#include "src/effects/effect_monster.h"
#include "src/effects/entity_sprite_snapshot.h"
#include "src/effects/melee_attack_vfx.h"
#include "src/effects/monster_death_vfx.h"
#include "src/effects/transient_vfx_host.h"

namespace game {

using engine::Vector2;

namespace {

std::string n(std::int64_t value) { return std::to_string(value); }

// Clamps before narrowing, so a huge tile height cannot wrap into an unrelated floor: 5000000000
// becomes 1000000, where a bare cast to a 32-bit int would give 705032704.
int floor_of(std::int64_t z) { return static_cast<int>(std::clamp<std::int64_t>(z, -1000000, 1000000)); }

}  // namespace

// The attacker's node may be missing, the target's may not: without a live source node, source_px
// stands in for the attacker's position. The request is logged ahead of the checks, so a refused
// swing leaves an entry too.
MeleeAttackVFX* TransientVFXHost::spawn_melee_attack_vfx(std::int64_t source, std::int64_t target,
                                                         const std::string& attack_kind,
                                                         const std::string& weapon_family,
                                                         const std::string& weapon_def_id,
                                                         const std::string& hand_skill_id, std::int64_t tile_z,
                                                         Vector2 source_px, engine::Node* source_node,
                                                         engine::Node* target_node) {
    calls.add("spawn_melee_attack_vfx",
              n(source) + ":" + n(target) + ":" + attack_kind + ":" + weapon_family + ":" + hand_skill_id + ":" +
                  n(tile_z) + ":" +
                  (source_node ? std::string("node")
                               : n(static_cast<std::int64_t>(source_px.x)) + "," +
                                     n(static_cast<std::int64_t>(source_px.y))));
    // source_px has to be finite even when a live source node will supply the position instead.
    if (source == 0 || target == 0 || !EffectAnchoring::is_finite(source_px) || !EffectAnchoring::is_live(target_node))
        return nullptr;
    const bool attacker_live = EffectAnchoring::is_live(source_node);
    // source_px is taken as global and brought into the host's space. With the host at (100, 50),
    // unscaled and unrotated, (130, 90) becomes (30, 40). Outside the tree the point is used as
    // given.
    const Vector2 wire_origin = is_inside_tree() ? get_global_transform().affine_inverse().xform(source_px) : source_px;
    const Vector2 attacker = attacker_live ? _node_world_position(*static_cast<engine::Node2D*>(source_node))
                                           : wire_origin.round();
    const Vector2 victim = _node_world_position(*static_cast<engine::Node2D*>(target_node));
    if (!world_bounds_visible(MeleeAttackVFX::world_bounds(attacker, victim))) return nullptr;
    auto effect = std::make_unique<MeleeAttackVFX>();
    const Vector2 direction = _combat_direction(source_node, target_node, attacker, victim, wire_origin);
    if (!effect->configure(source, target, attacker, victim, attack_kind, weapon_family, weapon_def_id, hand_skill_id,
                           floor_of(tile_z), direction))
        return nullptr;
    return _admit_built(std::move(effect));
}

// The whirl is centred on the target; the attacker's position matters just for the direction.
BladeWhirlVFX* TransientVFXHost::spawn_blade_whirl(std::int64_t source, std::int64_t target, engine::Node* target_node,
                                                   int hit_count, engine::Node* source_node) {
    // The entry shows the clamped hit count, while configure below receives hit_count as it came.
    calls.add("spawn_blade_whirl", n(source) + ":" + n(target) + ":" + n(BladeWhirlVFX::clamped_hits(hit_count)));
    if (source == 0 || target == 0 || !EffectAnchoring::is_live(target_node)) return nullptr;
    const Vector2 center = _node_world_position(*static_cast<engine::Node2D*>(target_node));
    // Without a live attacker both points coincide, so the positions give no direction of their
    // own.
    const Vector2 attacker = EffectAnchoring::is_live(source_node)
                                 ? _node_world_position(*static_cast<engine::Node2D*>(source_node))
                                 : center;
    const Vector2 direction = _combat_direction(source_node, target_node, attacker, center);
    if (!world_bounds_visible(BladeWhirlVFX::world_bounds(center))) return nullptr;
    auto effect = std::make_unique<BladeWhirlVFX>();
    if (!effect->configure(source, target, target_node, center, EffectAnchoring::_node_floor(target_node), hit_count,
                           direction))
        return nullptr;
    return _admit_built(std::move(effect));
}

// One puff per source at a time: a second failed cast while the first puff is running returns that
// puff instead of stacking another. The search comes before the cull, so this holds even if the
// caster has moved off screen.
CooldownFailVFX* TransientVFXHost::spawn_cooldown_fail(std::int64_t source, engine::Node* source_node) {
    calls.add("spawn_cooldown_fail", n(source));
    if (source == 0 || !EffectAnchoring::is_live(source_node)) return nullptr;
    _prune_effects();
    for (const auto& ref : _active_effects) {
        engine::Node2D* node = ref.get();
        // The null test has to come first, since typeid on a dereferenced null pointer throws.
        // Comparing typeid asks for exactly this class, which makes the static_casts valid. A puff
        // queued for deletion does not count, so a new one can take its place.
        if (node && typeid(*node) == typeid(CooldownFailVFX) && !node->is_queued_for_deletion() &&
            static_cast<CooldownFailVFX*>(node)->source_id == source)
            return static_cast<CooldownFailVFX*>(node);
    }
    const Vector2 center = plain_position(*static_cast<engine::Node2D*>(source_node));
    if (!world_bounds_visible(CooldownFailVFX::world_bounds(center))) return nullptr;
    auto effect = std::make_unique<CooldownFailVFX>();
    if (!effect->configure(source, source_node, EffectAnchoring::_node_floor(source_node))) return nullptr;
    return _admit_built(std::move(effect));
}

// Builds the dissolve from a picture, position and floor taken now. The effect is not handed the
// monster's node, so the call has to come while the monster is still visible and not yet queued
// for deletion.
MonsterDeathVFX* TransientVFXHost::spawn_monster_death(engine::Node* monster) {
    calls.add("spawn_monster_death", monster ? monster->get_name() : "");
    // The cast gives null for a null monster and for a node that is not a Node2D alike, so one
    // test covers both.
    auto* body = dynamic_cast<engine::Node2D*>(monster);
    if (!body || body->is_queued_for_deletion() || !body->is_visible()) return nullptr;
    const EntitySpriteSnapshot snapshot = capture_entity_sprite(body);
    if (snapshot.empty()) return nullptr;
    // The monsters' container and the host share one space.
    const Vector2 anchor = body->get_position();
    if (!world_bounds_visible(EffectAnchoring::translated_world_bounds(snapshot.local_bounds, anchor))) return nullptr;
    // The id comes from a separate interface that the node may not implement; such a node counts
    // as id 0 and gets no dissolve.
    const auto* identity = dynamic_cast<const EffectMonster*>(body);
    const std::int64_t monster_id = identity ? identity->effect_monster_id() : 0;
    if (monster_id == 0) return nullptr;
    auto effect = std::make_unique<MonsterDeathVFX>();
    if (!effect->configure(monster_id, anchor, EffectAnchoring::_node_floor(body), snapshot)) return nullptr;
    return _admit_built(std::move(effect));
}

// Both ends lie on the same floor, and a jump to its own tile is refused. The first checks come
// before the log here, so a request they refuse leaves no entry.
ChainSparkVFX* TransientVFXHost::spawn_chain_spark(std::int64_t source, engine::Vector2i from, engine::Vector2i to,
                                                   std::int64_t tile_z, std::int64_t duration_ms) {
    if (source == 0 || from == to || duration_ms <= 0) return nullptr;
    calls.add("spawn_chain_spark", n(source) + ":" + n(from.x) + "," + n(from.y) + "," + n(tile_z) + ":" + n(to.x) +
                                       "," + n(to.y) + "," + n(tile_z) + ":" + n(duration_ms));
    auto effect = std::make_unique<ChainSparkVFX>();
    if (!effect->configure(source, from, to, floor_of(tile_z), duration_ms)) return nullptr;
    return _admit_built(std::move(effect));
}

}  // namespace game
