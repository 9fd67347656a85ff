/*
 * Turns a source's movement into short-lived silhouettes. sync_condition opens or refreshes a
 * track with a deadline; each _process call then ages the live stamps, trims them to the budget
 * and walks the tracks. For a source that moved, _update_track hands the step to _emit_segment,
 * which works out where stamps fall, and _emit_stamp fills a pool slot picked by _acquire. Tracks
 * and stamps are tied by source_id alone, so ending a source has to touch both lists. configure
 * must supply a snapshot provider before stamps can appear.
 */
#include "src/effects/swift_foot_trail_vfx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/io/Paths.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/Viewport.h"
#include "src/effects/effect_anchoring.h"
#include "src/effects/effect_target.h"
#include "src/effects/lasting_effect_actor.h"
#include "src/effects/snapshot_frame.h"
#include "src/stores/outfit_colorizer.h"

namespace game {

using engine::Vector2;

namespace {

bool alive(const engine::Node* node) { return node && !node->is_queued_for_deletion(); }

// A node that is not a LastingEffectActor counts as not walking, so it can hold a track but lays
// no stamps.
bool regular_locomotion(const engine::Node2D& node) {
    const auto* actor = dynamic_cast<const LastingEffectActor*>(&node);
    return actor && actor->is_regular_locomotion_active();
}

}  // namespace

std::shared_ptr<const engine::Shader> SwiftFootTrailVFX::silhouette_shader() {
    // One program for every stamp and pulse; the path is fixed, never built from input.
    static std::shared_ptr<const engine::Shader> shader;
    // A failed load leaves the pointer null, so the next call tries again; once loaded, the
    // program is held for the rest of the run.
    if (!shader)
        if (const auto path = engine::Paths::data_path(SILHOUETTE_SHADER)) shader = engine::Shader::load(path->string());
    return shader;
}

SwiftFootTrailVFX::SwiftFootTrailVFX(Clock clock) : engine::Node2D(std::string(NODE_NAME)), _clock(std::move(clock)) {
    set_process(true);
}

// Deadlines are stored in this clock's milliseconds and compared with it later, so an injected
// clock must not jump back, or tracks would outlast their condition.
std::int64_t SwiftFootTrailVFX::_now() const {
    return _clock ? _clock() : static_cast<std::int64_t>(engine::Clock::ticks_msec());
}

bool SwiftFootTrailVFX::configure(SnapshotProvider snapshot, BudgetProvider budget) {
    if (!snapshot) return false;
    _snapshot = std::move(snapshot);
    _budget = std::move(budget);
    return true;
}

engine::Value SwiftFootTrailVFX::preset() {
    return {{"spacing_px", TRAIL_SPACING_PX},
            {"min_interval_s", TRAIL_MIN_INTERVAL_S},
            {"lifetime_s", TRAIL_LIFETIME_S},
            {"peak_opacity", TRAIL_PEAK_OPACITY},
            {"mix_amount", TRAIL_MIX_AMOUNT},
            {"teleport_reset_distance_px", TELEPORT_RESET_DISTANCE_PX},
            {"max_live_per_source", MAX_LIVE_STAMPS_PER_SOURCE},
            {"max_global_stamps", MAX_GLOBAL_STAMPS},
            {"max_emissions_per_source_per_frame", MAX_EMISSIONS_PER_SOURCE_PER_FRAME},
            {"pixel_snapped", true}};
}

// At t = 0.07 s, p is 0.5 and 0.5^1.5 is about 0.354, which gives an opacity of about 0.085. Times
// past the lifetime give 0.
double SwiftFootTrailVFX::stamp_opacity_at(double t) {
    const double p = std::clamp(t / TRAIL_LIFETIME_S, 0.0, 1.0);
    return TRAIL_PEAK_OPACITY * std::pow(1.0 - p, 1.5);
}

// The provider is asked afresh on each call, so the room can shrink between frames; a negative
// answer counts as 0.
int SwiftFootTrailVFX::active_budget() const {
    const int budget = _budget ? _budget() : MAX_GLOBAL_STAMPS;
    return std::clamp(budget, 0, MAX_GLOBAL_STAMPS);
}

// The pointer leads into _tracks and holds only until a track is added or erased.
SwiftFootTrailVFX::Track* SwiftFootTrailVFX::_find(std::int64_t source_id) {
    auto it = std::find_if(_tracks.begin(), _tracks.end(), [&](const Track& t) { return t.source_id == source_id; });
    return it == _tracks.end() ? nullptr : &*it;
}

bool SwiftFootTrailVFX::has_tracked_source(std::int64_t source_id) const {
    return std::any_of(_tracks.begin(), _tracks.end(), [&](const Track& t) { return t.source_id == source_id; });
}

// Rounded to whole pixels, so two readings are either equal or at least one pixel apart.
Vector2 SwiftFootTrailVFX::_position_of(const engine::Node2D& node) const {
    return EffectAnchoring::plain_position(*this, node).round();
}

bool SwiftFootTrailVFX::sync_condition(std::int64_t source_id, engine::Node* node, std::int64_t remaining_ms) {
    if (source_id == 0) return false;
    // This test stands before the liveness check, so a condition can be ended even when its node
    // is already gone.
    if (remaining_ms <= 0) {
        clear_source(source_id);
        return true;
    }
    if (!EffectAnchoring::is_live(node)) {
        clear_source(source_id);
        return false;
    }
    auto* source = static_cast<engine::Node2D*>(node);
    const std::int64_t now = _now();
    // Saturating: the server's time is held to a day before it is added.
    const std::int64_t deadline = now + std::min(remaining_ms, MAX_REMAINING_MS);
    if (Track* track = _find(source_id)) {
        // A refresh moves the deadline but keeps the anchor and the gathered distance and time, so
        // frequent syncs do not disturb the spacing. Another instance under the same id shares no
        // path with the old one, so it starts a new track below.
        if (track->source_instance_id == source->get_instance_id()) {
            track->source_ref = source;
            track->deadline_msec = deadline;
            return true;
        }
        clear_source(source_id);
    }
    // Ids are gathered first because clear_source erases from _tracks, which would break the
    // loop's iterators. Stale tracks go before the size test, so they cannot cost a running one
    // its place.
    std::vector<std::int64_t> stale;
    for (const Track& t : _tracks)
        if (now >= t.deadline_msec || !alive(t.source_ref.get())) stale.push_back(t.source_id);
    for (std::int64_t id : stale) clear_source(id);
    if (_tracks.size() >= MAX_TRACKED_SOURCES) {
        // At the limit, the track that would expire soonest makes room.
        const auto first = std::min_element(_tracks.begin(), _tracks.end(),
                                            [](const Track& a, const Track& b) { return a.deadline_msec < b.deadline_msec; });
        clear_source(first->source_id);
    }
    Track track;
    track.source_id = source_id;
    track.source_ref = source;
    track.source_instance_id = source->get_instance_id();
    track.deadline_msec = deadline;
    track.last_position = _position_of(*source);
    track.floor = EffectAnchoring::_node_floor(source);
    _tracks.push_back(track);
    return true;
}

// Stamps are hidden at once, without a fade, and their slots stay for reuse. The id is taken by
// value, so a caller may pass the source_id of a track that is erased here.
void SwiftFootTrailVFX::clear_source(std::int64_t source_id) {
    std::erase_if(_tracks, [&](const Track& t) { return t.source_id == source_id; });
    for (int i = 0; i < static_cast<int>(_pool.size()); ++i)
        if (_pool[static_cast<std::size_t>(i)].active && _pool[static_cast<std::size_t>(i)].source_id == source_id)
            _deactivate(i);
}

void SwiftFootTrailVFX::clear_all() {
    _tracks.clear();
    for (int i = 0; i < static_cast<int>(_pool.size()); ++i) _deactivate(i);
}

// Age is read from the serial and not from elapsed, since stamps laid in the same frame share the
// same elapsed time. The result is -1 when nothing matches.
int SwiftFootTrailVFX::_oldest_active(std::int64_t source_id) const {
    int oldest = -1;
    for (int i = 0; i < static_cast<int>(_pool.size()); ++i) {
        const Stamp& s = _pool[static_cast<std::size_t>(i)];
        if (!s.active || (source_id != 0 && s.source_id != source_id)) continue;
        if (oldest < 0 || s.serial < _pool[static_cast<std::size_t>(oldest)].serial) oldest = i;
    }
    return oldest;
}

bool SwiftFootTrailVFX::release_oldest_stamp() {
    const int oldest = _oldest_active(0);
    if (oldest < 0) return false;
    _deactivate(oldest);
    return true;
}

int SwiftFootTrailVFX::active_stamp_count(std::int64_t source_id) const {
    return static_cast<int>(std::count_if(_pool.begin(), _pool.end(), [&](const Stamp& s) {
        return s.active && (source_id == 0 || s.source_id == source_id);
    }));
}

std::vector<engine::Node2D*> SwiftFootTrailVFX::active_stamp_nodes(std::int64_t source_id) const {
    std::vector<engine::Node2D*> nodes;
    for (const Stamp& s : _pool)
        if (s.active && (source_id == 0 || s.source_id == source_id)) nodes.push_back(s.root);
    return nodes;
}

// Not const: expired and vanished sources are cleared, with their stamps, before the count.
int SwiftFootTrailVFX::tracked_source_count() {
    const std::int64_t now = _now();
    std::vector<std::int64_t> stale;
    for (const Track& t : _tracks)
        if (now >= t.deadline_msec || !alive(t.source_ref.get())) stale.push_back(t.source_id);
    for (std::int64_t id : stale) clear_source(id);
    return static_cast<int>(_tracks.size());
}

void SwiftFootTrailVFX::_deactivate(int index) {
    if (index < 0 || index >= static_cast<int>(_pool.size())) return;
    Stamp& s = _pool[static_cast<std::size_t>(index)];
    s.active = false;
    s.source_id = 0;
    s.elapsed = 0.0;
    s.serial = 0;
    s.root->hide();
    s.root->remove_meta("source_id");
    s.root->remove_meta("serial");
    s.sprite->set_texture(nullptr);
    if (s.material) s.material->set_shader_parameter("opacity", 0.0f);
}

// Appends one hidden slot. The manager owns root and root owns the sprite, so the Stamp's raw
// pointers hold while those children stay in place. Without the shader, material stays null and
// the code that fades stamps has to test for it.
int SwiftFootTrailVFX::_grow_pool() {
    const int index = static_cast<int>(_pool.size());
    char name[32];
    std::snprintf(name, sizeof name, "SwiftFootTrailStamp_%02d", index);
    auto root = std::make_unique<engine::Node2D>(name);
    root->hide();
    auto sprite = std::make_unique<engine::Sprite2D>("Silhouette");
    sprite->set_texture_filter(engine::TextureFilter::NEAREST);
    Stamp stamp;
    if (std::shared_ptr<const engine::Shader> shader = silhouette_shader()) {
        stamp.material = engine::ShaderMaterial::create(shader);
        stamp.material->set_shader_parameter("tint_color", TRAIL_TINT);
        stamp.material->set_shader_parameter("mix_amount", TRAIL_MIX_AMOUNT);
        stamp.material->set_shader_parameter("opacity", 0.0f);
        sprite->set_material(stamp.material);
    }
    stamp.sprite = sprite.get();
    root->add_child(std::move(sprite));
    stamp.root = static_cast<engine::Node2D*>(add_child(std::move(root)));
    _pool.push_back(std::move(stamp));
    return index;
}

// Gives a slot index, or -1 for a budget of 0 when the source is below its own limit. A source
// with 3 live stamps recycles its own oldest, so it does not take a slot from another source.
// Next, a full budget recycles the oldest of all; below it, an idle slot is preferred to growing
// the pool. The slot may still be active, so the caller must overwrite its state.
int SwiftFootTrailVFX::_acquire(std::int64_t source_id) {
    if (active_stamp_count(source_id) >= MAX_LIVE_STAMPS_PER_SOURCE) return _oldest_active(source_id);
    const int budget = active_budget();
    if (budget <= 0) return -1;
    if (active_stamp_count(0) >= budget) return _oldest_active(0);
    for (int i = 0; i < static_cast<int>(_pool.size()); ++i)
        if (!_pool[static_cast<std::size_t>(i)].active) return i;
    if (static_cast<int>(_pool.size()) < MAX_GLOBAL_STAMPS) return _grow_pool();
    return _oldest_active(0);
}

void SwiftFootTrailVFX::_emit_stamp(std::int64_t source_id, Vector2 at, int floor, const EntitySpriteSnapshot& snapshot) {
    const int index = _acquire(source_id);
    if (index < 0) return;
    // Taken after _acquire, because growing the pool can move its elements.
    Stamp& s = _pool[static_cast<std::size_t>(index)];
    s.active = true;
    s.source_id = source_id;
    s.elapsed = 0.0;
    s.serial = _next_serial;
    _next_serial = _next_serial + 1 > 0 ? _next_serial + 1 : 1;
    s.root->set_position(at.round());
    s.root->set_z_as_relative(false);
    // Absolute depth by floor: floor 2 gives 2 * 100 + 1 = 201. The clamp keeps the product from
    // overflowing on an extreme floor.
    s.root->set_z_index(std::clamp(floor, -1000, 1000) * FLOOR_Z_BAND + 1);
    s.root->show();
    s.root->set_meta("source_id", source_id);
    s.root->set_meta("serial", s.serial);
    show_snapshot_frame(*s.sprite, snapshot);
    if (s.material) {
        s.material->set_shader_parameter("tint_color", TRAIL_TINT);
        s.material->set_shader_parameter("mix_amount", TRAIL_MIX_AMOUNT);
        s.material->set_shader_parameter("opacity", TRAIL_PEAK_OPACITY);
        OutfitColorizer::copy_tints(snapshot.material.get(), *s.material);
    }
}

// A node with no viewport counts as on screen. Otherwise its canvas origin is tested as a
// zero-size rectangle with padding, so the sprite's own size plays no part.
bool SwiftFootTrailVFX::_on_screen(const engine::Node2D& node) const {
    const engine::Viewport* view = node.is_inside_tree() ? node.get_viewport() : nullptr;
    if (!view) return true;
    const Vector2 at = node.get_global_transform_with_canvas().origin;
    return EffectAnchoring::rect_intersects_screen(view->get_visible_rect(), {at, {0, 0}}, OFFSCREEN_PAD_PX);
}

// Drops the gathered distance and time, so movement before this point cannot pay for a stamp after
// it.
void SwiftFootTrailVFX::_reset_anchor(Track& track, Vector2 p, int floor) {
    track.last_position = p;
    track.floor = floor;
    track.distance_since_emit = 0.0;
    track.time_since_emit = 0.0;
}

void SwiftFootTrailVFX::_process(double delta) {
    const double d = delta > 0.0 ? delta : 0.0;
    const std::int64_t now = _now();
    // Ageing runs before emission, so a stamp laid later in this call keeps its peak opacity until
    // the next frame.
    for (int i = 0; i < static_cast<int>(_pool.size()); ++i) {
        Stamp& s = _pool[static_cast<std::size_t>(i)];
        if (!s.active) continue;
        s.elapsed += d;
        if (s.elapsed >= TRAIL_LIFETIME_S) _deactivate(i);
        else if (s.material) s.material->set_shader_parameter("opacity", static_cast<float>(stamp_opacity_at(s.elapsed)));
    }
    // The trim also precedes emission, so _acquire starts from a count that fits the budget.
    const int budget = active_budget();
    while (active_stamp_count(0) > budget && release_oldest_stamp()) {
    }
    // Works on copied ids, because _update_track may erase tracks on the way.
    std::vector<std::int64_t> ids;
    ids.reserve(_tracks.size());
    for (const Track& t : _tracks) ids.push_back(t.source_id);
    for (std::int64_t id : ids) _update_track(id, d, now);
}

void SwiftFootTrailVFX::_update_track(std::int64_t source_id, double delta, std::int64_t now) {
    Track* track = _find(source_id);
    if (!track) return;
    engine::Node2D* node = track->source_ref.get();
    if (now >= track->deadline_msec || !alive(node)) {
        clear_source(source_id);
        return;
    }
    const auto* target = dynamic_cast<const EffectTarget*>(node);
    const auto* actor = dynamic_cast<const LastingEffectActor*>(node);
    if ((target && target->is_dead()) || (actor && actor->is_playing_dead())) {
        clear_source(source_id);
        return;
    }
    const Vector2 p = _position_of(*node);
    const int floor = EffectAnchoring::_node_floor(node);
    // Hides the stamps itself and does not call clear_source, which would erase the track still in
    // use here.
    const auto release_and_reset = [&] {
        for (int i = 0; i < static_cast<int>(_pool.size()); ++i)
            if (_pool[static_cast<std::size_t>(i)].active && _pool[static_cast<std::size_t>(i)].source_id == source_id)
                _deactivate(i);
        _reset_anchor(*track, p, floor);
    };
    // The trail is cut but the track stays, so stamps can resume without a new sync once these
    // conditions pass.
    if (floor != track->floor || (actor && actor->is_mobility_presentation_active(0)) || !node->is_visible_in_tree() ||
        !_on_screen(*node)) {
        release_and_reset();
        return;
    }
    // Live stamps are left to fade out; the anchor follows the source so that this movement is not
    // counted later.
    if (!regular_locomotion(*node)) {
        _reset_anchor(*track, p, floor);
        return;
    }
    const double d = (p - track->last_position).length();
    if (d > TELEPORT_RESET_DISTANCE_PX) {
        release_and_reset();
        return;
    }
    // While the source stands still, time grows and the gathered distance is kept, so the interval
    // may already be met when it moves on.
    if (d <= 0.01) {
        track->time_since_emit += delta;
        return;
    }
    _emit_segment(*track, *node, p, floor, d, delta);
}

// Distance and time must both allow a stamp. With 5 px carried over, a 14 px step and 0.1 s
// gathered, n is min(19 / 8, 0.1 / 0.045, 3) = 2; stamps fall 3 and 11 px along the step, and 3 px
// and 0.01 s carry over. The caller ensures d is above 0.01, which the division by d needs.
void SwiftFootTrailVFX::_emit_segment(Track& track, engine::Node2D& node, Vector2 p, int floor, double d, double delta) {
    const double d0 = track.distance_since_emit;
    double distance = d0 + d;
    double time = track.time_since_emit + delta;
    // A small tolerance so that exact multiples of the spacing and interval count.
    const int n = std::min({static_cast<int>(std::floor(distance / TRAIL_SPACING_PX + 1e-9)),
                            static_cast<int>(std::floor(time / TRAIL_MIN_INTERVAL_S + 1e-9)),
                            MAX_EMISSIONS_PER_SOURCE_PER_FRAME});
    if (n > 0 && _snapshot) {
        ++_snapshots;
        const EntitySpriteSnapshot snapshot = _snapshot(&node);
        // An empty snapshot spends nothing: the full distance and time carry over, and the next
        // moving frame tries again.
        if (!snapshot.empty()) {
            const Vector2 from = track.last_position;
            const Vector2 u = (p - from) / static_cast<float>(d);
            const double first = std::clamp(TRAIL_SPACING_PX - d0, 0.0, d);
            for (int k = 0; k < n; ++k) {
                double o = first + TRAIL_SPACING_PX * k;
                // When the interval held stamps back, the carried distance can exceed the spacing.
                // With 12 px carried, a 2 px step and n = 1, first is 0, so the stamp goes to 2 *
                // 1 / 2 = 1 px instead.
                if (o <= 0.01 || o > d) o = d * (k + 1) / (n + 1);
                _emit_stamp(track.source_id, (from + u * static_cast<float>(o)).round(), floor, snapshot);
            }
            distance = std::max(distance - TRAIL_SPACING_PX * n, 0.0);
            time = std::max(time - TRAIL_MIN_INTERVAL_S * n, 0.0);
        }
    }
    track.last_position = p;
    track.floor = floor;
    track.distance_since_emit = distance;
    track.time_since_emit = time;
}

}  // namespace game
