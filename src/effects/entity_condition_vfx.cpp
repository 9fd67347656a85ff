/*
 * Turns the remaining times the server lists into deadlines and keeps the overlays in step with
 * them. sync_conditions stores the deadlines in a track and calls _reconcile at once; _process
 * runs the same _reconcile per frame, so an overlay that could not be made yet is tried again
 * without a new server update. _reconcile sends active conditions to _ensure_stars or _ensure_ice
 * and expired ones to _release. The overlays are children of the actor or of its overhead display,
 * so a track does not own them and must tell them to finish before it goes.
 */
#include "src/effects/entity_condition_vfx.h"

#include <algorithm>
#include <vector>

#include "engine/core/Clock.h"
#include "src/effects/effect_anchoring.h"
#include "src/effects/effect_target.h"
#include "src/effects/iced_status_vfx.h"
#include "src/effects/lasting_effect_actor.h"
#include "src/effects/stunned_status_vfx.h"
#include "src/stores/condition_visuals.h"

namespace game {

namespace {

// A node queued for deletion still exists but counts as gone, so nothing new is hung on it.
bool alive(const engine::Node* node) { return node && !node->is_queued_for_deletion(); }

// An actor that implements neither interface goes by its visibility alone.
bool shown(const engine::Node2D& actor) {
    const auto* target = dynamic_cast<const EffectTarget*>(&actor);
    const auto* lasting = dynamic_cast<const LastingEffectActor*>(&actor);
    return actor.is_visible() && !(target && target->is_dead()) && !(lasting && lasting->is_playing_dead());
}

}  // namespace

EntityConditionVFX::EntityConditionVFX(Clock clock) : engine::Node(std::string(NODE_NAME)), _clock(std::move(clock)) {
    set_process(true);
}

std::int64_t EntityConditionVFX::_now() const {
    return _clock ? _clock() : static_cast<std::int64_t>(engine::Clock::ticks_msec());
}

// Duplicate entries do not add up: 1200 and 3000 give 3000. Starting from 0 drops negative times,
// and a list that is not an array gives 0, which sync_conditions takes as the condition being
// over.
std::int64_t EntityConditionVFX::condition_remaining_ms(const engine::Value& conditions, std::string_view condition_id) {
    if (!conditions.is_array()) return 0;
    std::int64_t longest = 0;
    for (const engine::Value& entry : conditions) {
        if (!entry.is_object() || ConditionVisuals::condition_key(entry) != condition_id) continue;
        longest = std::max(longest, engine::val::get_int(entry, "remaining_ms"));
    }
    return std::clamp<std::int64_t>(longest, 0, MAX_REMAINING_MS);
}

bool EntityConditionVFX::sync_conditions(std::int64_t entity_id, engine::Node* actor, const engine::Value& conditions) {
    if (entity_id == 0) return false;
    const std::int64_t stunned = condition_remaining_ms(conditions, STUNNED);
    const std::int64_t frozen = condition_remaining_ms(conditions, FROZEN);
    // Comes before the actor check, so the end of both conditions is accepted even when the node
    // is already gone.
    if (stunned == 0 && frozen == 0) {
        clear_entity(entity_id);
        return true;
    }
    if (!EffectAnchoring::is_live(actor)) {
        clear_entity(entity_id);
        return false;
    }
    // The cast is unchecked, so is_live must admit nothing but Node2D nodes.
    auto* node = static_cast<engine::Node2D*>(actor);
    const std::int64_t now = _now();
    // The instance id is stored only when a track is made, so an entity that came back as another
    // node needs a new track; the old overlays go with the old one.
    if (auto it = _tracks.find(entity_id); it != _tracks.end() && it->second.actor_instance_id != node->get_instance_id())
        clear_entity(entity_id);
    auto it = _tracks.find(entity_id);
    if (it == _tracks.end()) {
        // Dead and expired tracks go first, so a running one is evicted only when the map is still
        // full.
        _prune(now);
        if (_tracks.size() >= MAX_TRACKS) {
            // A track ends at its later deadline: one with 5000 and 9000 ends at 9000 and outlives
            // one with 7000 and 0, which is evicted first.
            const auto ends = [](const ConditionTrack& t) { return std::max(t.stunned_deadline_msec, t.frozen_deadline_msec); };
            const auto first = std::min_element(_tracks.begin(), _tracks.end(),
                                                [&](const auto& a, const auto& b) { return ends(a.second) < ends(b.second); });
            clear_entity(first->first);
        }
        it = _tracks.emplace(entity_id, ConditionTrack{}).first;
        it->second.actor_instance_id = node->get_instance_id();
    }
    ConditionTrack& track = it->second;
    track.actor_ref = node;
    // A deadline of 0 means the condition is off. At now = 10000 a remaining 3000 gives 13000; a
    // condition absent from the list is reset to 0, and _reconcile then releases its overlay.
    track.stunned_deadline_msec = stunned > 0 ? now + stunned : 0;
    track.frozen_deadline_msec = frozen > 0 ? now + frozen : 0;
    _reconcile(track, now);
    return true;
}

// Visibility is applied after the overlays are ensured, so one made in this call is hidden at once
// if the actor is not shown. A deadline equal to now has expired, the same boundary that _prune
// and _process use.
void EntityConditionVFX::_reconcile(ConditionTrack& track, std::int64_t now) {
    engine::Node2D* actor = track.actor_ref.get();
    if (!alive(actor)) return;
    const bool visible = shown(*actor);
    if (track.stunned_deadline_msec > now) _ensure_stars(track, *actor);
    else _release(track, true);
    if (StunnedStatusVFX* stars = track.stunned_vfx.get()) stars->set_visible(visible);
    if (track.frozen_deadline_msec > now) _ensure_ice(track, *actor);
    else _release(track, false);
    if (IcedStatusVFX* ice = track.iced_vfx.get()) ice->set_manager_shown(visible);
}

// The stars need the overhead display: without one they are released while the deadline stays, so
// they return once a display exists. A display that was replaced has another root, which makes the
// parent check fail and the stars be rebuilt.
void EntityConditionVFX::_ensure_stars(ConditionTrack& track, engine::Node2D& actor) {
    const auto* lasting = dynamic_cast<const LastingEffectActor*>(&actor);
    const OverheadUIView ui = lasting ? lasting->overhead_ui() : OverheadUIView{};
    engine::Control* root = ui.instance.get();
    if (!alive(root)) {
        _release(track, true);
        return;
    }
    StunnedStatusVFX* stars = track.stunned_vfx.get();
    if (alive(stars) && stars->get_parent() == root) {
        stars->follow(ui);  // parts of the display are made when first shown, mid-stun too
        return;
    }
    _release(track, true);
    auto made = std::make_unique<StunnedStatusVFX>();
    // On refusal the overlay was never attached, so the unique_ptr destroys it here; the track
    // stays without stars until the next _reconcile.
    if (!made->configure(ui)) return;
    track.stunned_vfx = made.get();
    root->add_child(std::move(made));
}

void EntityConditionVFX::_ensure_ice(ConditionTrack& track, engine::Node2D& actor) {
    IcedStatusVFX* ice = track.iced_vfx.get();
    if (alive(ice) && ice->get_parent() == &actor) return;
    _release(track, false);
    auto made = std::make_unique<IcedStatusVFX>();
    IcedStatusVFX* raw = made.get();
    // Attached before configure, unlike the stars. The actor owns the overlay from here on, so a
    // refused one has to be freed through the raw pointer, and the track learns of it only after
    // success.
    actor.add_child(std::move(made));
    if (!raw->configure(&actor)) {
        raw->free();  // no body sprite yet: the next frame tries again
        return;
    }
    track.iced_vfx = raw;
}

void EntityConditionVFX::_release(ConditionTrack& track, bool stars) {
    if (stars) {
        StunnedStatusVFX* overlay = track.stunned_vfx.get();
        // The link is cut before finish_now, so status_effect no longer hands out an overlay that
        // is ending.
        track.stunned_vfx = nullptr;
        if (overlay) overlay->finish_now();
        return;
    }
    IcedStatusVFX* overlay = track.iced_vfx.get();
    track.iced_vfx = nullptr;
    if (overlay) overlay->finish_now();
}

void EntityConditionVFX::clear_entity(std::int64_t entity_id) {
    auto it = _tracks.find(entity_id);
    if (it == _tracks.end()) return;
    // The track leaves the map before its overlays finish, so code reached from finish_now finds
    // no half-removed entry.
    ConditionTrack track = std::move(it->second);
    _tracks.erase(it);
    _release(track, true);
    _release(track, false);
}

void EntityConditionVFX::clear_all() {
    auto tracks = std::move(_tracks);
    // A moved-from map is valid but its content is unspecified, hence the explicit clear.
    _tracks.clear();
    for (auto& [id, track] : tracks) {
        _release(track, true);
        _release(track, false);
    }
}

void EntityConditionVFX::_prune(std::int64_t now) {
    // Ids are collected first because clear_entity erases from the map being walked.
    std::vector<std::int64_t> dead;
    for (const auto& [id, track] : _tracks)
        if (!alive(track.actor_ref.get()) || (track.stunned_deadline_msec <= now && track.frozen_deadline_msec <= now))
            dead.push_back(id);
    for (std::int64_t id : dead) clear_entity(id);
}

int EntityConditionVFX::tracked_entity_count() {
    _prune(_now());
    return static_cast<int>(_tracks.size());
}

// Goes by the deadline, not the overlay: it can be true while status_effect returns null, for
// instance before the body sprite exists.
bool EntityConditionVFX::has_status(std::int64_t entity_id, std::string_view condition_id) const {
    const std::int64_t deadline = deadline_msec(entity_id, condition_id);
    return deadline > 0 && deadline > _now();
}

engine::Node* EntityConditionVFX::status_effect(std::int64_t entity_id, std::string_view condition_id) const {
    auto it = _tracks.find(entity_id);
    if (it == _tracks.end()) return nullptr;
    engine::Node* overlay = nullptr;
    if (condition_id == STUNNED) overlay = it->second.stunned_vfx.get();
    else if (condition_id == FROZEN) overlay = it->second.iced_vfx.get();
    return alive(overlay) ? overlay : nullptr;
}

std::int64_t EntityConditionVFX::deadline_msec(std::int64_t entity_id, std::string_view condition_id) const {
    auto it = _tracks.find(entity_id);
    if (it == _tracks.end()) return 0;
    if (condition_id == STUNNED) return it->second.stunned_deadline_msec;
    if (condition_id == FROZEN) return it->second.frozen_deadline_msec;
    return 0;
}

void EntityConditionVFX::_process(double) {
    const std::int64_t now = _now();
    // Works on a copy of the ids and looks each one up again, since tracks are erased during the
    // loop.
    std::vector<std::int64_t> ids;
    ids.reserve(_tracks.size());
    for (const auto& entry : _tracks) ids.push_back(entry.first);
    for (std::int64_t id : ids) {
        auto it = _tracks.find(id);
        if (it == _tracks.end()) continue;
        if (!alive(it->second.actor_ref.get())) {
            clear_entity(id);
            continue;
        }
        _reconcile(it->second, now);
        if (it->second.stunned_deadline_msec <= now && it->second.frozen_deadline_msec <= now) clear_entity(id);
    }
}

// The overlays hang under other nodes and would outlive this one if they were not released here.
void EntityConditionVFX::_exit_tree() { clear_all(); }

}  // namespace game
