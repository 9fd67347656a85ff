// The effect host's lasting state: the registry of idle healing fields and their
// bursts, and the two managers it makes on entering the scene (the swift-foot
// trail, whose stamps share the budget, and the stunned and frozen overlays).

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Viewport.h"
#include "src/effects/entity_condition_vfx.h"
#include "src/effects/healing_field_vfx.h"
#include "src/effects/swift_foot_trail_vfx.h"
#include "src/effects/transient_vfx_host.h"

namespace game {

namespace val = engine::val;

namespace {

bool live(const engine::Node* node) { return node && !node->is_queued_for_deletion(); }

std::string listed_ids(const engine::Value& records) {
    std::string ids;
    if (!records.is_array()) return ids;
    for (const engine::Value& record : records) ids += (ids.empty() ? "" : ",") + val::get(record, "id").dump();
    return ids;
}

// Succeeds just when tile is an object with integer x, y and z. out is written on success alone,
// so a failed read leaves the caller's cell as it was.
bool read_cell(const engine::Value& record, WireCell& out) {
    const engine::Value& tile = val::get(record, "tile");
    if (!tile.is_object()) return false;
    const engine::Value &x = val::get(tile, "x"), &y = val::get(tile, "y"), &z = val::get(tile, "z");
    if (!x.is_number_integer() || !y.is_number_integer() || !z.is_number_integer()) return false;
    out = {x.get<std::int64_t>(), y.get<std::int64_t>(), z.get<std::int64_t>()};
    return true;
}

}  // namespace

void TransientVFXHost::_ready() {
    _ensure_swift_foot_trail();
    _ensure_entity_condition_vfx();
}

// --- healing fields ---

void TransientVFXHost::sync_healing_fields(const Value& snapshots, const Value& activations) {
    // Brings the idle fields in line with snapshots in three passes, whose order matters: update
    // or create the listed fields, start the bursts, then free what is no longer listed. If held
    // field 7 is missing from snapshots but present in activations, the second pass turns it into
    // a burst and takes it out of the registry; freeing first would destroy it and leave the burst
    // to be built anew.
    calls.add("sync_healing_fields", listed_ids(snapshots) + "|" + listed_ids(activations));
    std::vector<const Value*> listed;
    if (snapshots.is_array())
        for (const Value& snapshot : snapshots)
            if (snapshot.is_object() && val::get_int(snapshot, "id") != 0) listed.push_back(&snapshot);
    if (listed.size() > MAX_HEALING_FIELDS) {
        // The nearest to what the player sees are kept.
        const engine::Viewport* view = is_inside_tree() ? get_viewport() : nullptr;
        // The middle of the viewport, carried from the screen into the host's space so that it can
        // be compared with tile centres. Outside the tree the origin stands in.
        const engine::Vector2 centre =
            view ? get_global_transform_with_canvas().affine_inverse().xform(view->get_visible_rect().position + view->get_visible_rect().size / 2.0f)
                 : engine::Vector2{};
        const auto distance = [&](const Value* record) {
            WireCell cell;
            // A record without a readable tile counts as infinitely far, so it is among the first
            // to be cut. The stable sort below keeps equally distant records in their listed
            // order.
            return read_cell(*record, cell) ? (HealingFieldVFX::tile_center(cell) - centre).length_squared()
                                            : std::numeric_limits<float>::infinity();
        };
        std::stable_sort(listed.begin(), listed.end(),
                         [&](const Value* a, const Value* b) { return distance(a) < distance(b); });
        // An id left out here does not reach seen, so if its field is already held the last pass
        // frees it.
        listed.resize(MAX_HEALING_FIELDS);
    }
    std::set<std::int64_t> seen;
    for (const Value* snapshot : listed) {
        const std::int64_t id = val::get_int(*snapshot, "id");
        seen.insert(id);
        auto it = _healing_fields.find(id);
        // A held field is updated in place. This also covers an id listed twice: the second record
        // lands on the field made by the first.
        if (it != _healing_fields.end() && live(it->second.get())) {
            static_cast<HealingFieldVFX*>(it->second.get())->apply_snapshot(*snapshot);
            continue;
        }
        if (it != _healing_fields.end()) _healing_fields.erase(it);
        auto field = std::make_unique<HealingFieldVFX>();
        if (!field->configure(*snapshot)) continue;
        HealingFieldVFX* added = field.get();
        add_child(std::move(field));
        _healing_fields[id] = added;
        // The handler needs the pointer as well as the id, since by the time this node leaves the
        // tree the id may belong to a newer field.
        added->tree_exited.connect(this, [this, id, added] { _on_healing_field_exited(id, added); },
                                   engine::CONNECT_ONE_SHOT);
    }
    std::set<std::int64_t> handled;
    if (activations.is_array())
        for (const Value& activation : activations) {
            const std::int64_t id = activation.is_object() ? val::get_int(activation, "id") : 0;
            // The first activation for an id wins, even if it is then refused: a later one for the
            // same id in this batch is skipped.
            if (id == 0 || !handled.insert(id).second) continue;
            _activate_field(activation);
        }
    // Stale entries leave the map first and are freed after the walk, because a field leaving the
    // tree triggers the exit handler, which erases from this same map and could invalidate the
    // iterator.
    std::vector<engine::ObjectRef<engine::Node2D>> stale;
    for (auto it = _healing_fields.begin(); it != _healing_fields.end();) {
        if (seen.contains(it->first)) {
            ++it;
            continue;
        }
        stale.push_back(it->second);
        it = _healing_fields.erase(it);
    }
    for (const auto& ref : stale)
        if (engine::Node2D* field = ref.get()) field->free();
}

HealingFieldVFX* TransientVFXHost::activate_healing_field(const Value& activation) {
    calls.add("activate_healing_field", val::get(activation, "id").dump());
    return _activate_field(activation);
}

// Finds the burst for an activation in one of three ways: the one already running for this id, the
// idle field turned into a burst, or a new one built from the activation. Id, owner and target
// must be non-zero and the tile readable, or the result is null.
HealingFieldVFX* TransientVFXHost::_activate_field(const Value& activation) {
    if (!activation.is_object()) return nullptr;
    const std::int64_t id = val::get_int(activation, "id");
    const std::int64_t owner = val::get_int(activation, "owner_id");
    const std::int64_t target = val::get_int(activation, "target_id");
    WireCell tile;
    if (id == 0 || owner == 0 || target == 0 || !read_cell(activation, tile)) return nullptr;
    _prune_effects();
    for (const auto& ref : _active_effects) {
        auto* burst = dynamic_cast<HealingFieldVFX*>(ref.get());
        if (burst && live(burst) && burst->field_id == id) return burst;
    }
    auto it = _healing_fields.find(id);
    if (it != _healing_fields.end() && live(it->second.get())) {
        auto* held = static_cast<HealingFieldVFX*>(it->second.get());
        if (held->tile != tile) return nullptr;
        // Admission comes before the erase, so a field that is turned away is not dropped from the
        // registry here. Once admitted it has to leave the registry, or a later sync that no
        // longer lists the id would free it in mid burst.
        if (!admit_transient(held)) return nullptr;
        _healing_fields.erase(id);
        held->activate(target);
        return held;
    }
    if (it != _healing_fields.end()) _healing_fields.erase(it);
    if (!world_bounds_visible(HealingFieldVFX::visual_bounds(HealingFieldVFX::tile_center(tile)))) return nullptr;
    auto burst = std::make_unique<HealingFieldVFX>();
    // A minimal snapshot with no time remaining, since this field is made just to burst. Unlike a
    // held field, it is activated before it is admitted.
    if (!burst->configure(Value{{"id", id}, {"owner_id", owner}, {"tile", val::get(activation, "tile")}, {"remaining_ms", 0}}))
        return nullptr;
    burst->activate(target);
    return _admit_built(std::move(burst));
}

// Compares the pointer too: if field 7 was replaced, the old node's exit finds the entry pointing
// at the new one and leaves it alone.
void TransientVFXHost::_on_healing_field_exited(std::int64_t field_id, const engine::Node* effect) {
    auto it = _healing_fields.find(field_id);
    if (it != _healing_fields.end() && it->second.get() == effect) _healing_fields.erase(it);
}

void TransientVFXHost::_prune_healing_fields() {
    std::erase_if(_healing_fields, [](const auto& entry) { return !live(entry.second.get()); });
}

int TransientVFXHost::healing_field_count() {
    _prune_healing_fields();
    return static_cast<int>(_healing_fields.size());
}

HealingFieldVFX* TransientVFXHost::healing_field_effect(std::int64_t field_id) {
    _prune_healing_fields();
    auto it = _healing_fields.find(field_id);
    return it == _healing_fields.end() ? nullptr : static_cast<HealingFieldVFX*>(it->second.get());
}

int TransientVFXHost::healing_field_activation_count() { return effect_count_of<HealingFieldVFX>(); }

void TransientVFXHost::clear_healing_fields() {
    calls.add("clear_healing_fields");
    // The registry is emptied before anything is freed, so exit handlers running meanwhile find
    // nothing to erase. The clear follows because a moved-from map is not guaranteed to be empty.
    const auto fields = std::move(_healing_fields);
    _healing_fields.clear();
    for (const auto& [id, ref] : fields)
        if (engine::Node2D* field = ref.get()) field->free();
    // Bursts get the same treatment: taken out of _active_effects first, freed once the walk over
    // it is done.
    std::vector<engine::ObjectRef<engine::Node2D>> bursts;
    std::erase_if(_active_effects, [&](const auto& ref) {
        if (!dynamic_cast<HealingFieldVFX*>(ref.get())) return false;
        bursts.push_back(ref);
        return true;
    });
    for (const auto& ref : bursts)
        if (engine::Node2D* burst = ref.get()) burst->free();
}

// --- the managers ---

SwiftFootTrailVFX* TransientVFXHost::_ensure_swift_foot_trail() {
    // Returns the running trail, or makes one when the slot is empty. A trail queued for deletion
    // but not yet gone still fills the slot, so the result is null until it has gone.
    if (auto* trail = dynamic_cast<SwiftFootTrailVFX*>(_swift_foot_trail.get()); live(trail)) return trail;
    if (_swift_foot_trail.get()) return nullptr;  // a stand-in manager was set: it is not rebuilt
    auto trail = std::make_unique<SwiftFootTrailVFX>();
    if (!trail->configure([this](const engine::Node* node) { return _capture_sprite_for_swift_foot_trail(node); },
                          [this] { return _swift_foot_trail_active_budget(); }))
        return nullptr;
    auto* added = static_cast<SwiftFootTrailVFX*>(add_child(std::move(trail)));
    set_swift_foot_trail(added);
    return added;
}

EntityConditionVFX* TransientVFXHost::_ensure_entity_condition_vfx() {
    if (auto* manager = dynamic_cast<EntityConditionVFX*>(_entity_condition_vfx.get()); live(manager)) return manager;
    if (_entity_condition_vfx.get()) return nullptr;
    auto* added = static_cast<EntityConditionVFX*>(add_child(std::make_unique<EntityConditionVFX>()));
    set_entity_condition_vfx(added);
    return added;
}

// What the trail may still use of the shared cap. Floored at zero: with a cap of 10 and 12 effects
// active the answer is 0, not -2.
int TransientVFXHost::_swift_foot_trail_active_budget() {
    _prune_effects();
    return std::max(effect_cap() - static_cast<int>(_active_effects.size()), 0);
}

EntitySpriteSnapshot TransientVFXHost::_capture_sprite_for_swift_foot_trail(const engine::Node* node) const {
    return capture_entity_sprite(node);
}

bool TransientVFXHost::sync_swift_foot_condition(std::int64_t source, engine::Node* source_node, std::int64_t remaining_ms) {
    calls.add("sync_swift_foot_condition", std::to_string(source) + ":" + std::to_string(remaining_ms));
    SwiftFootTrailVFX* trail = _ensure_swift_foot_trail();
    return trail && trail->sync_condition(source, source_node, remaining_ms);
}

bool TransientVFXHost::sync_entity_conditions(std::int64_t id, engine::Node* node, const Value& conditions) {
    calls.add("sync_entity_conditions", std::to_string(id) + ":" + (node ? "node" : "none") + ":" +
                                            std::to_string(conditions.size()));
    EntityConditionVFX* manager = _ensure_entity_condition_vfx();
    return manager && manager->sync_conditions(id, node, conditions);
}

void TransientVFXHost::clear_swift_foot_trails() {
    calls.add("clear_swift_foot_trails");
    // Goes through the link and not through _ensure_swift_foot_trail, so clearing does not create
    // a trail merely to empty it.
    if (_trail_link && live(_swift_foot_trail.get())) _trail_link->clear_all();
}

void TransientVFXHost::clear_entity_condition_vfx() {
    if (_condition_link && live(_entity_condition_vfx.get())) _condition_link->clear_all();
}

int TransientVFXHost::swift_foot_tracked_source_count() {
    SwiftFootTrailVFX* trail = _ensure_swift_foot_trail();
    return trail ? trail->tracked_source_count() : 0;
}

int TransientVFXHost::swift_foot_trail_stamp_count(std::int64_t source) {
    SwiftFootTrailVFX* trail = _ensure_swift_foot_trail();
    return trail ? trail->active_stamp_count(source) : 0;
}

int TransientVFXHost::entity_condition_tracked_count() {
    EntityConditionVFX* manager = _ensure_entity_condition_vfx();
    return manager ? manager->tracked_entity_count() : 0;
}

}  // namespace game
