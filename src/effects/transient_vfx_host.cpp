#include "src/effects/transient_vfx_host.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "src/effects/entity_condition_link.h"
#include "src/effects/mobility_presentation_actor.h"
#include "src/effects/mobility_vfx.h"
#include "src/services/game_event_parsers.h"
#include "src/effects/swift_foot_trail_link.h"

namespace game {

namespace {

std::string joined(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += ':';
        out += part;
    }
    return out;
}

std::string n(std::int64_t value) { return std::to_string(value); }

}  // namespace

MobilityVFX* TransientVFXHost::spawn_mobility(std::int64_t source, const std::string& skill, const Value& relocation,
                                              engine::Node* source_node) {
    calls.add("spawn_mobility", joined({n(source), skill, relocation.dump()}));
    if (!EffectAnchoring::is_live(source_node)) return nullptr;
    auto* node = dynamic_cast<engine::Node2D*>(source_node);
    if (!node || !node->is_visible()) return nullptr;
    const WireCell from = GameEventParsers::to_wire_cell(engine::val::get(relocation, "from"));
    const WireCell to = GameEventParsers::to_wire_cell(engine::val::get(relocation, "to"));
    if (from == to || from.z != to.z) return nullptr;
    // Taken while the entity still shows its own sprite.
    const EntitySpriteSnapshot snapshot = capture_entity_sprite(node);
    if (snapshot.empty()) return nullptr;
    const engine::Vector2 origin = MobilityVFX::tile_center(from);
    const engine::Vector2 destination = MobilityVFX::tile_center(to);
    if (!world_bounds_visible(EffectAnchoring::swept_world_bounds(snapshot.local_bounds, origin, destination)))
        return nullptr;
    auto effect = std::make_unique<MobilityVFX>();
    if (!effect->configure(source, skill, from, to, snapshot)) return nullptr;
    auto* actor = dynamic_cast<MobilityPresentationActor*>(source_node);
    if (!actor) return nullptr;
    const int token = actor->begin_mobility_presentation(effect->presentation_start_world_position());
    if (token == 0) return nullptr;
    // From here every refusal hands the picture back, so no path leaves the sprite hidden.
    if (!effect->bind_presentation(source_node, token, destination)) {
        actor->end_mobility_presentation(token);
        return nullptr;
    }
    // The source's earlier relocations go at once, one waiting for its deferred free too.
    const std::vector<engine::ObjectRef<engine::Node2D>> entries = _active_effects;
    for (const auto& ref : entries)
        if (auto* older = dynamic_cast<MobilityVFX*>(ref.get()); older && older->source_id == source) older->free();
    _prune_effects();
    MobilityVFX* admitted = _admit_built(std::move(effect));
    if (!admitted) actor->end_mobility_presentation(token);
    return admitted;
}

}  // namespace game
