// The effect host's budget: admission with its order of eviction, pruning, the
// exit links, the counts and the clearing on a map change.

#include <typeinfo>

#include "src/effects/aoe_indicator_vfx.h"
#include "src/effects/charge_telegraph_vfx.h"
#include "src/effects/rain_of_arrows_cast_vfx.h"
#include "src/effects/entity_condition_link.h"
#include "src/effects/entity_condition_vfx.h"
#include "src/effects/swift_foot_trail_vfx.h"
#include "src/effects/swift_foot_trail_link.h"
#include "src/effects/transient_vfx_host.h"

namespace game {

namespace {

// Both admit_transient overloads meet in _admit, which prunes, makes room, stores the effect at
// the back of a list ordered by admission and links its exit, so an effect that leaves the tree
// drops its own entry. Entries are object references that can turn null, and this test also
// rejects a node queued for deletion, which frees its place before the node is destroyed. Eviction
// and clearing take entries out of the list before they free the nodes, so the exit links that run
// meanwhile find nothing of theirs to remove.
bool live(const engine::Node* node) { return node && !node->is_queued_for_deletion(); }

}  // namespace

// Compares exact types, so a subclass would count as an ordinary effect. An AoEIndicatorVFX
// qualifies only as a cast countdown; its one-shot flash can be evicted like other effects.
bool TransientVFXHost::_is_aoe_cast_effect(const engine::Node* effect) {
    if (!live(effect)) return false;
    if (typeid(*effect) == typeid(AoEIndicatorVFX)) return static_cast<const AoEIndicatorVFX*>(effect)->is_cast_countdown;
    return typeid(*effect) == typeid(RainOfArrowsCastVFX) || typeid(*effect) == typeid(ChargeTelegraphVFX);
}

bool TransientVFXHost::admit_transient(std::unique_ptr<engine::Node2D>& effect) {
    if (!effect || effect->get_parent()) return false;
    return _admit(effect.get(), &effect);
}

bool TransientVFXHost::admit_transient(engine::Node2D* effect) {
    if (!effect || effect->get_parent() != this) return false;
    return _admit(effect, nullptr);
}

bool TransientVFXHost::_admit(engine::Node2D* effect, std::unique_ptr<engine::Node2D>* owned) {
    if (!live(effect)) return false;
    _prune_effects();
    // A repeated admission succeeds without a second entry or exit link, and the effect keeps its
    // age in the eviction order.
    const auto admitted = [effect](const engine::ObjectRef<engine::Node2D>& ref) { return ref.get() == effect; };
    if (std::any_of(_active_effects.begin(), _active_effects.end(), admitted)) return true;

    const auto cap = static_cast<std::size_t>(effect_cap());
    const bool incoming_telegraph = _is_aoe_cast_effect(effect);
    // A trail that answers true without hiding anything cannot hold admission in a loop.
    int stamps_to_release = _live_stamps();
    // The test is >= because the newcomer still needs a place: with a cap of 24, 20 effects and 4
    // stamps make 24, so one stamp goes and the newcomer brings the total back to 24. A cap
    // lowered at run time can take several rounds.
    while (_active_effects.size() + static_cast<std::size_t>(std::max(_live_stamps(), 0)) >= cap) {
        // The link is a raw pointer, valid only while the reference still holds the manager, so
        // both are tested before the call. A failed release falls through to evicting an effect.
        if (stamps_to_release > 0 && _trail_link && _swift_foot_trail.get() && _trail_link->release_oldest_stamp()) {
            --stamps_to_release;
            ++_stats.stamps_released;
            continue;
        }
        // The list runs from oldest to newest, so the first match from the front is the oldest
        // ordinary effect.
        auto victim = std::find_if(_active_effects.begin(), _active_effects.end(),
                                   [](const auto& ref) { return !_is_aoe_cast_effect(ref.get()); });
        if (victim == _active_effects.end()) {
            // Only telegraphs are left: they give way to a telegraph alone.
            if (!incoming_telegraph || _active_effects.empty()) return false;
            victim = _active_effects.begin();
        }
        // The pointer is read first because the erase invalidates the iterator.
        engine::Node2D* gone = victim->get();
        _active_effects.erase(victim);
        if (!gone) continue;
        _forget_telegraph_of(gone);
        ++_stats.evictions;
        gone->free();  // at once: later requests of this frame see the room
    }

    // Ownership moves only once there is room, so a refusal leaves the caller's pointer filled.
    // Without `owned` the effect is already a child.
    if (owned) add_child(std::move(*owned));
    _active_effects.emplace_back(effect);
    effect->tree_exited.connect(this, [this, effect] { _on_effect_exited(effect); }, engine::CONNECT_ONE_SHOT);
    return true;
}

void TransientVFXHost::_prune_effects() {
    std::erase_if(_active_effects, [](const auto& ref) { return !live(ref.get()); });
    std::erase_if(_active_aoe_casts, [](const auto& entry) { return !live(entry.second.get()); });
    std::erase_if(_healing_fields, [](const auto& entry) { return !live(entry.second.get()); });
}

void TransientVFXHost::_on_effect_exited(const engine::Node* effect) {
    std::erase_if(_active_effects, [effect](const auto& ref) { return ref.get() == effect; });
}

void TransientVFXHost::_forget_telegraph_of(const engine::Node* effect) {
    for (auto it = _active_aoe_casts.begin(); it != _active_aoe_casts.end();)
        it = it->second.get() == effect ? _active_aoe_casts.erase(it) : std::next(it);
}

void TransientVFXHost::set_swift_foot_trail(engine::Node* manager) {
    // A manager of the host's own making gives way to the one set.
    if (auto* old = dynamic_cast<SwiftFootTrailVFX*>(_swift_foot_trail.get()); old && old != manager) old->free();
    _swift_foot_trail = manager;
    // A manager without the link interface is dropped again below, so the reference and the link
    // are either both set or both null.
    _trail_link = dynamic_cast<SwiftFootTrailLink*>(manager);
    if (!_trail_link) _swift_foot_trail = nullptr;
}

void TransientVFXHost::set_entity_condition_vfx(engine::Node* manager) {
    if (auto* old = dynamic_cast<EntityConditionVFX*>(_entity_condition_vfx.get()); old && old != manager) old->free();
    _entity_condition_vfx = manager;
    _condition_link = dynamic_cast<EntityConditionLink*>(manager);
    if (!_condition_link) _entity_condition_vfx = nullptr;
}

int TransientVFXHost::_live_stamps() const {
    const engine::Node* trail = _swift_foot_trail.get();
    return live(trail) && _trail_link ? std::max(_trail_link->active_stamp_count(0), 0) : 0;
}

int TransientVFXHost::active_effect_count() {
    _prune_effects();
    return static_cast<int>(_active_effects.size());
}

int TransientVFXHost::combined_active_effect_count() { return active_effect_count() + _live_stamps(); }

int TransientVFXHost::aoe_indicator_count() { return effect_count_of<AoEIndicatorVFX>(); }

void TransientVFXHost::clear_transients() {
    // Each free runs the exit link, which edits the list: walk a copy.
    const std::vector<engine::ObjectRef<engine::Node2D>> admitted = std::move(_active_effects);
    _active_effects.clear();
    for (const auto& ref : admitted)
        if (engine::Node2D* effect = ref.get()) effect->free();
    // The frees above may already have removed telegraph entries through their exit links; this
    // drops whatever remains.
    _active_aoe_casts.clear();
    if (_trail_link && _swift_foot_trail.get()) _trail_link->clear_all();
    if (_condition_link && _entity_condition_vfx.get()) _condition_link->clear_all();
    // Idle fields are not in the admitted list, so they need their own pass, again over a moved
    // copy.
    const auto fields = std::move(_healing_fields);
    _healing_fields.clear();
    for (const auto& [id, ref] : fields)
        if (engine::Node2D* field = ref.get()) field->free();
    calls.add("clear_transients");
}

}  // namespace game
