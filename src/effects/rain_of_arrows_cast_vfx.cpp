/*
 * Marks out a strike zone and redraws it from a cast clock that runs on by itself between updates.
 * configure checks and stores the cast; sync_cast_timing then sets duration and elapsed, and can
 * be called again when newer timing arrives. _process adds frame time to elapsed and ends the node
 * once the grace time has passed. _draw_layers turns elapsed into progress and takes shapes and
 * colours from the small helpers, most of them static and usable without a node.
 */
#include "src/effects/rain_of_arrows_cast_vfx.h"

#include <algorithm>
#include <cmath>

#include "src/effects/effect_kit.h"

namespace game {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

bool RainOfArrowsCastVFX::configure(std::int64_t new_source_id, std::int64_t new_cast_id, WireCell new_center_tile,
                                    int new_effect_radius, std::int64_t duration_ms, std::int64_t remaining_ms) {
    if (new_source_id == 0 || new_cast_id <= 0 || new_effect_radius <= 0 || new_effect_radius > MAX_RADIUS ||
        duration_ms <= 0)
        return false;
    // Keeps floor × FLOOR_Z_BAND within 32 bits, and with it the narrowing of z to int on the next
    // line.
    if (new_center_tile.z < INT32_MIN / FLOOR_Z_BAND || new_center_tile.z > INT32_MAX / FLOOR_Z_BAND) return false;
    // Placing comes before the fields are stored, so a refused place leaves the cast's ids unset.
    if (!_place(tile_center(new_center_tile), static_cast<int>(new_center_tile.z), CAST_Z_OFFSET)) return false;
    source_id = new_source_id;
    cast_id = new_cast_id;
    skill_id = std::string(SKILL_ID);
    center_tile = new_center_tile;
    effect_radius = new_effect_radius;
    reduced_motion = read_reduced_motion();
    // Must precede sync_cast_timing, which refuses a node that is not configured yet.
    _finish_configure(effect_name("RainOfArrowsCast", {source_id, cast_id}));
    sync_cast_timing(duration_ms, remaining_ms);  // cannot fail: the duration was checked
    return true;
}

bool RainOfArrowsCastVFX::sync_cast_timing(std::int64_t duration_ms, std::int64_t remaining_ms) {
    if (!is_configured() || duration_ms <= 0) return false;
    const CastClock clock = cast_clock(duration_ms, remaining_ms);
    // The floor keeps the duration that progress is measured against above zero, however short the
    // cast.
    duration = std::max(clock.duration, MIN_PROGRESS_DURATION);
    elapsed = std::max(clock.elapsed, 0.0);
    queue_redraw();
    return true;
}

double RainOfArrowsCastVFX::opacity_at(double t) const {
    if (t <= duration) return 1.0;
    // With a 2 s cast and 1 s of grace, t = 2.5 is halfway through the fade and gives 0.5.
    return 1.0 - EffectKit::_smoothstep(duration, duration + CAST_EXPIRY_GRACE, t);
}

Vector2 RainOfArrowsCastVFX::tile_center(WireCell tile) { return EffectKit::tile_center(tile); }

float RainOfArrowsCastVFX::footprint_extent(int gameplay_radius) {
    // The half tile is the centre tile's own share: radius 2 reaches 2.5 tiles each way, a square
    // of 5 × 5 tiles. A negative radius counts as 0, one tile.
    return (static_cast<float>(std::max(gameplay_radius, 0)) + 0.5f) * TILE_SIZE_PX;
}

RainOfArrowsCastVFX::Square RainOfArrowsCastVFX::footprint_square(int gameplay_radius) {
    return countdown_square(gameplay_radius, 1.0);
}

RainOfArrowsCastVFX::Square RainOfArrowsCastVFX::countdown_square(int gameplay_radius, double cast_progress) {
    const auto e = static_cast<float>(footprint_extent(gameplay_radius) * EffectKit::clamp01(cast_progress));
    // Corners run top left, top right, bottom right, bottom left around the node's origin.
    // _draw_layers relies on this order to find a corner's neighbours and to read the half side
    // from corner 1.
    return {Vector2{-e, -e}, Vector2{e, -e}, Vector2{e, e}, Vector2{-e, e}};
}

Color RainOfArrowsCastVFX::zone_fill_at(double cast_progress) {
    const double p = EffectKit::clamp01(cast_progress);
    return EffectKit::at_alpha(HOSTILE_FILL, EffectKit::lerp(0.16, 0.28, p));
}

Rect2 RainOfArrowsCastVFX::footprint_rect(Vector2 center_world, int gameplay_radius) {
    const float e = footprint_extent(gameplay_radius);
    return {center_world - Vector2{e, e}, {2 * e, 2 * e}};
}

double RainOfArrowsCastVFX::diamond_half_diagonal(double cast_progress) const {
    // The easing does most of the tightening early: at progress 0.5 it gives 0.875, so the
    // half-diagonal is already 5. Reduced motion holds it at 4 from the start.
    const double inset = reduced_motion ? 1.0 : EffectKit::_ease_out_cubic(EffectKit::clamp01(cast_progress));
    return EffectKit::lerp(12.0, 4.0, inset);
}

void RainOfArrowsCastVFX::_process(double delta) {
    if (!is_configured()) {
        _end();
        return;
    }
    // A negative delta counts as 0. Elapsed is not capped at the duration, because opacity_at
    // needs the time past it for the fade.
    elapsed += delta > 0.0 ? delta : 0.0;
    queue_redraw();
    if (elapsed >= duration + CAST_EXPIRY_GRACE) _end();
}

void RainOfArrowsCastVFX::_draw_layers(double a) {
    const float e = footprint_extent(effect_radius);
    const Square zone = footprint_square(effect_radius);
    const double p = progress_at(elapsed);
    const double pulse = reduced_motion ? 1.0 : 0.82 + 0.18 * std::sin(5.4 * elapsed);
    const auto col = [](const Color& c, double alpha) { return EffectKit::at_alpha(c, alpha); };

    draw_colored_polygon(zone, col(zone_fill_at(p), zone_fill_at(p).a * a));
    const Square inner = countdown_square(effect_radius, reduced_motion ? 1.0 : p);
    // At progress 0 the inner square is a single point, so there is no area to fill.
    if (inner[1].x > 0.0f) draw_colored_polygon(inner, col(HOSTILE_FILL, 0.16 * a));
    EffectKit::_draw_layered_polyline(*this, zone, col(INK, 0.58 * a), col(HOSTILE_OUTLINE, 0.96 * a * pulse), 3.0f,
                                      1.5f);
    for (std::size_t k = 0; k < zone.size(); ++k) {
        const Vector2 corner = zone[k];
        // The previous and next corners; + 3 stands for − 1, which would wrap below zero on the
        // unsigned k.
        for (const Vector2 other : {zone[(k + 3) % 4], zone[(k + 1) % 4]}) {
            const Vector2 along = (other - corner).normalized();
            draw_line(corner.round(), (corner + along * BRACKET_LENGTH).round(), col(HOSTILE_OUTLINE, a), 2.0f, false);
        }
    }
    // Ticks on the top and left edges, only those the view can show.
    const Color tick = col(HOSTILE_OUTLINE, 0.58 * a);
    const std::optional<Rect2> view = _local_view_rect();
    const bool top_seen = !view || (view->position.y <= -e + TICK_LENGTH && view->end().y >= -e);
    const bool left_seen = !view || (view->position.x <= -e + TICK_LENGTH && view->end().x >= -e);
    // A side of 2r + 1 tiles has 2r + 2 tile borders, both ends included: radius 2 gives 6 ticks,
    // from −2.5 to +2.5 tiles.
    const int ticks = 2 * effect_radius + 2;
    for (int j = 0; j < ticks; ++j) {
        const float o = -e + TILE_SIZE_PX * static_cast<float>(j);
        if (top_seen && (!view || (o >= view->position.x - 1.0f && o <= view->end().x + 1.0f)))
            draw_line(Vector2{o, -e}.round(), Vector2{o, -e + TICK_LENGTH}.round(), tick, 1.0f, false);
        if (left_seen && (!view || (o >= view->position.y - 1.0f && o <= view->end().y + 1.0f)))
            draw_line(Vector2{-e, o}.round(), Vector2{-e + TICK_LENGTH, o}.round(), tick, 1.0f, false);
    }
    const auto d = static_cast<float>(diamond_half_diagonal(p));
    const Square diamond = {Vector2{0, -d}.round(), Vector2{d, 0}.round(), Vector2{0, d}.round(), Vector2{-d, 0}.round()};
    EffectKit::_draw_layered_polyline(*this, diamond, col(INK, 0.48 * a), col(WARNING_RED, 0.86 * a), 3.0f, 1.0f);
}

}  // namespace game
