// The host's cast effects: support rings and resurrection seals, found among the
// admitted effects by their ids, and the cast telegraphs (area countdowns, rain of
// arrows countdowns, charge lines) in a registry of one per source. A telegraph is
// never culled, so that a later re-sync, cancel or finish finds it; a ring or a
// resurrection is, before its duplicate search.

#include <cstdint>
#include <memory>
#include <typeinfo>

#include "src/effects/aoe_indicator_vfx.h"
#include "src/effects/blessing_vfx.h"
#include "src/effects/charge_telegraph_vfx.h"
#include "src/effects/effect_target.h"
#include "src/effects/rain_of_arrows_cast_vfx.h"
#include "src/effects/resurrection_vfx.h"
#include "src/effects/transient_vfx_host.h"

namespace game {

namespace {

// Spawn requests check their arguments, look for a live effect of the same cast, and re-time and
// return it if there is one; otherwise they free what the new effect replaces, configure it and
// hand it to admission. Rings and resurrections are searched in the admitted list, while
// telegraphs are looked up by source in _active_aoe_casts. A telegraph therefore sits in two
// containers and carries two exit links, and code that removes one must keep both containers in
// step. The queries at the end prune the registry first and then rely on its entries being
// non-null.
std::string n(std::int64_t value) { return std::to_string(value); }
// Commas keep a cell together as one part of the colon-joined record: x 3, y -2, z 1 gives
// "3,-2,1".
std::string cell(WireCell c) { return n(c.x) + "," + n(c.y) + "," + n(c.z); }

// The static cast checks no type, so this relies on the actors handed in being Node2D.
engine::Node2D* live_2d(engine::Node* node) {
    return EffectAnchoring::is_live(node) ? static_cast<engine::Node2D*>(node) : nullptr;
}

// A node that does not implement EffectTarget counts as standing, so it is not refused here.
bool down(const engine::Node* node) {
    const auto* actor = dynamic_cast<const EffectTarget*>(node);
    return actor && (actor->is_dead() || actor->is_playing_dead());
}

}  // namespace

// Returns raw pointers as a snapshot in admission order. Once a caller frees one of them the
// snapshot holds a dangling pointer, so a second pass that may meet freed nodes has to ask again.
// The exact type test is what makes the static cast valid.
template <class T>
std::vector<T*> TransientVFXHost::_live_of() {
    _prune_effects();
    std::vector<T*> found;
    for (const auto& ref : _active_effects) {
        engine::Node2D* node = ref.get();
        if (node && !node->is_queued_for_deletion() && typeid(*node) == typeid(T)) found.push_back(static_cast<T*>(node));
    }
    return found;
}

// --- support rings ---

BlessingVFX* TransientVFXHost::spawn_support_cast(std::int64_t source, std::int64_t cast, const std::string& skill_text,
                                                  std::int64_t target, engine::Node* target_node,
                                                  std::int64_t duration_ms, std::int64_t remaining_ms) {
    // Recorded before the checks, so refused requests show up too, with the skill text as it came
    // in, untrimmed.
    calls.add("spawn_support_cast", n(source) + ":" + n(cast) + ":" + skill_text + ":" + n(target) + ":" +
                                        n(duration_ms) + ":" + n(remaining_ms));
    const std::string skill = EffectKit::trimmed(skill_text);
    engine::Node2D* shown = live_2d(target_node);
    if (source == 0 || cast < 1 || target == 0 || !shown || duration_ms < 1 || !BlessingVFX::supports_skill(skill))
        return nullptr;
    if (!shown->is_visible_in_tree() || down(shown)) return nullptr;
    // An off-screen repeat ends here with null, so it does not re-time a ring that is already
    // playing.
    if (!world_bounds_visible(BlessingVFX::world_bounds_for(skill, plain_position(*shown)))) return nullptr;
    const std::vector<BlessingVFX*> rings = _live_of<BlessingVFX>();
    for (BlessingVFX* ring : rings) {
        // The target is not compared: a repeat with the same source, cast and skill but another
        // target still gets the existing ring.
        if (ring->source_id != source || ring->cast_id != cast || ring->skill_id != skill) continue;
        // The default of -1 means no timing came with the request, and the ring keeps its own; 0
        // is a real value and is applied.
        if (remaining_ms >= 0) ring->sync_cast_timing(duration_ms, remaining_ms);
        return ring;  // a fading ring still counts
    }
    const int floor = EffectAnchoring::_node_floor(shown);
    // One ring per caster, one per target and skill: the older go at once, fading or not.
    for (BlessingVFX* ring : rings)
        if (ring->source_id == source) ring->free();
    // The list is fetched anew because `rings` may now hold freed pointers. Example: caster 8 has
    // a ring on target 9 and caster 7 casts the same skill there, so 8's ring goes; a ring of
    // another skill on target 9 stays.
    for (BlessingVFX* ring : _live_of<BlessingVFX>())
        if (ring->target_id == target && ring->skill_id == skill) ring->free();
    auto ring = std::make_unique<BlessingVFX>();
    // On failure the unique_ptr destroys the unadmitted ring, but the rings retired above are
    // already gone.
    if (!ring->configure(source, cast, target, shown, floor, duration_ms, remaining_ms, skill)) return nullptr;
    return _admit_built(std::move(ring));
}

BlessingVFX* TransientVFXHost::spawn_blessing_cast(std::int64_t source, std::int64_t cast, std::int64_t target,
                                                   engine::Node* target_node, std::int64_t duration_ms,
                                                   std::int64_t remaining_ms) {
    // The forwarded call is recorded under spawn_support_cast, not under this method's name.
    return spawn_support_cast(source, cast, "blessing", target, target_node, duration_ms, remaining_ms);
}

bool TransientVFXHost::finish_support_cast(std::int64_t source, std::int64_t cast) {
    if (source == 0 || cast < 1) return false;
    for (BlessingVFX* ring : _live_of<BlessingVFX>()) {
        if (ring->source_id != source || ring->cast_id != cast) continue;
        // The ring is only told to finish and stays admitted, so it holds its place in the budget
        // until it leaves or is pruned. Stopping at the first match is enough because a new ring
        // replaces the caster's earlier one.
        ring->finish();
        return true;
    }
    return false;
}

// --- resurrections ---

ResurrectionVFX* TransientVFXHost::spawn_resurrection_cast(std::int64_t source, std::int64_t cast,
                                                           engine::Node* source_node, std::int64_t target,
                                                           engine::Node* target_node, std::int64_t duration_ms,
                                                           std::int64_t remaining_ms) {
    calls.add("spawn_resurrection_cast",
              n(source) + ":" + n(cast) + ":" + n(target) + ":" + n(duration_ms) + ":" + n(remaining_ms));
    engine::Node2D* caster = live_2d(source_node);
    engine::Node2D* corpse = live_2d(target_node);
    // Both actors must be live, since the effect is configured with the two nodes and its bounds
    // come from both positions.
    if (source == 0 || target == 0 || cast < 1 || duration_ms < 1 || !caster || !corpse) return nullptr;
    if (!caster->is_visible_in_tree() || !corpse->is_visible_in_tree()) return nullptr;
    // The duplicate search runs before the screen test here, unlike for support rings, so a repeat
    // for a cast that has moved off screen still re-times its effect.
    const std::vector<ResurrectionVFX*> casts = _live_of<ResurrectionVFX>();
    for (ResurrectionVFX* effect : casts) {
        if (effect->source_id != source || effect->cast_id != cast) continue;
        if (remaining_ms >= 0) effect->sync_cast_timing(duration_ms, remaining_ms);
        return effect;
    }
    // Refusing before the loop below means that a new cast off screen leaves the caster's earlier
    // resurrection playing.
    if (!world_bounds_visible(ResurrectionVFX::world_bounds_for(plain_position(*caster), plain_position(*corpse))))
        return nullptr;
    // The snapshot is still valid because nothing has been freed since it was taken. Only the
    // source is compared, so two casters can each show an effect on the same target.
    for (ResurrectionVFX* effect : casts)
        if (effect->source_id == source) effect->free();
    auto effect = std::make_unique<ResurrectionVFX>();
    // The floor is the caster's, not the target's.
    if (!effect->configure(source, cast, caster, target, corpse, EffectAnchoring::_node_floor(caster), duration_ms,
                           remaining_ms))
        return nullptr;
    return _admit_built(std::move(effect));
}

bool TransientVFXHost::finish_cast_vfx(std::int64_t source, std::int64_t cast, bool successful) {
    calls.add("finish_cast_vfx", n(source) + ":" + n(cast) + ":" + (successful ? "success" : "failure"));
    // Runs before the guard because it tests the ids itself and answers false for bad ones. The
    // ring is not told whether the cast succeeded; only the resurrection below is.
    bool told = finish_support_cast(source, cast);
    if (source == 0 || cast < 1) return told;
    for (ResurrectionVFX* effect : _live_of<ResurrectionVFX>()) {
        if (effect->source_id != source || effect->cast_id != cast) continue;
        effect->finish(successful);
        // Either kind is enough for a true answer, and a ring and a resurrection with the same ids
        // are both told.
        told = true;
        break;
    }
    return told;
}

// --- telegraphs ---

EffectNode* TransientVFXHost::_telegraph_of_cast(std::int64_t source, std::int64_t cast, std::int64_t duration_ms,
                                                 std::int64_t remaining_ms, bool& found) {
    // The flag separates the two outcomes for the callers: true means return the telegraph as the
    // answer, false means the source has no entry left and a new one may be built.
    found = false;
    const auto it = _active_aoe_casts.find(source);
    if (it == _active_aoe_casts.end()) return nullptr;
    // A freed node gives null here, and its stale entry is erased at the end.
    auto* live = dynamic_cast<EffectNode*>(it->second.get());
    if (live && !live->is_queued_for_deletion()) {
        // Only the cast id is compared, so a request for another kind of telegraph with the same
        // cast gets the one already shown.
        if (live->cast_id == cast) {
            found = true;
            if (remaining_ms >= 0) {
                // Written only when timing is applied: a repeat with 1200 ms left is recorded and
                // re-timed, while one with -1 returns the telegraph without a trace.
                calls.add("resync_cast_telegraph", n(source) + ":" + n(cast) + ":" + n(remaining_ms));
                if (auto* area = dynamic_cast<AoEIndicatorVFX*>(live)) area->sync_cast_timing(duration_ms, remaining_ms);
                else if (auto* rain = dynamic_cast<RainOfArrowsCastVFX*>(live)) rain->sync_cast_timing(duration_ms, remaining_ms);
                else if (auto* line = dynamic_cast<ChargeTelegraphVFX*>(live)) line->sync_cast_timing(duration_ms, remaining_ms);
            }
            return live;
        }
        // Erased before the free, so the registry has no entry for the source while the exit links
        // run. The entry in _active_effects is removed by the link made at admission.
        _active_aoe_casts.erase(it);
        live->free();  // retired at once; its exit link finds no entry of its own
        return nullptr;
    }
    // The node is gone or already queued, so only the entry is dropped and a queued node is left
    // to its deferred free.
    _active_aoe_casts.erase(it);
    return nullptr;
}

EffectNode* TransientVFXHost::_register_telegraph(std::unique_ptr<EffectNode> telegraph) {
    EffectNode* admitted = _admit_built(std::move(telegraph));
    // A refused telegraph has already been destroyed inside _admit_built, so it must not be
    // touched or registered.
    if (!admitted) return nullptr;
    const std::int64_t source = admitted->source_id;
    const std::int64_t cast = admitted->cast_id;
    // Registered only after admission, so an entry stands for an effect that holds a place in the
    // budget. _telegraph_of_cast has already cleared the source's older entry.
    _active_aoe_casts[source] = admitted;
    // This link comes on top of the one made by _admit: that one clears the admitted list, this
    // one the registry. The ids are captured by value, so the handler can tell which cast the link
    // was made for.
    admitted->tree_exited.connect(this, [this, source, cast, admitted] { _on_aoe_cast_exited(source, cast, admitted); },
                                  engine::CONNECT_ONE_SHOT);
    return admitted;
}

EffectNode* TransientVFXHost::spawn_aoe_cast_telegraph(std::int64_t source, std::int64_t cast, const std::string& skill,
                                                       const std::string& scope, int radius, int max_targets,
                                                       WireCell center, std::int64_t duration_ms,
                                                       std::int64_t remaining_ms) {
    // These checks come before the lookup, because the lookup may retire the source's current
    // telegraph and a malformed request must not cost it.
    if (source == 0 || cast < 1 || duration_ms < 1 || radius < 1) return nullptr;
    bool found = false;
    if (EffectNode* live = _telegraph_of_cast(source, cast, duration_ms, remaining_ms, found); found) return live;
    // Recorded after the lookup, so a repeat of the cast being shown leaves at most a resync
    // record and not a second spawn.
    calls.add("spawn_aoe_cast_telegraph", n(source) + ":" + n(cast) + ":" + skill + ":" + scope + ":" + n(radius) + ":" +
                                              n(max_targets) + ":" + cell(center) + ":" + n(duration_ms) + ":" +
                                              n(remaining_ms));
    // Keeps floor times FLOOR_Z_BAND within 32 bits, and with it the narrowing of z to int below.
    // Were the band 100, floors from -21474836 to 21474836 would pass.
    if (center.z < INT32_MIN / EffectNode::FLOOR_Z_BAND || center.z > INT32_MAX / EffectNode::FLOOR_Z_BAND) return nullptr;
    auto area = std::make_unique<AoEIndicatorVFX>();
    if (!area->configure_cast_countdown(source, cast, skill, EffectAnchoring::_aoe_center_world(center),
                                        static_cast<int>(center.z), scope, radius, max_targets, duration_ms, remaining_ms))
        return nullptr;
    return _register_telegraph(std::move(area));
}

EffectNode* TransientVFXHost::spawn_rain_of_arrows_cast_vfx(std::int64_t source, std::int64_t cast, WireCell center,
                                                            int radius, std::int64_t duration_ms,
                                                            std::int64_t remaining_ms) {
    if (source == 0 || cast < 1 || duration_ms < 1 || radius < 1) return nullptr;
    bool found = false;
    if (EffectNode* live = _telegraph_of_cast(source, cast, duration_ms, remaining_ms, found); found) return live;
    calls.add("spawn_rain_of_arrows_cast_vfx", n(source) + ":" + n(cast) + ":" + cell(center) + ":" + n(radius) + ":" +
                                                   n(duration_ms) + ":" + n(remaining_ms));
    auto rain = std::make_unique<RainOfArrowsCastVFX>();
    // Takes the wire cell itself, where the area countdown is given a world point and a separate
    // floor.
    if (!rain->configure(source, cast, center, radius, duration_ms, remaining_ms)) return nullptr;
    return _register_telegraph(std::move(rain));
}

EffectNode* TransientVFXHost::spawn_charge_cast_telegraph(std::int64_t source, std::int64_t cast, const std::string& skill,
                                                          WireCell from, WireCell to, std::int64_t duration_ms,
                                                          std::int64_t remaining_ms) {
    // A charge has two end cells and no radius, so only the ids and the duration are checked
    // before the lookup.
    if (source == 0 || cast < 1 || duration_ms < 1) return nullptr;
    bool found = false;
    if (EffectNode* live = _telegraph_of_cast(source, cast, duration_ms, remaining_ms, found); found) return live;
    calls.add("spawn_charge_cast_telegraph", n(source) + ":" + n(cast) + ":" + skill + ":" + cell(from) + ":" + cell(to) +
                                                 ":" + n(duration_ms) + ":" + n(remaining_ms));
    auto line = std::make_unique<ChargeTelegraphVFX>();
    // A line that cannot be configured is destroyed on return and never reaches the budget or the
    // registry.
    if (!line->configure(source, cast, skill, from, to, duration_ms, remaining_ms)) return nullptr;
    return _register_telegraph(std::move(line));
}

void TransientVFXHost::_on_aoe_cast_exited(std::int64_t source, std::int64_t cast, const engine::Node* effect) {
    const auto it = _active_aoe_casts.find(source);
    // By the time a telegraph leaves the tree its source may have a newer one, or no entry at all.
    // Comparing the node keeps a late exit from removing its successor.
    if (it == _active_aoe_casts.end() || it->second.get() != effect) return;
    const auto* telegraph = dynamic_cast<const EffectNode*>(effect);
    // The node must also still carry the cast id it was registered with, or the entry stays.
    if (telegraph && telegraph->cast_id == cast) _active_aoe_casts.erase(it);
}

// Drops entries without freeing nodes. The queries below dereference what is left without a null
// check, so this has to run first.
void TransientVFXHost::_prune_aoe_casts() {
    std::erase_if(_active_aoe_casts, [](const auto& entry) { return !EffectAnchoring::is_live(entry.second.get()); });
}

bool TransientVFXHost::cancel_aoe_cast_telegraph(std::int64_t source, std::int64_t cast) {
    const auto it = _active_aoe_casts.find(source);
    if (it == _active_aoe_casts.end()) return false;
    auto* telegraph = dynamic_cast<EffectNode*>(it->second.get());
    // The entry outlived its node, so it is cleaned up and the answer is false: no telegraph was
    // removed by this call.
    if (!telegraph) {
        _active_aoe_casts.erase(it);
        return false;
    }
    if (telegraph->cast_id != cast) return false;  // a newer cast of the source stays
    // Both containers let go before the free, so neither exit link finds an entry to remove. The
    // entry goes only after the cast id has matched.
    _active_aoe_casts.erase(it);
    std::erase_if(_active_effects, [telegraph](const auto& ref) { return ref.get() == telegraph; });
    telegraph->free();  // also one already waiting for its deferred free
    // Recorded only when a telegraph was removed; the refusals above leave no record.
    calls.add("cancel_aoe_cast_telegraph", n(source) + ":" + n(cast));
    return true;
}

void TransientVFXHost::clear_aoe_cast_telegraphs() {
    // The map is moved out first, because each free runs exit links that look into
    // _active_aoe_casts and would otherwise change it during the walk.
    const auto registered = std::move(_active_aoe_casts);
    _active_aoe_casts.clear();
    for (const auto& [source, ref] : registered) {
        engine::Node2D* telegraph = ref.get();
        if (!telegraph) continue;
        // Taken out of the budget as well, so the places are open again even before the exit link
        // runs.
        std::erase_if(_active_effects, [telegraph](const auto& admitted) { return admitted.get() == telegraph; });
        telegraph->free();
    }
    calls.add("clear_aoe_cast_telegraphs");
}

int TransientVFXHost::aoe_cast_telegraph_count() {
    _prune_aoe_casts();
    return static_cast<int>(_active_aoe_casts.size());
}

// Counts sources, since each has one entry at most. Reading the type through the reference depends
// on the prune just above.
int TransientVFXHost::rain_of_arrows_cast_count() {
    _prune_aoe_casts();
    int count = 0;
    for (const auto& [source, ref] : _active_aoe_casts)
        if (typeid(*ref.get()) == typeid(RainOfArrowsCastVFX)) ++count;
    return count;
}

int TransientVFXHost::generic_aoe_cast_telegraph_count() {
    _prune_aoe_casts();
    int count = 0;
    for (const auto& [source, ref] : _active_aoe_casts) {
        const engine::Node2D* node = ref.get();
        // Charge lines and rain countdowns fail the type test, so this count and the rain count
        // can add up to less than aoe_cast_telegraph_count.
        if (typeid(*node) == typeid(AoEIndicatorVFX) && static_cast<const AoEIndicatorVFX*>(node)->is_cast_countdown)
            ++count;
    }
    return count;
}

RainOfArrowsCastVFX* TransientVFXHost::rain_of_arrows_cast_effect(std::int64_t source) {
    _prune_aoe_casts();
    const auto it = _active_aoe_casts.find(source);
    // The end test must come first, since the iterator is dereferenced right after it. A source
    // showing another kind of telegraph gets null, the same as one showing none.
    if (it == _active_aoe_casts.end() || typeid(*it->second.get()) != typeid(RainOfArrowsCastVFX)) return nullptr;
    return static_cast<RainOfArrowsCastVFX*>(it->second.get());
}

EffectNode* TransientVFXHost::aoe_cast_telegraph(std::int64_t source) {
    _prune_aoe_casts();
    const auto it = _active_aoe_casts.find(source);
    return it == _active_aoe_casts.end() ? nullptr : dynamic_cast<EffectNode*>(it->second.get());
}

std::int64_t TransientVFXHost::active_aoe_cast_id(std::int64_t source) {
    const EffectNode* telegraph = aoe_cast_telegraph(source);
    // Telegraph requests refuse cast ids below 1, so 0 cannot be mistaken for a cast that is being
    // shown.
    return telegraph ? telegraph->cast_id : 0;
}

}  // namespace game
