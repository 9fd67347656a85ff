/*
 * Shows a move from one tile to another in one of three ways, chosen once in configure: a dash
 * with ghosts and a travelling copy, a blink that dissolves at the origin and rebuilds at the
 * destination, or one still copy under reduced motion. The copies are child sprites made from a
 * snapshot. bind_presentation can then tie the effect to the live actor by a token, and
 * _update_from_clock moves that actor's shown position in step with elapsed. The token goes back
 * through _release, which acts once per binding and is reached from the end of the effect, a
 * cancellation, leaving the tree and destruction.
 */
#include "src/effects/mobility_vfx.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/io/Paths.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "src/effects/effect_kit.h"
#include "src/effects/effect_target.h"
#include "src/effects/lasting_effect_actor.h"
#include "src/effects/mobility_presentation_actor.h"
#include "src/effects/snapshot_frame.h"
#include "src/stores/outfit_colorizer.h"
#include "src/stores/skill_catalog.h"

namespace game {

using engine::Color;
using engine::Value;
using engine::Vector2;

namespace {

Value tint_value(const Color& c) { return Value::array({c.r, c.g, c.b, c.a}); }

// Describes a dash as data. configure reads back the tint but takes the timings it runs on from
// the class constants, so the two have to be kept in step.
Value dash_preset(double duration, double travel_min, double travel_max, double per_tile, double settle,
                  const Color& tint) {
    Value p = Value::object();
    p["duration"] = duration;
    p["travel_duration_min"] = travel_min;
    p["travel_duration_max"] = travel_max;
    // A dash with a fixed travel time, such as guardian_strike, carries no such key at all.
    if (per_tile > 0.0) p["travel_duration_per_extra_tile"] = per_tile;
    p["settle_duration"] = settle;
    p["easing"] = "smoothstep";
    p["ghost_fractions"] = Value::array({0.25, 0.5, 0.75});
    p["ghost_count"] = 3;
    p["mote_count"] = 6;
    p["continuous_trail"] = true;
    p["tint"] = tint_value(tint);
    return p;
}

Value blink_preset() {
    Value p = Value::object();
    p["duration"] = MobilityVFX::BLINK_DURATION;
    p["ghost_count"] = 2;
    p["mote_count"] = 14;
    p["continuous_trail"] = false;
    p["origin_duration"] = MobilityVFX::BLINK_ORIGIN_DURATION;
    p["arrival_delay"] = MobilityVFX::BLINK_ARRIVAL_DELAY;
    p["arrival_duration"] = MobilityVFX::BLINK_ARRIVAL_DURATION;
    p["handoff_time"] = MobilityVFX::BLINK_HANDOFF_TIME;
    p["halo_tail_duration"] = MobilityVFX::BLINK_HALO_TAIL_DURATION;
    p["pixel_block_size"] = 2;
    p["bright_boundary"] = true;
    p["origin_tint"] = tint_value(MobilityVFX::BLINK_ORIGIN_TINT);
    p["destination_tint"] = tint_value(MobilityVFX::BLINK_DESTINATION_TINT);
    return p;
}

Color tint_of(const Value& preset) {
    const Value& t = engine::val::get(preset, "tint");
    // A tint that is missing or does not have exactly four parts falls back to steel, so the reads
    // below stay within the array.
    if (!t.is_array() || t.size() != 4) return MobilityVFX::STEEL_TINT;
    return {t[0].get<float>(), t[1].get<float>(), t[2].get<float>(), t[3].get<float>()};
}

// A fixed, well-mixed 32-bit hash of the source id, so one source always dissolves alike.
std::uint32_t seed_hash(std::int64_t id) {
    // Unsigned arithmetic makes the multiplications wrap and the shifts bring in zeros, which
    // keeps the result well defined for negative ids too.
    auto x = static_cast<std::uint64_t>(id);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return static_cast<std::uint32_t>(x);
}

Vector2 rounded(Vector2 v) { return v.round(); }

}  // namespace

// Gives the actor back even when the node is destroyed without having left a tree; after an
// earlier release this does nothing.
MobilityVFX::~MobilityVFX() { _release(); }

// Skills that the catalog marks with the effect kind "charge" share one key, whatever their id.
// Without a catalog the id itself is the key.
std::string MobilityVFX::preset_key(std::string_view skill_id) {
    if (const SkillCatalog* catalog = SkillCatalog::get(); catalog && catalog->get_skill(skill_id).effect_kind == "charge")
        return "charge";
    return std::string(skill_id);
}

// An unknown skill gives an empty object, which is what configure refuses on.
Value MobilityVFX::preset_for_skill(std::string_view skill_id) {
    const std::string key = preset_key(skill_id);
    if (key == "dash") return dash_preset(DASH_DURATION_MAX, 0.15, 0.22, 0.0175, 0.05, STEEL_TINT);
    if (key == "guardian_strike") return dash_preset(GUARDIAN_DURATION, 0.18, 0.18, 0.0, 0.04, STEEL_TINT);
    if (key == "charge") return dash_preset(DASH_DURATION_MAX, 0.15, 0.22, 0.0175, 0.05, CHARGE_TINT);
    if (key == "blink" || key == "pupa_hatch") return blink_preset();
    return Value::object();
}

Vector2 MobilityVFX::tile_center(WireCell tile) { return EffectKit::tile_center(tile); }

// Distance is the larger of the two axis steps, so a diagonal step counts as one tile, and the
// first tile adds nothing. A move of 3 by 2 tiles counts as 3 and lasts the minimum plus two
// extra-tile shares, up to the maximum.
double MobilityVFX::dash_travel_duration_for(WireCell from, WireCell to) {
    const std::int64_t c = std::max(std::llabs(to.x - from.x), std::llabs(to.y - from.y));
    // The cap of 1000 bounds the product for far tiles, and the lower limit of 0 covers a move
    // that stays on its tile.
    const double extra = static_cast<double>(std::max<std::int64_t>(std::min<std::int64_t>(c, 1000) - 1, 0));
    return std::clamp(DASH_TRAVEL_DURATION_MIN + DASH_TRAVEL_DURATION_PER_EXTRA_TILE * extra, DASH_TRAVEL_DURATION_MIN,
                      DASH_TRAVEL_DURATION_MAX);
}

// The static pointer holds a reference of its own, so the program stays loaded between blinks.
std::shared_ptr<const engine::Shader> MobilityVFX::blink_shader() {
    // One program for every blink; the path is fixed. A missing file is looked for again next time.
    static std::shared_ptr<const engine::Shader> shader;
    if (!shader)
        if (const auto path = engine::Paths::data_path(BLINK_DISSOLVE_SHADER)) shader = engine::Shader::load(path->string());
    return shader;
}

std::unique_ptr<engine::Sprite2D> MobilityVFX::_copy_sprite(const EntitySpriteSnapshot& snapshot,
                                                            std::string name) const {
    auto sprite = std::make_unique<engine::Sprite2D>(std::move(name));
    show_snapshot_frame(*sprite, snapshot);
    // A blink replaces this material with its own right after copying, provided its shader could
    // be loaded.
    if (snapshot.material) sprite->set_material(snapshot.material);
    return sprite;
}

// Builds the dissolve material for one end of a blink, with reveal choosing between building up
// and falling apart. source_id must already be set, since the noise seed comes from it. Null means
// there is no shader; the callers then leave the copied sprite as it is.
std::shared_ptr<engine::ShaderMaterial> MobilityVFX::_blink_material(const EntitySpriteSnapshot& snapshot, bool reveal,
                                                                     const Color& tint, int seed_offset) const {
    std::shared_ptr<const engine::Shader> shader = blink_shader();
    if (!shader) return nullptr;
    auto material = engine::ShaderMaterial::create(shader);
    const engine::Rect2& uv = snapshot.atlas_uv_rect;
    // A frame size with a side of zero or less falls back to the whole texture. The texture is
    // present here because configure refuses a snapshot without one.
    const Vector2 size = snapshot.frame_size.x > 0.0f && snapshot.frame_size.y > 0.0f ? snapshot.frame_size
                                                                                        : snapshot.texture->get_size();
    material->set_shader_parameter("atlas_uv_rect", engine::Vector4f{uv.position.x, uv.position.y, uv.size.x, uv.size.y});
    material->set_shader_parameter("frame_size", size);
    material->set_shader_parameter("reveal_mode", reveal ? 1.0f : 0.0f);
    material->set_shader_parameter("body_tint", tint);
    // The remainder keeps the seed small enough for a float to hold exactly. The destination
    // passes an offset of 17 so that its noise differs from the origin's.
    material->set_shader_parameter("noise_seed", static_cast<float>(seed_hash(source_id) % 997 + seed_offset));
    material->set_shader_parameter("progress", 0.0f);
    // This material takes the place of the snapshot's own, so the outfit tints have to be carried
    // across or the copy would lose its colours.
    OutfitColorizer::copy_tints(snapshot.material.get(), *material);
    // The rebuilding copy starts invisible, so it does not appear at the destination before its
    // time.
    material->set_shader_parameter("body_alpha", reveal ? 0.0f : 1.0f);
    material->set_shader_parameter("beam_strength", 0.0f);
    return material;
}

bool MobilityVFX::configure(std::int64_t new_source_id, std::string_view new_skill_id, WireCell from, WireCell to,
                            const EntitySpriteSnapshot& snapshot) {
    // A node is configured once: a second run would add another set of sprites beside the first.
    if (is_configured()) return false;
    const Value preset = preset_for_skill(new_skill_id);
    // A move has to change the tile, except for pupa_hatch, which may play in place.
    if (preset.empty() || new_source_id == 0 || (from == to && new_skill_id != "pupa_hatch")) return false;
    if (!snapshot.texture) return false;
    const Vector2 origin = tile_center(from);
    // The level is clamped before the cast, so a huge value cannot be cut to an unrelated one.
    if (!_place(origin, static_cast<int>(std::clamp<std::int64_t>(from.z, -1000, 1000)), GHOST_Z_OFFSET)) return false;
    source_id = new_source_id;
    skill_id = std::string(new_skill_id);
    from_tile = from;
    to_tile = to;
    reduced_motion = read_reduced_motion();
    const std::string key = preset_key(new_skill_id);
    _dash = key == "dash" || key == "guardian_strike" || key == "charge";
    if (_dash) {
        _dash_tint = tint_of(preset);
        if (new_skill_id == "guardian_strike") {
            _travel_duration = GUARDIAN_TRAVEL_DURATION;
            _settle_duration = GUARDIAN_SETTLE_DURATION;
        } else {
            _travel_duration = dash_travel_duration_for(from, to);
            _settle_duration = DASH_SETTLE_DURATION;
        }
        // The duration is the sum of its two phases, so the settle phase ends exactly when the
        // effect does.
        duration = _travel_duration + _settle_duration;
    } else {
        duration = engine::val::get_float(preset, "duration", BLINK_DURATION);
    }
    // This shortens the total alone; the travel and settle times stay as they are, and the reduced
    // branch does not use them.
    if (reduced_motion) duration = std::min(duration, REDUCED_MOTION_DURATION_MAX);
    // The node stands at the origin tile, so children and drawing use local positions: zero is the
    // origin and travel is the destination.
    travel = tile_center(to) - origin;

    if (reduced_motion) {
        _reduced_tint = (new_skill_id == "blink" || new_skill_id == "pupa_hatch") ? BLINK_DESTINATION_TINT : _dash_tint;
        auto sprite = _copy_sprite(snapshot, "ReducedMotionSnapshot");
        // The copy stands at the destination from the first frame, so nothing crosses the screen.
        sprite->set_position(rounded(snapshot.local_position + travel));
        sprite->set_modulate(EffectKit::at_alpha(_reduced_tint, 0.78));
        // The handle is taken before the move, since the unique_ptr is empty once add_child has
        // the sprite.
        _reduced_sprite = sprite.get();
        add_child(std::move(sprite));
        ghost_count = 0;
        mote_count = 0;
    } else if (_dash) {
        for (std::size_t i = 0; i < _ghosts.size(); ++i) {
            auto ghost = _copy_sprite(snapshot, "DashGhost_" + std::to_string(i));
            ghost->set_position(snapshot.local_position + travel * static_cast<float>(DASH_GHOST_FRACTIONS[i]));
            // The base alphas are 0.18, 0.27 and 0.36, so ghosts nearer the destination are more
            // solid.
            _ghost_base_alpha[i] = 0.18 + 0.09 * static_cast<double>(i);
            ghost->set_meta("base_alpha", _ghost_base_alpha[i]);
            // Ghosts start invisible; ghost_alpha lights each one when the traveller passes its
            // spot.
            ghost->set_modulate(EffectKit::at_alpha(_dash_tint, 0.0));
            _ghosts[i] = ghost.get();
            add_child(std::move(ghost));
        }
        auto traveler = _copy_sprite(snapshot, "DashTraveler");
        _traveler_base = rounded(snapshot.local_position);
        traveler->set_position(_traveler_base);
        _traveler = traveler.get();
        add_child(std::move(traveler));
        ghost_count = 3;
        mote_count = DASH_MOTE_COUNT;
    } else {
        auto echo = _copy_sprite(snapshot, "BlinkOriginEcho");
        _origin_material = _blink_material(snapshot, false, BLINK_ORIGIN_TINT, 0);
        // Without the dissolve material the echo keeps the look of the snapshot, and the blink
        // still plays.
        if (_origin_material) echo->set_material(_origin_material);
        _origin_echo = echo.get();
        add_child(std::move(echo));
        auto flash = _copy_sprite(snapshot, "BlinkDestinationFlash");
        flash->set_position(snapshot.local_position + travel);
        _destination_material = _blink_material(snapshot, true, BLINK_DESTINATION_TINT, 17);
        if (_destination_material) flash->set_material(_destination_material);
        _destination_flash = flash.get();
        add_child(std::move(flash));
        ghost_count = 2;
        mote_count = BLINK_ORIGIN_MOTE_COUNT + BLINK_DESTINATION_MOTE_COUNT;
    }
    // Every list a frame records into is sized here, by one recording of the most any frame
    // draws: a frame of its life allocates nothing.
    _sizing_draw_lists = true;
    // While the flag is set, _draw records blank rectangles instead of the picture. It has to be
    // cleared again right after the update, or later frames would stay blank.
    queue_redraw();
    update_draw();
    _sizing_draw_lists = false;
    for (const auto& child : children())
        if (auto* item = dynamic_cast<engine::CanvasItem*>(child.get())) {
            // The sprites are canvas items with recordings of their own, so they are drawn once
            // here as well.
            item->queue_redraw();
            item->update_draw();
        }
    // The skill id is reduced to name characters and printed as text.
    _finish_configure(effect_name("MobilityVFX", {std::string_view(skill_id), source_id}));
    return true;
}

Vector2 MobilityVFX::presentation_start_world_position() const {
    // Matches what _update_from_clock presents at time zero: the destination under reduced motion,
    // otherwise the origin.
    return reduced_motion ? tile_center(to_tile) : tile_center(from_tile);
}

// Ties the effect to an actor that has already issued a token. The expected position is where the
// actor's node has to stay while the effect moves its drawn picture. A refused call leaves an
// existing binding untouched, because the checks come first.
bool MobilityVFX::bind_presentation(engine::Node* actor, int token, Vector2 expected) {
    auto* presenter = dynamic_cast<MobilityPresentationActor*>(actor);
    if (!actor || token == 0 || !presenter) return false;
    // The former token is returned before it is overwritten; afterwards nothing here could end
    // that showing.
    _release();
    _actor = actor;
    _token = token;
    _expected = expected;
    _released = false;
    if (engine::Signal<int>* cancelled = presenter->mobility_cancellation())
        cancelled->connect(this, &MobilityVFX::_on_cancelled);
    return true;
}

void MobilityVFX::_on_cancelled(int token) {
    // A token from an earlier showing is ignored, and so is 0, which would otherwise match an
    // effect that holds no token.
    if (token == 0 || token != _token) return;
    _release();
    _end();
}

void MobilityVFX::finish_now() {
    // The actor is given back first, so it does not depend on when the node itself goes away.
    _release();
    _end();
}

// Tells whether the actor can still be shown by this effect. The tests go from the cheap and
// general to the actor's own answer about the token.
bool MobilityVFX::_presentation_valid() const {
    // An effect without a token has no actor to lose and plays on by itself.
    if (_token == 0) return true;
    engine::Node* actor = _actor.get();
    if (!actor || actor->is_queued_for_deletion()) return false;
    if (const auto* item = dynamic_cast<const engine::CanvasItem*>(actor); item && !item->is_visible()) return false;
    if (const auto* target = dynamic_cast<const EffectTarget*>(actor);
        target && (target->is_dead() || target->is_playing_dead()))
        return false;
    if (const auto* lasting = dynamic_cast<const LastingEffectActor*>(actor); lasting && lasting->is_playing_dead())
        return false;
    // The limit is half a pixel, squared. An offset of (0.3, 0.3) gives 0.18 and passes, while
    // (0.4, 0.4) gives 0.32 and ends the showing: the actor has really moved, so the planned path
    // no longer fits.
    if (const auto* node = dynamic_cast<const engine::Node2D*>(actor);
        node && (node->get_global_position() - _expected).length_squared() > 0.25f)
        return false;
    const auto* presenter = dynamic_cast<const MobilityPresentationActor*>(actor);
    return presenter && presenter->mobility_token_active(_token);
}

// Does nothing without a token or once the actor is gone, so the clock code can call it freely.
void MobilityVFX::_present(Vector2 world_position) {
    if (_token == 0) return;
    if (auto* presenter = dynamic_cast<MobilityPresentationActor*>(_actor.get()))
        presenter->update_mobility_presentation(_token, world_position);
}

void MobilityVFX::_release() {
    if (_released) return;
    // The flag and the token are cleared before the actor is called. If the actor answers by
    // signalling a cancellation, _on_cancelled finds no token and the showing is not ended twice.
    _released = true;
    const int token = _token;
    _token = 0;
    if (auto* presenter = dynamic_cast<MobilityPresentationActor*>(_actor.get())) presenter->end_mobility_presentation(token);
}

// The first failed check also returns the token, so an actor that has died or moved is not held
// any longer.
bool MobilityVFX::_follow() {
    if (_presentation_valid()) return true;
    _release();
    return false;
}

void MobilityVFX::_process(double delta) {
    EffectNode::_process(delta);
    // The reduced-motion branch of _update_from_clock does not release, so its token is returned
    // here when the time is up. For a dash or blink released earlier this has no effect.
    if (is_configured() && elapsed >= duration) _release();
}

// Covers a node taken out of the tree in mid-effect, which would otherwise keep hold of the
// actor's picture.
void MobilityVFX::_exit_tree() { _release(); }

// The tiny floor keeps a travel time of zero from dividing by zero.
double MobilityVFX::dash_travel_progress() const { return EffectKit::clamp01(elapsed / std::max(_travel_duration, 1e-6)); }
double MobilityVFX::blink_origin_progress() const { return EffectKit::clamp01(elapsed / BLINK_ORIGIN_DURATION); }
double MobilityVFX::blink_arrival_progress() const {
    // Before the delay has passed the difference is negative, and the clamp holds the progress at
    // 0.
    return EffectKit::clamp01((elapsed - BLINK_ARRIVAL_DELAY) / BLINK_ARRIVAL_DURATION);
}

// A ghost is dark until the dash reaches its fraction, then starts at its base alpha and fades
// with the distance the dash has gone beyond it. With fraction 0.5, base 0.27 and eased progress
// 0.76, passed is 0.26, half of 0.52, which gives 0.135.
double MobilityVFX::ghost_alpha(int index) const {
    if (index < 0 || index >= 3) return 0.0;
    const auto i = static_cast<std::size_t>(index);
    const double e = EffectKit::_smoothstep(dash_travel_progress());
    // A ghost near the end has not faded out when the travel stops: fraction 0.75 leaves 0.25
    // passed, about 52% of its base. The settle phase takes that remainder down to 0.
    const double s = EffectKit::clamp01((elapsed - _travel_duration) / std::max(_settle_duration, 1e-6));
    const double passed = e - DASH_GHOST_FRACTIONS[i];
    if (passed < 0.0) return 0.0;
    return _ghost_base_alpha[i] * (1.0 - EffectKit::clamp01(passed / 0.52)) * std::pow(1.0 - s, 1.5);
}

void MobilityVFX::_update_from_clock() {
    const Vector2 origin = get_position();
    if (reduced_motion) {
        const double q = EffectKit::_ease_out_quint(normalized_progress());
        if (engine::Sprite2D* sprite = _reduced_sprite.get()) {
            const auto f = static_cast<float>(q);
            // The tint moves towards white, and white leaves the texture's colours unchanged. With
            // the alpha rising from 0.78 to 1, the copy ends as the plain picture.
            const Color c{_reduced_tint.r + (1.0f - _reduced_tint.r) * f, _reduced_tint.g + (1.0f - _reduced_tint.g) * f,
                          _reduced_tint.b + (1.0f - _reduced_tint.b) * f, 1.0f};
            sprite->set_modulate(EffectKit::at_alpha(c, 0.78 + 0.22 * q));
        }
        _present(tile_center(to_tile));
        return;
    }
    if (_dash) {
        const double e = EffectKit::_smoothstep(dash_travel_progress());
        // The comparison is strict, so the update at the travel time itself already hides the
        // traveller and releases the actor, both in one step.
        const bool travelling = elapsed < _travel_duration;
        if (engine::Sprite2D* traveler = _traveler.get()) {
            traveler->set_position(rounded(_traveler_base + travel * static_cast<float>(e)));
            traveler->set_visible(travelling);
        }
        if (travelling) _present(rounded(origin + travel * static_cast<float>(e)));
        else _release();
        // The ghosts are updated after the release too, because they go on fading through the
        // settle phase.
        for (std::size_t i = 0; i < _ghosts.size(); ++i)
            if (engine::Sprite2D* ghost = _ghosts[i].get())
                ghost->set_modulate(EffectKit::at_alpha(_dash_tint, ghost_alpha(static_cast<int>(i))));
        return;
    }
    const double o = blink_origin_progress();
    if (_origin_material) {
        _origin_material->set_shader_parameter("progress", static_cast<float>(o));
        _origin_material->set_shader_parameter("body_alpha", 1.0f);
        // Half a sine wave: the beam is zero at both ends of the dissolve and strongest, at 0.92,
        // in the middle.
        _origin_material->set_shader_parameter("beam_strength", static_cast<float>(std::sin(o * std::numbers::pi) * 0.92));
    }
    const double a = blink_arrival_progress();
    // Outside this window the destination copy has a body alpha of 0, so it shows neither before
    // the arrival nor after the handoff.
    const bool rebuilding = elapsed >= BLINK_ARRIVAL_DELAY && elapsed <= BLINK_HANDOFF_TIME;
    if (_destination_material) {
        _destination_material->set_shader_parameter("progress", static_cast<float>(a));
        _destination_material->set_shader_parameter("body_alpha", rebuilding ? 1.0f : 0.0f);
        _destination_material->set_shader_parameter(
            "beam_strength", rebuilding ? static_cast<float>(std::sin(a * std::numbers::pi) * 0.96) : 0.0f);
    }
    // The actor jumps from the origin to the destination when the arrival begins, with no
    // positions in between. At the handoff the copy is hidden and the actor released in one
    // update, while the halo is still drawn.
    if (elapsed < BLINK_ARRIVAL_DELAY) {
        _present(rounded(origin));
    } else if (elapsed < BLINK_HANDOFF_TIME) {
        _present(rounded(origin + travel));
    } else {
        if (engine::Sprite2D* flash = _destination_flash.get()) flash->set_visible(false);
        _release();
    }
}

// Draws a six-sided ring on whole pixels. A radius of 13 gives w = 7 and corners such as (-13, 0),
// (-7, -13) and (7, -13); the seventh point repeats the first to close it. Tiny radii are held at
// 1 so that the ring does not collapse.
void MobilityVFX::_draw_pixel_ring(Vector2 centre, double radius, const Color& color) {
    const float r = std::max(1.0f, std::round(static_cast<float>(radius)));
    const float w = std::max(1.0f, std::round(r * 0.55f));
    const Vector2 c = rounded(centre);
    const std::array<Vector2, 7> points = {c + Vector2{-r, 0}, c + Vector2{-w, -r}, c + Vector2{w, -r}, c + Vector2{r, 0},
                                           c + Vector2{w, r},  c + Vector2{-w, r},  c + Vector2{-r, 0}};
    // Six lines rather than a polyline: a line command holds no list of its own, so a frame allocates nothing.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) draw_line(points[i], points[i + 1], color, 2.0f, false);
}

void MobilityVFX::_draw_dash_motes() {
    // Without a distance there is no direction to lay the motes along.
    if (travel.length_squared() == 0.0f) return;
    const Vector2 u = travel.normalized();
    const Vector2 n{-u.y, u.x};
    const double e = EffectKit::_smoothstep(dash_travel_progress());
    const double s = EffectKit::clamp01((elapsed - _travel_duration) / std::max(_settle_duration, 1e-6));
    for (int i = 0; i < DASH_MOTE_COUNT; ++i) {
        // The motes sit at fixed shares of the way, from 0.1 to about 0.81, and light up as the
        // dash passes them.
        const double fraction = (i + 0.7) / 7.0;
        const double passed = e - fraction;
        if (passed < 0.0) continue;
        const double alpha = 0.82 * (1.0 - EffectKit::clamp01(passed / 0.58)) * (1.0 - s);
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        // The spread runs through 2, 4 and 6 pixels and the backward drift through 3, 5 and 7,
        // which with the alternating sides breaks up the row.
        const auto spread = static_cast<float>(2 + 2 * (i % 3));
        const auto back = static_cast<float>(3 + 2 * (i % 3));
        // A mote slides back along the path and swings out sideways: farthest when passed is 0.25,
        // and back on the line from 0.5 onwards.
        const Vector2 drift = u * (-back * static_cast<float>(passed)) +
                              n * side * spread * static_cast<float>(std::sin(EffectKit::clamp01(2 * passed) * std::numbers::pi));
        const Vector2 centre = rounded(travel * static_cast<float>(fraction) + drift);
        const Vector2 size = (i == 0 || i == 3) ? Vector2{2, 2} : Vector2{1, 2};
        draw_rect({rounded(centre - size / 2.0f), size}, EffectKit::at_alpha(_dash_tint, std::clamp(alpha, 0.0, 1.0)));
    }
}

// Draws the rings and motes around the two copies. The origin and destination parts are tested
// separately, so both may show in one frame if their times overlap.
void MobilityVFX::_draw_blink() {
    const double o = blink_origin_progress();
    if (o < 1.0) {
        const double q = EffectKit::_ease_out_quint(o);
        const Color color = EffectKit::at_alpha(BLINK_ORIGIN_TINT, 0.78 * (1.0 - o));
        // The origin ring closes in from 13 to 2 pixels while its motes fall from 15 to 1, as if
        // drawn into the vanishing body.
        _draw_pixel_ring({}, 13.0 + (2.0 - 13.0) * q, color);
        for (int i = 0; i < BLINK_ORIGIN_MOTE_COUNT; ++i) {
            // Both mote loops index the same direction table, so it needs at least as many entries
            // as the larger of the two counts.
            const Vector2 centre = rounded(_BLINK_DIRECTIONS[static_cast<std::size_t>(i)] * static_cast<float>(15.0 + (1.0 - 15.0) * q));
            draw_rect({centre - Vector2{1, 1}, {2, 2}}, color);
        }
    }
    if (elapsed <= BLINK_ARRIVAL_DELAY) return;
    const double q = EffectKit::_ease_out_quint(blink_arrival_progress());
    double alpha = 0.78 * (1.0 - 0.45 * q);
    // After the handoff the halo fades by itself over its tail, on top of the 45% it loses while
    // growing.
    if (elapsed >= BLINK_HANDOFF_TIME)
        alpha *= 1.0 - EffectKit::clamp01((elapsed - BLINK_HANDOFF_TIME) / BLINK_HALO_TAIL_DURATION);
    const Color color = EffectKit::at_alpha(BLINK_DESTINATION_TINT, alpha);
    const Vector2 c = rounded(travel);
    _draw_pixel_ring(c, 3.0 + 14.0 * q, color);
    for (int i = 0; i < BLINK_DESTINATION_MOTE_COUNT; ++i) {
        // Motes start 3 pixels out; even ones stop at 14 and odd ones at 17, which gives the burst
        // a ragged edge.
        const double distance = 3.0 + (14.0 + 3.0 * (i % 2) - 3.0) * q;
        const Vector2 centre = rounded(c + _BLINK_DIRECTIONS[static_cast<std::size_t>(i)] * static_cast<float>(distance));
        const Vector2 size = i % 2 == 0 ? Vector2{2, 2} : Vector2{1, 2};
        draw_rect({rounded(centre - size / 2.0f), size}, color);
    }
}

void MobilityVFX::_draw() {
    if (!_sizing_draw_lists) return EffectNode::_draw();
    // Two rings of six lines and every mote of the blink; a dash draws only its motes.
    const int most = _dash ? DASH_MOTE_COUNT : 2 * 6 + BLINK_ORIGIN_MOTE_COUNT + BLINK_DESTINATION_MOTE_COUNT;
    // The blank rectangles stand in for lines and motes alike, so the count has to cover the
    // fullest frame. Drawing more than this later would make the list grow in mid-effect.
    for (int i = 0; i < most; ++i) draw_rect({}, {});
}

void MobilityVFX::_draw_layers(double /*opacity*/) {
    // Under reduced motion the single sprite is the whole picture. The other two modes take their
    // alpha from the clock, which is why the opacity passed in goes unused.
    if (reduced_motion) return;
    if (_dash) _draw_dash_motes();
    else _draw_blink();
}

}  // namespace game
