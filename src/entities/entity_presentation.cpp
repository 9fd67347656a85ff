// How an Entity looks beyond its walk and action frames: its outfit and tint, the
// drawn offset (anchor + pile elevation + hop lift), its carried light, the
// selection rings, lying down when dead or playing dead, and the token-guarded
// mobility presentation that draws it away from its node.

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/SceneTree.h"
#include "engine/core/Tween.h"
#include "engine/io/Paths.h"
#include "engine/render/PointLight2D.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "src/effects/asleep_vfx.h"
#include "src/effects/effect_node.h"
#include "src/entities/entity.h"
#include "src/entities/push_gesture.h"
#include "src/stores/outfit_colorizer.h"
#include "src/map/tile_light.h"
#include "src/core/log.h"
#include "src/stores/outfit_db.h"
#include "src/core/packaged_asset.h"
#include "src/map/tile_stack.h"

namespace game {

// Effects draw their ground rings where the selection ring is.
static_assert(EffectNode::RING_OFFSET == Entity::SELECTION_RING_OFFSET);

namespace {

namespace val = engine::val;
using engine::Vector2;

// Looked up among the entity's direct children when a mobility presentation begins; an entity
// without such a child simply has no camera to move.
constexpr std::string_view CAMERA_NODE = "GameCamera";
constexpr std::string_view HEIGHT_PROXY = "HeightProxy";

// Lands exactly on `to` once the rest is within one step, so it can't overshoot: from 0 to -12 by
// 5 gives -5, -10, -12.
float toward(float from, float to, float step) {
    if (std::abs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

// Whole pixels, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
Vector2 rounded(Vector2 v) { return {std::round(v.x), std::round(v.y)}; }

// Shared while any ring shows it; loaded again after every ring is gone.
std::shared_ptr<engine::Texture> ring_texture() {
    static std::weak_ptr<engine::Texture> cache;
    if (auto kept = cache.lock()) return kept;
    auto texture = PackagedAsset::load_texture(Entity::RING_TEXTURE);
    if (!texture) {
        if (Log* log = Log::get())
            log->warn_once("ring_texture", "asset_missing", {{"path", Entity::RING_TEXTURE}});
        // A failed load isn't cached, so the next ring made tries again.
        return nullptr;
    }
    cache = texture;
    return texture;
}

// Held weakly like the ring texture: the materials using the shader keep it alive, not this cache.
std::shared_ptr<const engine::Shader> ring_shader() {
    static std::weak_ptr<const engine::Shader> cache;
    if (auto kept = cache.lock()) return kept;
    std::shared_ptr<const engine::Shader> shader;
    if (const auto path = engine::Paths::data_path(Entity::RING_SHADER)) shader = engine::Shader::load(path->string());
    if (!shader) {
        if (Log* log = Log::get()) log->warn_once("ring_shader", "asset_missing", {{"path", Entity::RING_SHADER}});
        return nullptr;
    }
    cache = shader;
    return shader;
}

// Checks the sprite and its frames together, so callers may then use get_sprite_frames() without a
// null check.
bool has_frames(const engine::AnimatedSprite2D* sprite) { return sprite && sprite->get_sprite_frames(); }

}  // namespace

// --- outfit ---

engine::Color Entity::_hex_to_color(const std::string& text) {
    // Text that doesn't parse as a colour gives white.
    if (auto color = engine::Color::from_html(text)) return *color;
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

// Wears the outfit now if its frames are ready; otherwise keeps the wish and retries from a
// signal. Until then the old outfit, its id and its colours stay as they are.
void Entity::apply_outfit(const std::string& id, const OutfitColorizer::Tints& colors) {
    OutfitDB* outfits = OutfitDB::get();
    std::shared_ptr<engine::SpriteFrames> frames = outfits ? outfits->frames_for(id) : nullptr;
    if (!frames && outfits && outfits->is_loading(id)) {
        // Known, its sheet still decoding: worn once it arrives (the newest wish wins).
        _waiting_outfit = id;
        _waiting_colors = colors;
        if (!_listening_for_sheets) {
            // Connected once per entity; later wishes only replace _waiting_outfit, which the
            // handler reads when a sheet arrives.
            _listening_for_sheets = true;
            outfits->sheet_loaded.connect(this, [this](const std::string& loaded) {
                if (loaded != _waiting_outfit) return;
                // Moved into a local first: apply_outfit takes the id by reference and clears
                // _waiting_outfit, which would empty its own argument.
                const std::string wanted = std::exchange(_waiting_outfit, {});
                apply_outfit(wanted, _waiting_colors);
            });
        }
        return;
    }
    // Drops an older wish, so a sheet arriving late can't replace the outfit asked for now.
    _waiting_outfit.clear();
    if (!frames) {
        if (Log* log = Log::get()) log->warn_once("outfit:" + id, "outfit_apply_failed", {{"outfit", id}});
        // Without a catalog there is no signal to wait on, so the wish is dropped.
        if (!outfits) return;
        // Not in the catalog yet (it can arrive after the first sighting): tried again when it changes.
        _waiting_outfit = id;
        _waiting_colors = colors;
        if (!_listening_for_catalog) {
            _listening_for_catalog = true;
            outfits->catalog_changed.connect(this, [this] {
                if (_waiting_outfit.empty()) return;
                const std::string wanted = std::exchange(_waiting_outfit, {});
                apply_outfit(wanted, _waiting_colors);
            });
        }
        return;
    }
    // Recorded before the sprite check, so id and colours are known even when there is no body
    // picture to dress.
    outfit_id = id;
    outfit_colors = Value::object();
    for (const auto& [region, color] : colors) outfit_colors[region] = "#" + color.to_html(false);
    engine::AnimatedSprite2D* sprite = anim();
    if (!sprite) return;
    sprite->set_sprite_frames(frames);
    sprite->set_material(OutfitColorizer::shared_material(colors));
    sprite->set_centered(true);
    set_sprite_base_offset(outfits->get_outfit_offset(id));
    // New frames on a character that is down go straight to the end of the fall; it must not stand
    // up or fall again because its outfit changed.
    if (is_dead() || is_playing_dead()) {
        _lie_down(true);
        return;
    }
    const std::string idle = "idle_" + sprite_facing();
    if (frames->has_animation(idle)) sprite->play(idle);
}

void Entity::apply_outfit_from_data(const Value& outfit) {
    // World updates name the outfit "id"; the lobby's records (and the local world's wire) "outfit_id".
    const Value& raw = val::has(outfit, "id") ? val::get(outfit, "id") : val::get(outfit, "outfit_id");
    // Accepts text or a whole number, so 128 becomes "128". Other kinds of value leave the id
    // empty and the present outfit untouched.
    const std::string id = raw.is_string() ? raw.get<std::string>() : (raw.is_number_integer() ? raw.dump() : "");
    if (id.empty()) return;
    OutfitColorizer::Tints tints;
    for (std::string_view region : OutfitDB::REGIONS)
        tints[std::string(region)] = _hex_to_color(val::get_string(outfit, std::string(region)));
    apply_outfit(id, tints);
}

// --- light ---

TileLight* Entity::carried_light() const { return _skill_light.get(); }

// Creates, changes or removes the carried light. A radius of 0 or less removes it, and so does one
// that isn't finite, as it is turned into 0 first.
void Entity::apply_light(double radius, const std::string& color_hex, double energy, bool flicker) {
    radius = std::clamp(std::isfinite(radius) ? radius : 0.0, -1.0, MAX_LIGHT_RADIUS);
    energy = std::clamp(std::isfinite(energy) ? energy : 0.0, 0.0, MAX_LIGHT_ENERGY);
    // Holds the clamped values and is written before the removal branch, so it also describes a
    // light that was just put out.
    light = {{"radius", radius}, {"color", color_hex}, {"energy", energy}, {"flicker", flicker}};
    if (radius <= 0.0) {
        if (TileLight* old = _skill_light.get()) old->queue_free();
        // Forgotten at once, since queue_free is deferred: a new light set in the same frame gets
        // its own lamp instead of the dying one.
        _skill_light = nullptr;
        if (_light_tween) _light_tween->kill();
        return;
    }
    TileLight* lamp = _skill_light.get();
    if (!lamp) {
        lamp = add_new<TileLight>("CarriedLight");
        // A new lamp grows from nothing, while an existing one goes on from its present scale.
        lamp->set_scale({0.0f, 0.0f});
        _skill_light = lamp;
        // A lamp made during a mobility presentation must be registered as a follower and moved to
        // the drawn place, or it would shine at the node.
        if (_mobility_presentation_token != 0) _apply_presentation_offset();
    }
    lamp->set_floor(current_z);
    // Read before configure and set again after it, so the growth starts from the size on screen
    // even if configure changes the scale.
    const float start = lamp->get_scale().x;
    const double target = TileLight::scale_for_radius(radius);
    const auto color = engine::Color::from_html(color_hex);
    // An unreadable colour falls back to the default, and energy 0 is drawn as 1.0 although the
    // record above keeps 0.
    lamp->configure(color ? *color : DEFAULT_LIGHT_COLOR, energy > 0.0 ? energy : 1.0, target, flicker);
    lamp->set_scale({start, start});
    if (_light_tween) _light_tween->kill();
    // Outside the tree the lamp takes its full size at once instead of growing.
    if (!get_tree()) {
        lamp->set_scale({static_cast<float>(target), static_cast<float>(target)});
        return;
    }
    // A weak handle: the callback does nothing once the lamp is freed.
    engine::ObjectRef<TileLight> ref = lamp;
    _light_tween = engine::Tween::create(lamp);
    _light_tween->tween_method<float>(
        [ref](float s) {
            if (TileLight* l = ref.get()) l->set_scale({s, s});
        },
        start, static_cast<float>(target), LIGHT_GROWTH_S);
}

// --- selection rings ---

void Entity::_style_selection_ring(engine::Sprite2D& ring, const engine::Color& color, float radius) {
    auto texture = ring_texture();
    ring.set_texture(texture);
    ring.set_centered(true);
    ring.set_z_index(-1);
    ring.set_z_as_relative(true);
    ring.set_texture_filter(engine::TextureFilter::LINEAR);
    const float width = texture ? static_cast<float>(texture->get_width()) : 1.0f;
    // Scales the picture to the ring's diameter: radius 16 on a 64 px texture gives 32 / 64 = 0.5.
    // Both max calls keep the scale above zero and the division defined.
    const float scale = std::max(2.0f * radius, 1.0f) / std::max(width, 1.0f);
    ring.set_scale({scale, scale});
    // Without the shader the ring keeps its plain texture, without ring_color.
    if (auto shader = ring_shader()) {
        auto material = engine::ShaderMaterial::create(shader);
        material->set_shader_parameter("ring_color", color);
        ring.set_material(material);
    }
}

// Rings can't be made before this flag is set; a target chosen earlier gets its ring here.
void Entity::_create_selection_ring() {
    _has_rings = true;
    _show_rings_by_state();
}

// Rings are made the first time each shows and kept: a crowd's characters mostly never show one.
engine::Sprite2D* Entity::_ring(std::size_t which, bool shown) {
    if (engine::Sprite2D* ring = _rings[which].get()) return ring;
    // A hidden ring that was never made needs no node, so callers must expect null.
    if (!shown || !_has_rings) return nullptr;
    struct RingKind {
        std::string_view name;
        engine::Color color;
        float radius;
    };
    static constexpr std::array<RingKind, 3> RINGS{{{"AttackSelectionRing", ATTACK_RING_COLOR, ATTACK_SELECTION_RADIUS},
                                                    {"SupportSelectionRing", SUPPORT_RING_COLOR, SUPPORT_SELECTION_RADIUS},
                                                    {"FollowSelectionRing", FOLLOW_RING_COLOR, FOLLOW_SELECTION_RADIUS}}};
    auto* ring = add_new<engine::Sprite2D>(std::string(RINGS[which].name));
    // Made hidden; _show_rings_by_state decides on visibility after the ring is returned.
    ring->set_visible(false);
    ring->set_position(SELECTION_RING_OFFSET);
    _style_selection_ring(*ring, RINGS[which].color, RINGS[which].radius);
    _rings[which] = ring;
    // Among its siblings where it stood when every ring was made at once: after the body
    // picture and the rings before it, so what was added since still paints after it.
    constexpr std::string_view NONE;  // no child bears an empty name
    // The follow ring (2) names both rings before it, the support ring (1) the attack ring, and
    // the attack ring (0) none.
    place_after(*ring, {ANIM_NODE, "PickShape", PushGesture::LINE_NODE, which > 0 ? RINGS[0].name : NONE,
                        which > 1 ? RINGS[1].name : NONE});
    return ring;
}

// Works out all three rings afresh from the flags, so it must run after any change to what it
// reads. A dead character targeted in all three ways shows just the attack ring; during a mobility
// presentation none shows.
void Entity::_show_rings_by_state() {
    const bool presenting = _mobility_presentation_token != 0;
    const bool down = is_dead() || is_playing_dead();
    const std::array<bool, 3> shown{_targeted && !presenting, _support_targeted && !presenting && !down,
                                    _follow_targeted && !presenting && !down};
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (engine::Sprite2D* ring = _ring(i, shown[i])) ring->set_visible(shown[i]);
}

void Entity::set_targeted(bool active) {
    _targeted = active;
    _show_rings_by_state();
    // Losing the target also resets the sprite's modulate to white.
    if (!active)
        if (engine::AnimatedSprite2D* sprite = anim()) sprite->set_modulate({1.0f, 1.0f, 1.0f, 1.0f});
}

void Entity::set_support_targeted(bool active) {
    _support_targeted = active;
    _show_rings_by_state();
}

void Entity::set_follow_targeted(bool active) {
    _follow_targeted = active;
    _show_rings_by_state();
}

// --- the drawn offset ---

void Entity::set_sprite_base_offset(Vector2 offset) {
    _sprite_base_offset = offset;
    _compose_sprite_offset();
}

// The one place the three parts are summed: base (0, -4), elevation (0, -12) and lift (0, -8) draw
// the body at (0, -24). Change a part and call this, or the picture stays where it was.
void Entity::_compose_sprite_offset() {
    if (engine::AnimatedSprite2D* sprite = anim()) sprite->set_offset(_sprite_base_offset + _elevation + _skill_lift);
}

void Entity::_update_elevation(double delta) {
    const engine::Vector2i cell = get_current_grid();
    const TileStack* piles = _piles.get();
    // Standing at its pile's height on a cell whose piles did not change since: nothing to do
    // (a crowd walks every frame, seldom over a pile).
    if (piles && _settled.piles == piles && piles->get_tree() == get_tree() && _settled.cell == cell &&
        _elevation_z == current_z && _settled.revision == piles->revision())
        return;
    if (!anim()) return;
    // The held stack may be gone or belong to another tree; then the current one is taken.
    if (!piles || piles->get_tree() != get_tree()) {
        _piles.hold(TileStack::get());
        piles = _piles.get();
    }
    const engine::Vector2i lift = piles ? piles->total_at({cell.x, cell.y, current_z}) : engine::Vector2i{};
    // The pile's lift is x pixels to the left and y up: the character stands on top of it.
    const Vector2 target{static_cast<float>(-lift.x), static_cast<float>(-lift.y)};
    // Remembers what the height was worked out for. With no stack the pointer is null, so the
    // early return above isn't taken.
    const auto settle = [&] { _settled = {piles, cell, piles ? piles->revision() : 0}; };
    // A change of floor sets the new height at once; gliding is for steps on the same floor.
    if (current_z != _elevation_z) {
        _elevation_z = current_z;
        _elevation = target;
        _compose_sprite_offset();
        settle();
        return;
    }
    if (std::abs(target.x - _elevation.x) < 1e-4f && std::abs(target.y - _elevation.y) < 1e-4f) {
        settle();
        return;
    }
    // Marks the height as unsettled, so the early return can't stop the glide halfway. The call
    // after arrival finds no difference and settles.
    _settled.piles = nullptr;
    const float step = ELEVATION_SPEED * static_cast<float>(delta);
    // Each axis moves on its own, so the one with less to go arrives first.
    _elevation = {toward(_elevation.x, target.x, step), toward(_elevation.y, target.y, step)};
    _compose_sprite_offset();
}

// --- dead and playing dead ---

void Entity::_lie_down(bool settled) {
    // Runs before the fall is chosen, so a running action is ended even when there is no sprite.
    _cancel_action();
    engine::AnimatedSprite2D* sprite = anim();
    if (!sprite) return;
    const std::string fall = "death_" + sprite_facing();
    if (has_frames(sprite) && sprite->get_sprite_frames()->has_animation(fall)) {
        _hide_death_body();
        sprite->set_visible(true);
        // The fall plays at normal speed, whatever scale the sprite had before.
        sprite->set_speed_scale(1.0);
        sprite->play(fall);
        // Settled means already down: a fall of 6 frames is held at frame 5. Otherwise it plays
        // from the start.
        if (settled) {
            sprite->set_frame(std::max(0, sprite->get_sprite_frames()->get_frame_count(fall) - 1));
            sprite->pause();
        }
        return;
    }
    // Frames without a fall for this facing: the separate body picture takes the sprite's place.
    sprite->stop();
    sprite->set_visible(false);
    _show_death_body();
}

void Entity::_show_death_body() {
    engine::Sprite2D* body = _death_body.get();
    // Made at the first need, then hidden and shown again rather than rebuilt.
    if (!body) {
        body = add_new<engine::Sprite2D>("DeathBody");
        body->set_texture(PackagedAsset::load_texture(DEATH_BODY_TEXTURE));
        body->set_z_index(0);
        body->set_z_as_relative(true);
        _death_body = body;
    }
    body->set_visible(true);
}

void Entity::_hide_death_body() {
    if (engine::Sprite2D* body = _death_body.get()) body->set_visible(false);
}

void Entity::_sync_asleep() {
    engine::AnimatedSprite2D* sprite = anim();
    if (!sprite) return;
    // Real death wins over playing dead and takes the effect away.
    if (is_playing_dead() && !is_dead()) AsleepVFX::attach(*this, sprite);
    else AsleepVFX::detach(*this);
}

// --- mobility presentation ---

int Entity::begin_mobility_presentation(Vector2 world_position) {
    // Returns the token that update and end must present, or 0 when refused: the character is down
    // or has no body picture.
    engine::AnimatedSprite2D* sprite = anim();
    if (is_dead() || is_playing_dead() || !sprite) return 0;
    const int superseded = _mobility_presentation_token;
    // Must come before new base positions are read: camera and followers are still shifted, and
    // the old offset would become part of their base for good.
    if (superseded != 0) _restore_presentation_visuals();
    // Wraps from INT_MAX to 1, never to 0, which stands for no presentation.
    _mobility_presentation_generation =
        _mobility_presentation_generation >= INT_MAX ? 1 : _mobility_presentation_generation + 1;
    _mobility_presentation_token = _mobility_presentation_generation;
    _mobility_presentation_offset = rounded(world_position - get_global_position());
    _mobility_follower_bases.clear();
    _mobility_camera = nullptr;
    if (auto* camera = dynamic_cast<engine::Node2D*>(find_child(CAMERA_NODE, false))) {
        _mobility_camera = camera;
        _mobility_camera_base_position = camera->get_position();
    }
    _register_followers();
    sprite->set_visible(false);
    for (auto& ring : _rings)
        if (auto* r = ring.get()) r->set_visible(false);
    _apply_presentation_offset();
    // Emitted last, so listeners find the new presentation in place and the old token already
    // refused.
    if (superseded != 0) mobility_presentation_cancelled.emit(superseded);
    return _mobility_presentation_token;
}

bool Entity::update_mobility_presentation(int token, Vector2 world_position) {
    // A superseded or ended token changes nothing, so a late caller can't move a newer
    // presentation.
    if (token == 0 || token != _mobility_presentation_token) return false;
    // Measured from where the node is now, so the drawn place stays right when the node itself has
    // moved.
    _mobility_presentation_offset = rounded(world_position - get_global_position());
    _apply_presentation_offset();
    return true;
}

bool Entity::end_mobility_presentation(int token) {
    if (token == 0 || token != _mobility_presentation_token) return false;
    // Cleared before restoring, because the rings stay hidden while a token is set. The caller
    // ends it knowingly, so no cancelled signal is sent.
    _mobility_presentation_token = 0;
    _restore_presentation_visuals();
    return true;
}

bool Entity::is_mobility_presentation_active(int token) const {
    // Token 0 asks whether any presentation is running.
    if (token == 0) return _mobility_presentation_token != 0;
    return token == _mobility_presentation_token;
}

void Entity::cancel_mobility_presentation() {
    const int token = _mobility_presentation_token;
    // Without a running presentation it does nothing and emits nothing, so it can be called
    // repeatedly.
    if (token == 0) return;
    _mobility_presentation_token = 0;
    _restore_presentation_visuals();
    mobility_presentation_cancelled.emit(token);
}

Vector2 Entity::presentation_world_position() const {
    // A node at (100, 50) with offset (32, -8) is presented at (132, 42).
    return rounded(get_global_position() + (_mobility_presentation_token != 0 ? _mobility_presentation_offset : Vector2{}));
}

Vector2 Entity::overlay_world_position() const { return presentation_world_position() + _skill_lift; }

// Notes the unshifted position of direct children that must move along: lights and the height
// proxy. The camera is left out because its base is kept separately.
void Entity::_register_followers() {
    for (const auto& child : children()) {
        auto* node = dynamic_cast<engine::Node2D*>(child.get());
        if (!node || node == _mobility_camera.get()) continue;
        const bool follows = dynamic_cast<engine::PointLight2D*>(node) || dynamic_cast<TileLight*>(node) ||
                             node->get_name() == HEIGHT_PROXY;
        // A known follower is skipped: its position is already shifted and would be a wrong base.
        if (!follows || _mobility_follower_bases.contains(node->get_instance_id())) continue;
        _mobility_follower_bases[node->get_instance_id()] = {node, node->get_position()};
    }
}

void Entity::_apply_presentation_offset() {
    // Picks up followers added since the last call, before anything is moved.
    _register_followers();
    // Set from base plus offset rather than added to the present position, so repeated calls don't
    // pile up.
    if (auto* camera = _mobility_camera.get()) camera->set_position(_mobility_camera_base_position + _mobility_presentation_offset);
    for (auto& [id, follower] : _mobility_follower_bases)
        if (auto* node = follower.node.get()) node->set_position(follower.position + _mobility_presentation_offset);
}

// Puts everything back on the node and forgets the bases. The token is left to the caller, whose
// value decides whether the rings return.
void Entity::_restore_presentation_visuals() {
    if (auto* camera = _mobility_camera.get()) camera->set_position(_mobility_camera_base_position);
    for (auto& [id, follower] : _mobility_follower_bases)
        if (auto* node = follower.node.get()) node->set_position(follower.position);
    _mobility_follower_bases.clear();
    _mobility_camera = nullptr;
    _mobility_presentation_offset = {};
    _skill_lift = {};
    _compose_sprite_offset();
    if (engine::AnimatedSprite2D* sprite = anim()) {
        sprite->set_position({});
        sprite->set_visible(!is_dead() && !is_playing_dead());
    }
    _show_rings_by_state();
}

}  // namespace game
