/*
 * Paints an area footprint as one shader quad and moves the shader's progress and opacity over
 * time. All three modes start in configure, which validates, stores the values, places the node
 * and builds a new quad and material; the countdown and the aim preview then override parts of
 * that flash setup. _process adds to elapsed and sends it through timeline_at to the material
 * until the flash or the countdown has run out. The aim preview does not run on that clock: its
 * progress stays fixed.
 */
#include "src/effects/aoe_indicator_vfx.h"

#include <algorithm>
#include <cstdlib>

#include "engine/io/Paths.h"
#include "engine/render/Image.h"
#include "engine/render/Polygon2D.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"
#include "src/core/log.h"
#include "src/effects/effect_anchoring.h"
#include "src/effects/effect_kit.h"

namespace game {

using engine::Color;
using engine::Vector2;

namespace {

// Bound to every quad only so that its texture coordinates reach the shader; made once.
engine::TextureRef white_texture() {
    static const engine::TextureRef texture = [] {
        engine::Image image(1, 1, engine::Image::Format::RGBA8);
        image.set_pixel(0, 0, Color{1, 1, 1, 1});
        return engine::TextureRef(engine::Texture::create(std::move(image)));
    }();
    return texture;
}

// The weak cache lets indicators share one shader without keeping it alive: once its last holder
// is gone, the next call loads it again. A failed load is not cached, so later calls retry, while
// the warning is asked for once.
std::shared_ptr<const engine::Shader> indicator_shader() {
    static std::weak_ptr<const engine::Shader> cache;
    if (auto kept = cache.lock()) return kept;
    std::shared_ptr<const engine::Shader> shader;
    if (const auto path = engine::Paths::data_path(AoEIndicatorVFX::SHADER_PATH)) shader = engine::Shader::load(path->string());
    if (!shader) {
        if (Log* log = Log::get()) log->warn_once("aoe_indicator_shader", "asset_missing", {{"path", AoEIndicatorVFX::SHADER_PATH}});
        return nullptr;
    }
    cache = shader;
    return shader;
}

}  // namespace

AoEIndicatorVFX::AoEIndicatorVFX() : EffectNode(std::string(NODE_NAME)) {}

AoEIndicatorVFX::~AoEIndicatorVFX() = default;

bool AoEIndicatorVFX::supports_scope(std::string_view scope) {
    return std::find(SUPPORTED_SCOPES.begin(), SUPPORTED_SCOPES.end(), scope) != SUPPORTED_SCOPES.end();
}

AoEIndicatorVFX::ScopeColors AoEIndicatorVFX::colors_for_scope(std::string_view scope) {
    if (scope == "area_allies") return {ALLY_FILL, ALLY_OUTLINE};
    return {HOSTILE_FILL, HOSTILE_OUTLINE};
}

// Radius 2 gives a side of 5 tiles. A negative radius counts as 0, the single centre tile, and 100
// is cut to 64, which gives 129 tiles.
Vector2 AoEIndicatorVFX::footprint_size_for_radius(int radius) {
    const float side = static_cast<float>(2 * std::clamp(radius, 0, MAX_RADIUS) + 1) * TILE_SIZE_PX;
    return {side, side};
}

engine::Rect2 AoEIndicatorVFX::footprint_rect(Vector2 center_world, int radius) {
    const Vector2 size = footprint_size_for_radius(radius);
    return {center_world - size / 2.0f, size};
}

// The larger axis distance decides, so the area is a square: with radius 2, offset (2, -1) is
// inside and (3, 0) is not. The radius has no upper limit here, unlike the footprint size.
bool AoEIndicatorVFX::contains_tile_offset(engine::Vector2i offset, int radius) {
    const long long r = std::max(radius, 0);
    return std::max(std::llabs(offset.x), std::llabs(offset.y)) <= r;
}

bool AoEIndicatorVFX::configure(std::int64_t new_source_id, std::string_view new_skill_id, Vector2 center_world,
                                int new_tile_z, std::string_view new_scope, int new_radius, int new_max_targets) {
    const std::string skill = EffectKit::trimmed(new_skill_id);
    const std::string scope = EffectKit::trimmed(new_scope);
    if (skill.empty() || !supports_scope(scope) || new_radius <= 0 || new_radius > MAX_RADIUS) return false;
    // A non-finite centre is refused too. This check still precedes the first write, so a refused
    // call leaves the running effect as it was.
    if (!EffectAnchoring::is_finite(center_world)) return false;
    source_id = new_source_id;
    skill_id = skill;
    effect_scope = scope;
    effect_radius = new_radius;
    effect_max_targets = std::max(new_max_targets, 0);
    duration = DEFAULT_DURATION;
    elapsed = 0.0;
    _place(center_world, new_tile_z, TELEGRAPH_Z_OFFSET);
    // The quad takes its size and colours from effect_radius and effect_scope, so both must be
    // stored before this call. The timeline comes after it because it needs the new material; at
    // time 0 it sets opacity 0, from which the fade-in starts.
    _build_quad();
    _apply_timeline(0.0);
    _finish_configure(get_name());
    return true;
}

void AoEIndicatorVFX::_build_quad() {
    const Vector2 shape = footprint_size();
    // The padding counts on both sides, so the quad is 10 px wider and higher than the footprint.
    // The shader gets both sizes to tell the shape from its margin.
    const Vector2 quad = shape + Vector2{QUAD_PADDING_PX, QUAD_PADDING_PX} * 2.0f;
    _material = std::make_shared<engine::ShaderMaterial>(indicator_shader());
    const ScopeColors colors = colors_for_scope(effect_scope);
    _material->set_shader_parameter("quad_size_px", quad);
    _material->set_shader_parameter("shape_size_px", shape);
    _set("tile_size_px", TILE_SIZE_PX);
    _set("chain_mode", effect_scope == "chain_enemies" ? 1.0f : 0.0f);
    _set("countdown_mode", 0.0f);
    _set("aim_mode", 0.0f);
    _set("aim_valid", 1.0f);
    _set("fill_color", colors.fill);
    _set("outline_color", colors.outline);
    // A second configure replaces the quad, so the old one goes before the new one is added.
    if (_quad) {
        _quad->free();
        _quad = nullptr;
    }
    auto polygon = std::make_unique<engine::Polygon2D>(std::string(QUAD_NAME));
    const Vector2 h = quad / 2.0f;
    polygon->set_polygon({{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}});
    polygon->set_uv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    polygon->set_texture(white_texture());
    polygon->set_color(Color{1, 1, 1, 1});
    polygon->set_material(_material);
    // The raw pointer must be taken before the move, which hands ownership to the tree and empties
    // the unique_ptr.
    _quad = polygon.get();
    add_child(std::move(polygon));
}

void AoEIndicatorVFX::_set(std::string_view name, float value) {
    if (_material) _material->set_shader_parameter(name, value);
}

void AoEIndicatorVFX::_set(std::string_view name, const Color& value) {
    if (_material) _material->set_shader_parameter(name, value);
}

// The flash eases its progress and fades at both ends. With a duration of 0.72, t = 0.6 gives n =
// 0.83, progress 0.93 and opacity 0.12 / 0.24 = 0.5. A countdown stays linear, so the sweep shows
// the true share of the cast, and it does not fade out.
AoEIndicatorVFX::Timeline AoEIndicatorVFX::timeline_at(double t) const {
    // The floor keeps the division below valid for a zero duration.
    const double d = std::max(duration, MIN_PROGRESS_DURATION);
    const double n = std::clamp(t / d, 0.0, 1.0);
    const double fade_in = std::clamp(t / FADE_IN_DURATION, 0.0, 1.0);
    if (is_cast_countdown) return {n, fade_in};
    const double fade_out = std::clamp((d - t) / FADE_OUT_DURATION, 0.0, 1.0);
    return {n * n * (3.0 - 2.0 * n), std::min(fade_in, fade_out)};
}

void AoEIndicatorVFX::_apply_timeline(double t) {
    if (!_material) return;
    const Timeline now = timeline_at(t);
    _set("progress", static_cast<float>(now.progress));
    _set("opacity", static_cast<float>(now.opacity));
}

bool AoEIndicatorVFX::configure_cast_countdown(std::int64_t new_source_id, std::int64_t new_cast_id,
                                               std::string_view new_skill_id, Vector2 center_world, int new_tile_z,
                                               std::string_view new_scope, int new_radius, int new_max_targets,
                                               std::int64_t duration_ms, std::int64_t remaining_ms) {
    if (new_cast_id <= 0 || duration_ms <= 0) return false;
    if (!configure(new_source_id, new_skill_id, center_world, new_tile_z, new_scope, new_radius, new_max_targets))
        return false;
    cast_id = new_cast_id;
    // The flag must be set before the sync, which refuses to run without it and whose timeline
    // depends on it.
    is_cast_countdown = true;
    _set("countdown_mode", 1.0f);
    sync_cast_timing(duration_ms, remaining_ms);
    return true;
}

bool AoEIndicatorVFX::sync_cast_timing(std::int64_t duration_ms, std::int64_t remaining_ms) {
    if (!is_cast_countdown || duration_ms <= 0) return false;
    const CastClock clock = cast_clock(duration_ms, remaining_ms);
    // The clock is replaced, not nudged, so a sync may also move the sweep backwards.
    duration = std::max(clock.duration, MIN_PROGRESS_DURATION);
    elapsed = std::max(clock.elapsed, 0.0);
    _apply_timeline(elapsed);
    return true;
}

bool AoEIndicatorVFX::configure_aim_preview(std::string_view new_skill_id, Vector2 center_world, int new_tile_z,
                                            std::string_view new_scope, int new_radius, int new_max_targets) {
    if (!configure(LOCAL_AIM_SOURCE_ID, new_skill_id, center_world, new_tile_z, new_scope, new_radius, new_max_targets))
        return false;
    is_aim_preview = true;
    _aim_valid = true;
    _set("aim_mode", 1.0f);
    _set("aim_valid", 1.0f);
    _set("fill_color", AIM_VALID_FILL);
    _set("outline_color", AIM_VALID_OUTLINE);
    // Both colour pairs are sent once; afterwards set_aim_valid flips a single number to switch
    // between them.
    _set("invalid_fill_color", AIM_INVALID_FILL);
    _set("invalid_outline_color", AIM_INVALID_OUTLINE);
    _set("progress", 0.5f);
    _set("opacity", 1.0f);
    // configure placed the node at the telegraph height. This moves it to the preview's own, and
    // works only because is_aim_preview is already set.
    set_aim_preview_center(center_world, new_tile_z);
    return true;
}

void AoEIndicatorVFX::set_aim_preview_center(Vector2 center_world, int new_tile_z) {
    if (!is_aim_preview) return;
    _place(center_world, new_tile_z, AIM_PREVIEW_Z_OFFSET);
}

void AoEIndicatorVFX::set_aim_valid(bool valid) {
    if (!is_aim_preview || !_material) return;
    _aim_valid = valid;
    _set("aim_valid", valid ? 1.0f : 0.0f);
}

void AoEIndicatorVFX::_process(double delta) {
    if (!_material) {
        _end();
        return;
    }
    if (is_aim_preview) {
        _set("opacity", 1.0f);
        return;
    }
    // A negative or NaN delta adds nothing, so time cannot run backwards here.
    elapsed += delta > 0.0 ? delta : 0.0;
    _apply_timeline(elapsed);
    // A countdown stays for a grace period with its progress held at 1, during which a late sync
    // can still set the clock back.
    const double end = is_cast_countdown ? duration + CAST_EXPIRY_GRACE : duration;
    if (elapsed >= end) _end();
}

}  // namespace game
