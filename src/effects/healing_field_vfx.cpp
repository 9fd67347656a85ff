/*
 * Runs and draws one field through its two phases. configure resets the state from a record and
 * places the node; while IDLE, _process ages it and asks for redraws at a capped rate, and
 * apply_snapshot may move it or change its owner. activate switches to ACTIVATING, after which
 * snapshots are refused, phase_elapsed drives the burst and _process ends the node once
 * activation_lifetime has passed. _draw turns the current phase into a Look for _draw_field and
 * lays the burst on top.
 */
#include "src/effects/healing_field_vfx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "src/effects/effect_anchoring.h"
#include "src/effects/effect_kit.h"

namespace game {

using engine::Color;
using engine::Vector2;
namespace val = engine::val;

namespace {

constexpr double PI = std::numbers::pi;
// Floors beyond this are clamped before the draw order is computed, so z never overflows.
constexpr std::int64_t FLOOR_LIMIT = 1 << 20;

Color faded(const Color& c, double alpha) { return EffectKit::at_alpha(c, std::clamp(alpha, 0.0, 1.0)); }

// The twelve corners run in order round the outline, as a polygon fill needs. arm is the distance
// from the centre to a tip, half is half the thickness of a bar.
std::array<Vector2, 12> plus_polygon(Vector2 c, float arm, float half) {
    const float a = arm, w = half;
    return {c + Vector2{-w, -a}, c + Vector2{w, -a}, c + Vector2{w, -w}, c + Vector2{a, -w},
            c + Vector2{a, w},   c + Vector2{w, w},  c + Vector2{w, a},  c + Vector2{-w, a},
            c + Vector2{-w, w},  c + Vector2{-a, w}, c + Vector2{-a, -w}, c + Vector2{-w, -w}};
}

}  // namespace

bool HealingFieldVFX::read_tile(const engine::Value& snapshot, WireCell& out) {
    const engine::Value& tile = val::get(snapshot, "tile");
    if (!tile.is_object()) return false;
    std::array<std::int64_t, 3> xyz{};
    constexpr std::array<const char*, 3> KEYS = {"x", "y", "z"};
    for (std::size_t i = 0; i < KEYS.size(); ++i) {
        const engine::Value& v = val::get(tile, KEYS[i]);
        if (!v.is_number_integer()) return false;
        xyz[i] = v.get<std::int64_t>();
    }
    // Written only after all three numbers have been read, so a refused tile leaves out as it was.
    out = {xyz[0], xyz[1], xyz[2]};
    return true;
}

bool HealingFieldVFX::configure(const engine::Value& snapshot) {
    if (!snapshot.is_object()) return false;
    const std::int64_t id = val::get_int(snapshot, "id");
    const std::int64_t owner = val::get_int(snapshot, "owner_id");
    // The default of -1 makes a missing time fail the same check as a negative one.
    const std::int64_t remaining = val::get_int(snapshot, "remaining_ms", -1);
    WireCell cell;
    // Everything is checked before the first member is written, so a refused record changes
    // nothing.
    if (id == 0 || owner == 0 || remaining < 0 || !read_tile(snapshot, cell)) return false;
    field_id = id;
    owner_id = owner;
    remaining_ms = remaining;
    source_id = owner;
    phase = Phase::IDLE;
    age = 0.0;
    phase_elapsed = 0.0;
    activation_target_id = 0;
    _redraw_accumulator = 0.0;
    // Must be read before duration is set, since activation_lifetime chooses between 0.38 and 0.22
    // seconds by it.
    reduced_motion = read_reduced_motion();
    duration = activation_lifetime();
    _place_on(cell);
    _finish_configure(effect_name("HealingField", {field_id}));
    ++_redraws;
    return true;
}

void HealingFieldVFX::_place_on(WireCell cell) {
    tile = cell;
    center_tile = cell;
    // The clamp is done on the 64-bit value, before it is narrowed to int. tile and center_tile
    // keep the floor as it was sent.
    const int floor = static_cast<int>(std::clamp(cell.z, -FLOOR_LIMIT, FLOOR_LIMIT));
    _place(tile_center(cell), floor, FIELD_Z_OFFSET);
}

bool HealingFieldVFX::apply_snapshot(const engine::Value& snapshot) {
    if (phase != Phase::IDLE || !snapshot.is_object() || val::get_int(snapshot, "id") != field_id) return false;
    WireCell cell;
    if (!read_tile(snapshot, cell)) return false;
    // An owner left out of the record keeps the current one; an explicit 0 is refused.
    const std::int64_t owner = val::get_int(snapshot, "owner_id", owner_id);
    if (owner == 0) return false;
    owner_id = owner;
    source_id = owner;
    // Unlike configure, a negative time is not refused here but stored as 0.
    remaining_ms = std::max<std::int64_t>(val::get_int(snapshot, "remaining_ms", remaining_ms), 0);
    _place_on(cell);
    return true;
}

bool HealingFieldVFX::activate(std::int64_t target) {
    if (phase == Phase::ACTIVATING) return false;
    phase = Phase::ACTIVATING;
    phase_elapsed = 0.0;
    activation_target_id = target;
    target_id = target;
    // age goes on growing during the burst, so the ring's angle is stored to stop it turning. A
    // field activated at age 2 stays at 0.84 radians.
    _frozen_rotation = idle_rotation_at(age);
    _request_redraw();
    return true;
}

Vector2 HealingFieldVFX::tile_center(WireCell cell) {
    // Half a tile is added because a cell's coordinates name its corner, not its middle.
    return {static_cast<float>(cell.x) * TILE_SIZE_PX + TILE_SIZE_PX / 2,
            static_cast<float>(cell.y) * TILE_SIZE_PX + TILE_SIZE_PX / 2};
}

// The half side of 26 covers the burst ring at its largest: radius 23 plus half of its 5 wide
// stroke reaches 25.5.
engine::Rect2 HealingFieldVFX::visual_bounds(Vector2 center_world) {
    return {center_world - Vector2{BOUNDS_HALF_SIDE, BOUNDS_HALF_SIDE}, {2 * BOUNDS_HALF_SIDE, 2 * BOUNDS_HALF_SIDE}};
}

engine::Value HealingFieldVFX::preset() {
    const auto hex = [](const Color& c) { return c.to_html(false); };
    return {{"tile_size_px", TILE_SIZE_PX},
            {"field_radius", FIELD_RADIUS},
            {"burst_radius", BURST_RADIUS},
            {"spawn_fade_duration", SPAWN_FADE_DURATION},
            {"activation_duration", ACTIVATION_DURATION},
            {"reduced_activation_duration", REDUCED_ACTIVATION_DURATION},
            {"field_green", hex(FIELD_GREEN)},
            {"mint", hex(MINT)},
            {"plus_core", hex(PLUS_CORE)}};
}

double HealingFieldVFX::activation_lifetime() const {
    return reduced_motion ? REDUCED_ACTIVATION_DURATION : ACTIVATION_DURATION;
}
double HealingFieldVFX::idle_pulse_at(double t) const {
    // The pulse swings between 0.8 and 1.0, 1.2 times a second; reduced motion holds a steady
    // value inside that range.
    return reduced_motion ? 0.92 : 0.9 + 0.1 * std::sin(std::max(t, 0.0) * 2 * PI * 1.2);
}
double HealingFieldVFX::idle_rotation_at(double t) const { return reduced_motion ? 0.0 : std::max(t, 0.0) * 0.42; }
double HealingFieldVFX::activation_progress_at(double t) const {
    return std::clamp(t / activation_lifetime(), 0.0, 1.0);
}
double HealingFieldVFX::activation_ring_radius_at(double t) const {
    if (reduced_motion) return FIELD_RADIUS + 1.0;
    // The radius stays at 10 for the first tenth of the burst, then eases out to BURST_RADIUS.
    return EffectKit::lerp(10.0, BURST_RADIUS,
                           EffectKit::_ease_out_cubic(EffectKit::_smoothstep(0.1, 1.0, activation_progress_at(t))));
}
double HealingFieldVFX::activation_plus_scale_at(double t) const {
    // Half a sine wave: the plus swells to 1.18 at the middle of the burst and is back at 1.0 at
    // its end.
    return reduced_motion ? 1.0 : 1.0 + 0.18 * std::sin(activation_progress_at(t) * PI);
}
Vector2 HealingFieldVFX::activation_plus_offset_at(double t) const {
    if (reduced_motion) return {};
    return {0.0f, static_cast<float>(-4.0 * EffectKit::_ease_out_cubic(activation_progress_at(t)))};
}

void HealingFieldVFX::_request_redraw() {
    ++_redraws;
    queue_redraw();
}

void HealingFieldVFX::_process(double delta) {
    if (!is_configured()) return;
    const double d = delta > 0.0 ? delta : 0.0;  // NaN and negative deltas count as 0
    age += d;
    if (phase == Phase::ACTIVATING) {
        phase_elapsed += d;
        // elapsed is capped at duration, while phase_elapsed runs on and decides the end below.
        elapsed = std::min(phase_elapsed, duration);
        _request_redraw();
        if (phase_elapsed >= activation_lifetime()) _end();
        return;
    }
    _redraw_accumulator += d;
    if (_redraw_accumulator >= IDLE_REDRAW_STEP) {
        // Whole steps are dropped and the remainder kept, so a long frame asks for one redraw, not
        // several. With a step of 1/30, an accumulated 0.08 seconds leaves about 0.013.
        _redraw_accumulator = std::fmod(_redraw_accumulator, IDLE_REDRAW_STEP);
        // A field nobody sees is not redrawn: with hundreds lying about, only those on screen cost.
        const auto* host = dynamic_cast<const engine::Node2D*>(get_parent());
        // Without a Node2D parent visibility can't be tested, so the redraw is asked for anyway.
        // The accumulator runs off screen too, so a field coming back into view is noticed at the
        // next step.
        if (!host || EffectAnchoring::world_bounds_visible(*host, visual_bounds(get_position()))) _request_redraw();
    }
}

void HealingFieldVFX::_draw() {
    if (!is_configured() || field_id == 0) return;
    if (phase == Phase::IDLE) {
        // The spawn fade drives both the field's and the plus's alpha, so they appear together.
        const double s = EffectKit::_ease_out_cubic(std::clamp(age / SPAWN_FADE_DURATION, 0.0, 1.0));
        _draw_field({s, idle_pulse_at(age), idle_rotation_at(age), 1.0, {}, 0.0, s});
        return;
    }
    const double p = activation_progress_at(phase_elapsed);
    // The three curves overlap on purpose of timing: the flash is gone at 42% of the burst, the
    // field starts to fade at 45% and the plus at 58%. The plus is thus the last of these to
    // vanish, at the very end.
    const double field_alpha = 1.0 - EffectKit::_smoothstep(0.45, 0.94, p);
    const double plus_alpha = 1.0 - EffectKit::_smoothstep(0.58, 1.0, p);
    const double flash = 1.0 - EffectKit::_smoothstep(0.06, 0.42, p);
    _draw_field({field_alpha, 1.0 + 0.34 * flash, _frozen_rotation, activation_plus_scale_at(phase_elapsed),
                 activation_plus_offset_at(phase_elapsed), flash, plus_alpha});
    _draw_burst();
}

void HealingFieldVFX::_draw_field(const Look& k) {
    if (k.alpha <= 0.0 && k.plus_alpha <= 0.0) return;
    const double a = k.alpha, e = k.energy, q = k.plus_alpha;
    const auto psi = static_cast<float>(k.rotation);
    draw_circle({}, FIELD_RADIUS, faded(PAD, 0.34 * a), true, -1.0f, true);
    draw_circle({}, 12.5f, faded(FIELD_GREEN, 0.14 * a * e), true, -1.0f, true);
    for (int i = 0; i < 4; ++i) {
        // Each arc covers 0.98 radians of its quarter turn of about 1.57, which leaves a gap of
        // about 0.59 before the next.
        const float start = psi + static_cast<float>(i * PI / 2 + 0.16);
        const EffectKit::Points arc = EffectKit::_arc_points({}, FIELD_RADIUS, start, start + 0.98f, 10);
        draw_polyline(arc, faded(FIELD_GREEN, 0.14 * a * e), 4.0f, true);
        draw_polyline(arc, faded(MINT, 0.86 * a * e), 1.15f, true);
    }
    EffectKit::_draw_closed_polyline(*this, EffectKit::_circle({}, 9.5f, 36), faded(MINT, 0.34 * a * e), 1.0f, true);
    for (int i = 0; i < 4; ++i) {
        const double theta = psi + PI / 4 + i * PI / 2;
        const Vector2 c = Vector2{static_cast<float>(std::cos(theta)), static_cast<float>(std::sin(theta))} * 11.6f;
        EffectKit::_draw_diamond(*this, EffectKit::corner_diamond(c, 1.25f), faded(PALE_MINT, 0.74 * a * e),
                                 EffectKit::DiamondFill::FILLED, false);
    }
    const auto s = static_cast<float>(k.plus_scale);
    const Vector2 o = k.plus_offset;
    // Three pluses are stacked from large to small: a soft glow, a dark backing and the bright
    // core. Their order matters, as each later one covers the middle of the one before.
    draw_colored_polygon(plus_polygon(o, 9.5f * s, 3.25f * s), faded(MINT, (0.16 + 0.12 * k.flash) * q));
    draw_colored_polygon(plus_polygon(o, 8.7f * s, 2.8f * s), faded(PAD, 0.9 * q));
    const auto core = plus_polygon(o, 7.4f * s, 1.9f * s);
    draw_colored_polygon(core, faded(PLUS_CORE.lerp(Color{1, 1, 1, 1}, static_cast<float>(k.flash)), 0.96 * q));
    EffectKit::_draw_closed_polyline(*this, core, faded(PALE_MINT, 0.92 * q), 0.85f, true);
}

void HealingFieldVFX::_draw_burst() {
    const double p = activation_progress_at(phase_elapsed);
    const double rho = EffectKit::_smoothstep(0.1, 1.0, p);
    // The same curve as in _draw; change both together, or the burst's flash and the plus's
    // whitening drift apart.
    const double flash = 1.0 - EffectKit::_smoothstep(0.06, 0.42, p);
    const auto radius = static_cast<float>(activation_ring_radius_at(phase_elapsed));
    const double beta = (1.0 - rho) * (0.75 + 0.25 * flash);
    const EffectKit::Points ring = EffectKit::_circle({}, radius, 48);
    EffectKit::_draw_closed_polyline(*this, ring, faded(FIELD_GREEN, 0.18 * beta), 5.0f, true);
    EffectKit::_draw_closed_polyline(*this, ring, faded(PALE_MINT, 0.96 * beta), 1.25f, true);
    // The sparks travel from 7 to 20 as the ring grows; with reduced motion they stay at 12.5 and
    // only fade.
    const double distance = reduced_motion ? FIELD_RADIUS - 1.0 : EffectKit::lerp(7.0, 20.0, EffectKit::_ease_out_cubic(rho));
    const Color spark = faded(PALE_MINT, (1.0 - rho) * (0.65 + 0.35 * flash));
    for (int i = 0; i < 6; ++i) {
        const double theta = 0.18 + i * 2 * PI / 6;
        const Vector2 c = Vector2{static_cast<float>(std::cos(theta)), static_cast<float>(std::sin(theta))} *
                          static_cast<float>(distance);
        draw_line(c - Vector2{1.6f, 0}, c + Vector2{1.6f, 0}, spark, 1.0f, true);
        draw_line(c - Vector2{0, 1.6f}, c + Vector2{0, 1.6f}, spark, 1.0f, true);
    }
    // The central glow widens from 7 to 11 while it fades, and is skipped once the flash reaches
    // 0.
    if (flash > 0.0)
        draw_circle({}, static_cast<float>(EffectKit::lerp(7.0, 11.0, 1.0 - flash)), faded(PLUS_CORE, 0.12 * flash),
                    true, -1.0f, true);
}

}  // namespace game
