/*
 * Decides whether a cast's effect may appear, and builds it. The spawn functions share one path:
 * record the call, check the source node, test whether the effect's area is in view, configure the
 * new effect and hand it to _admit_built; a null result means refused. They differ in what happens
 * to an earlier effect of the same source: a pulse is replaced, a renewal is kept and returned,
 * and a relocation is replaced once the new one holds the actor's presentation.
 */
#include "src/effects/transient_vfx_host.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "src/effects/actor_down.h"
#include "src/effects/effect_target.h"
#include "src/effects/entity_condition_link.h"
#include "src/effects/mobility_presentation_actor.h"
#include "src/effects/mobility_vfx.h"
#include "src/effects/renewal_vfx.h"
#include "src/effects/swift_foot_vfx.h"
#include "src/services/game_event_parsers.h"
#include "src/effects/swift_foot_trail_link.h"

namespace game {

namespace {

// The colon depends on the text so far, so empty parts at the front leave none: "", "a" gives "a",
// while "a", "", "b" gives "a::b".
std::string joined(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += ':';
        out += part;
    }
    return out;
}

std::string n(std::int64_t value) { return std::to_string(value); }

// A live node that is shown: neither it nor a parent is hidden.
engine::Node2D* shown(engine::Node* node) {
    if (!EffectAnchoring::is_live(node)) return nullptr;
    auto* item = static_cast<engine::Node2D*>(node);
    return item->is_visible_in_tree() ? item : nullptr;
}


}  // namespace

// Frees the source's effects of exactly type T; typeid does not match subclasses. The loop runs
// over a copy, so the member list may change while nodes are freed, and the prune afterwards drops
// the entries left behind.
template <class T>
void TransientVFXHost::_retire_for_source(std::int64_t source) {
    const std::vector<engine::ObjectRef<engine::Node2D>> entries = _active_effects;
    for (const auto& ref : entries)
        if (engine::Node2D* node = ref.get(); node && typeid(*node) == typeid(T) && static_cast<T*>(node)->source_id == source)
            node->free();
    _prune_effects();
}

int TransientVFXHost::swift_foot_effect_count() { return effect_count_of<SwiftFootVFX>(); }

SwiftFootVFX* TransientVFXHost::spawn_swift_foot(std::int64_t source, engine::Node* source_node) {
    // Recorded before the checks, so refused casts are in the record too.
    calls.add("spawn_swift_foot", n(source));
    engine::Node2D* caster = shown(source_node);
    if (source == 0 || !caster || actor_lies_down(*caster)) return nullptr;
    // The capture and the view test come before the retirement below, so a cast that fails here
    // leaves an older pulse running.
    const EntitySpriteSnapshot snapshot = capture_entity_sprite(caster);
    if (snapshot.empty()) return nullptr;
    if (!world_bounds_visible(EffectAnchoring::translated_world_bounds(snapshot.local_bounds, plain_position(*caster))))
        return nullptr;
    _prune_effects();
    // A recast restarts the pulse: the older one goes even if the new one is refused below.
    _retire_for_source<SwiftFootVFX>(source);
    if (swift_foot_effect_count() >= MAX_SWIFT_FOOT_EFFECTS) return nullptr;
    // Trail stamps are not counted: the reserve keeps room for the effects of a fight.
    if (active_effect_count() >= std::max(effect_cap() - SWIFT_FOOT_RESERVED_SLOTS, 0)) return nullptr;
    // A bounds cap on the total comes first; a caster without EffectTarget has no facing to ask
    // for and is treated as facing down.
    const auto* target = dynamic_cast<const EffectTarget*>(caster);
    const std::string_view facing = target ? target->effect_facing() : std::string_view("down");
    auto effect = std::make_unique<SwiftFootVFX>();
    if (!effect->configure(source, caster, EffectAnchoring::_node_floor(caster), SwiftFootVFX::direction_for_facing(facing),
                           snapshot))
        return nullptr;
    return _admit_built(std::move(effect));
}

RenewalVFX* TransientVFXHost::spawn_renewal(std::int64_t source, engine::Node* source_node) {
    calls.add("spawn_renewal", n(source));
    engine::Node2D* caster = shown(source_node);
    if (source == 0 || !caster) return nullptr;
    _prune_effects();
    // A repeated cast gets the running effect back, neither restarted nor tested for being in
    // view.
    for (const auto& ref : _active_effects)
        if (engine::Node2D* node = ref.get(); node && typeid(*node) == typeid(RenewalVFX) &&
                                              static_cast<RenewalVFX*>(node)->source_id == source)
            return static_cast<RenewalVFX*>(node);
    if (!world_bounds_visible(RenewalVFX::world_bounds(plain_position(*caster)))) return nullptr;
    _retire_for_source<RenewalVFX>(source);
    auto effect = std::make_unique<RenewalVFX>();
    if (!effect->configure(source, caster, EffectAnchoring::_node_floor(caster))) return nullptr;
    return _admit_built(std::move(effect));
}

MobilityVFX* TransientVFXHost::spawn_mobility(std::int64_t source, const std::string& skill, const Value& relocation,
                                              engine::Node* source_node) {
    calls.add("spawn_mobility", joined({n(source), skill, relocation.dump()}));
    if (!EffectAnchoring::is_live(source_node)) return nullptr;
    auto* node = dynamic_cast<engine::Node2D*>(source_node);
    // Unlike the other spawns, this looks at the node's own visibility and not at its parents'.
    if (!node || !node->is_visible()) return nullptr;
    const WireCell from = GameEventParsers::to_wire_cell(engine::val::get(relocation, "from"));
    const WireCell to = GameEventParsers::to_wire_cell(engine::val::get(relocation, "to"));
    // A relocation has to change the cell and stay on one floor: a move from z 0 to z 1 is
    // refused.
    if (from == to || from.z != to.z) return nullptr;
    // Taken while the entity still shows its own sprite.
    const EntitySpriteSnapshot snapshot = capture_entity_sprite(node);
    if (snapshot.empty()) return nullptr;
    const engine::Vector2 origin = MobilityVFX::tile_center(from);
    const engine::Vector2 destination = MobilityVFX::tile_center(to);
    // Tests the area swept between both tiles, so a move that crosses the view can show even when
    // its ends lie outside.
    if (!world_bounds_visible(EffectAnchoring::swept_world_bounds(snapshot.local_bounds, origin, destination)))
        return nullptr;
    auto effect = std::make_unique<MobilityVFX>();
    // Configured before the actor is asked for a token, so a refusal here has nothing to hand
    // back.
    if (!effect->configure(source, skill, from, to, snapshot)) return nullptr;
    auto* actor = dynamic_cast<MobilityPresentationActor*>(source_node);
    if (!actor) return nullptr;
    // The token names this presentation and is needed to end it; 0 means the actor declined.
    const int token = actor->begin_mobility_presentation(effect->presentation_start_world_position());
    if (token == 0) return nullptr;
    // From here every refusal hands the picture back, so no path leaves the sprite hidden.
    if (!effect->bind_presentation(source_node, token, destination)) {
        actor->end_mobility_presentation(token);
        return nullptr;
    }
    // The source's earlier relocations go at once; each releases a token no longer current.
    _retire_for_source<MobilityVFX>(source);
    // The effect has been moved away by now, so on a refusal the token is ended through the actor
    // directly.
    MobilityVFX* admitted = _admit_built(std::move(effect));
    if (!admitted) actor->end_mobility_presentation(token);
    return admitted;
}

}  // namespace game
