/*
 * Supplies the shared curves, outlines and strokes from which effects build their pictures. The
 * easings clamp their input, so a progress value outside 0 to 1 holds at the nearer end. The point
 * builders return open outlines without a repeated first point, and the stroke methods close them
 * when drawing. Layered strokes rely on draw order, the wide or dark one first and the core over
 * it. No state is kept, so each result depends on the arguments alone.
 */
#include "src/effects/effect_kit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "engine/render/CanvasItem.h"

namespace game {

using engine::Vector2;

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

// Angle 0 lies to the right of the centre; with y pointing down, growing angles turn clockwise on
// screen.
Vector2 on_circle(Vector2 center, float radius, double angle) {
    return center + Vector2{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))} * radius;
}

}  // namespace

double EffectKit::clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

double EffectKit::_smoothstep(double edge_start, double edge_end, double value) {
    // Nearly equal edges would divide by almost nothing, so the ramp becomes a hard step at
    // edge_end.
    if (std::abs(edge_end - edge_start) <= SMOOTHSTEP_EDGE_TOLERANCE) return value >= edge_end ? 1.0 : 0.0;
    // Reversed edges give a falling ramp: from 1 to 0, a value of 0.25 maps to 0.75 and eases to
    // about 0.84.
    return _smoothstep((value - edge_start) / (edge_end - edge_start));
}

double EffectKit::_smoothstep(double value) {
    const double n = clamp01(value);
    return n * n * (3.0 - 2.0 * n);
}

// Fast at first, then slowing: an input of 0.5 already gives 0.875.
double EffectKit::_ease_out_cubic(double value) { return 1.0 - std::pow(1.0 - clamp01(value), 3.0); }

// The fifth power rises more steeply than the cubic: 0.5 gives about 0.97.
double EffectKit::_ease_out_quint(double value) { return 1.0 - std::pow(1.0 - clamp01(value), 5.0); }

double EffectKit::_ease_out_back(double value) {
    constexpr double c = 1.70158;
    // Shifting the input to -1..0 makes both ends exact: -1 gives 1 - 2.70158 + 1.70158 = 0, and 0
    // gives 1. Halfway the result is about 1.09, so callers must accept values above 1.
    const double s = clamp01(value) - 1.0;
    return 1.0 + (c + 1.0) * s * s * s + c * s * s;
}

EffectKit::Points EffectKit::round_px(Points points) {
    for (Vector2& p : points) p = p.round();
    return points;
}

// The half tile moves from the tile's corner to its middle: tile (2, 1) gives (80, 48).
Vector2 EffectKit::tile_center(WireCell tile) {
    return {static_cast<float>(tile.x) * TILE_SIZE_PX + TILE_SIZE_PX / 2.0f,
            static_cast<float>(tile.y) * TILE_SIZE_PX + TILE_SIZE_PX / 2.0f};
}

EffectKit::Points EffectKit::_circle(Vector2 center, float radius, int segments) {
    return _regular_polygon(center, radius, segments);
}

EffectKit::Points EffectKit::_regular_polygon(Vector2 center, float radius, int sides, float phase, bool rounded) {
    Points points;
    if (sides <= 0) return points;
    points.reserve(static_cast<std::size_t>(sides));
    for (int k = 0; k < sides; ++k) {
        const Vector2 p = on_circle(center, radius, phase + k * TAU / sides);
        points.push_back(rounded ? p.round() : p);
    }
    return points;
}

EffectKit::Points EffectKit::_rosette(Vector2 center, float base_radius, float amplitude, int lobes, int segments,
                                      float phase) {
    Points points;
    if (segments <= 0) return points;
    points.reserve(static_cast<std::size_t>(segments));
    for (int k = 0; k < segments; ++k) {
        const double a = k * TAU / segments;
        // Base 10 with amplitude 2 swings between 12 at the lobe tips and 8 in the dips. The phase
        // joins only afterwards, so turning the figure leaves its shape unchanged.
        const double r = base_radius + amplitude * std::cos(lobes * a);
        points.push_back(on_circle(center, static_cast<float>(r), a + phase));
    }
    return points;
}

// The extent is half the side: 8 gives a square 16 px wide.
EffectKit::Points EffectKit::_square(Vector2 center, float e, bool rounded) {
    Points points{center + Vector2{-e, -e}, center + Vector2{e, -e}, center + Vector2{e, e}, center + Vector2{-e, e}};
    return rounded ? round_px(std::move(points)) : points;
}

EffectKit::Points EffectKit::_arc_points(Vector2 center, float radius, float start, float end, int count) {
    Points points;
    if (count <= 0) return points;
    points.reserve(static_cast<std::size_t>(count));
    // A single point has no interval to divide, and the formula below would compute 0 / 0, so it
    // sits at the start angle.
    if (count == 1) {
        points.push_back(on_circle(center, radius, start));
        return points;
    }
    for (int i = 0; i < count; ++i)
        points.push_back(on_circle(center, radius, start + (static_cast<double>(end) - start) * i / (count - 1)));
    return points;
}

EffectKit::Points EffectKit::partial_points(std::span<const Vector2> points, double fraction) {
    Points out;
    if (points.size() < 2) return out;
    // Progress counts intervals, not length, so long segments are traversed faster. Five points at
    // 0.6 give 2.4: points 0 to 2 are copied, then one is added 0.4 of the way to point 3.
    const double end = clamp01(fraction) * static_cast<double>(points.size() - 1);
    const auto whole = static_cast<std::size_t>(std::floor(end));
    out.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(whole) + 1);
    // At fraction 1 the last point is already copied and whole + 1 would be past the end; on an
    // exact index the extra point would be a duplicate.
    if (whole < points.size() - 1 && end > static_cast<double>(whole))
        out.push_back(points[whole].lerp(points[whole + 1], static_cast<float>(end - static_cast<double>(whole))));
    return out;
}

EffectKit::Points EffectKit::upright_diamond(Vector2 center, float radius, bool rounded) {
    // An eighth of a turn puts the corners on the diagonals; radius 10 around the origin gives
    // coordinates of about 7.07, or 7 when rounded.
    return _regular_polygon(center, radius, 4, static_cast<float>(std::numbers::pi / 4.0), rounded);
}

EffectKit::Points EffectKit::corner_diamond(Vector2 center, float r, bool rounded) {
    Points points{center + Vector2{0, -r}, center + Vector2{r, 0}, center + Vector2{0, r}, center + Vector2{-r, 0}};
    return rounded ? round_px(std::move(points)) : points;
}

void EffectKit::_draw_diamond(engine::CanvasItem& canvas, std::span<const Vector2> corners, const engine::Color& color,
                              DiamondFill fill, bool antialiased) {
    // Fewer than three corners enclose no area, so neither style draws; the antialiasing flag
    // affects just the outline.
    if (corners.size() < 3) return;
    if (fill == DiamondFill::FILLED)
        canvas.draw_colored_polygon(corners, color);
    else
        _draw_closed_polyline(canvas, corners, color, 1.0f, antialiased);
}

void EffectKit::_draw_closed_polyline(engine::CanvasItem& canvas, std::span<const Vector2> points,
                                      const engine::Color& color, float width, bool antialiased) {
    if (points.size() < 2) return;
    // The points are a borrowed view, so the closing point goes onto a copy.
    Points closed(points.begin(), points.end());
    closed.push_back(points.front());
    canvas.draw_polyline(closed, color, width, antialiased);
}

void EffectKit::_draw_layered_polyline(engine::CanvasItem& canvas, std::span<const Vector2> points,
                                       const engine::Color& shadow, const engine::Color& core, float shadow_width,
                                       float core_width, bool closed) {
    if (points.size() < 2) return;
    if (closed) {
        // The shadow shows only where it is wider than the core drawn over it.
        _draw_closed_polyline(canvas, points, shadow, shadow_width, false);
        _draw_closed_polyline(canvas, points, core, core_width, false);
    } else {
        canvas.draw_polyline(points, shadow, shadow_width, false);
        canvas.draw_polyline(points, core, core_width, false);
    }
}

void EffectKit::_draw_segmented_ring(engine::CanvasItem& canvas, Vector2 center, float radius, int n, float phase,
                                     const engine::Color& color, float alpha, float width, float gap,
                                     SegmentedRing style) {
    if (n <= 0 || (style.skip_nonpositive_radius && radius <= 0.0f)) return;
    // Each arc gives up half the gap at both ends: with n = 4 and a gap of 0.2, a span of about
    // 1.571 leaves an arc of 1.371. The gap must stay below the span, or the end falls before the
    // start.
    const double span = TAU / n;
    const engine::Color stroke = at_alpha(color, alpha);
    for (int k = 0; k < n; ++k) {
        const double start = phase + k * span + gap / 2.0;
        const double end = phase + (k + 1) * span - gap / 2.0;
        // At least two points are requested, since one point makes no line.
        const Points arc = _arc_points(center, radius, static_cast<float>(start), static_cast<float>(end),
                                       std::max(style.points_per_arc, 2));
        canvas.draw_polyline(arc, stroke, width, style.antialiased);
    }
}

void EffectKit::_draw_chord_ring(engine::CanvasItem& canvas, Vector2 center, float radius, const engine::Color& color,
                                 int segments, float width) {
    constexpr double GAP = 0.2;
    const int n = std::max(segments, 3);
    const double span = TAU / n;
    for (int k = 0; k < n; ++k) {
        // Rounding the ends to whole pixels can make chords differ slightly in length on small
        // rings.
        const Vector2 from = on_circle(center, radius, k * span + GAP / 2.0).round();
        const Vector2 to = on_circle(center, radius, (k + 1) * span - GAP / 2.0).round();
        canvas.draw_line(from, to, color, width, false);
    }
}

void EffectKit::_draw_glow_ring(engine::CanvasItem& canvas, Vector2 center, float radius, const engine::Color& color,
                                float alpha, float core_width, float glow_width, GlowRing style) {
    if (style.skip_nonpositive_radius && radius <= 0.0f) return;
    const Points ring = _circle(center, radius, style.segments);
    // With the default factor an alpha of 1 leaves the glow at 0.13; it goes first so the core
    // stays on top.
    _draw_closed_polyline(canvas, ring, at_alpha(color, alpha * style.glow_factor), glow_width, true);
    _draw_closed_polyline(canvas, ring, at_alpha(color, alpha), core_width, true);
}

std::string EffectKit::trimmed(std::string_view text) {
    // The cast matters because isspace is undefined for negative char values, which bytes above
    // 127 can be.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Replaces the colour's own alpha instead of multiplying it, and does not clamp the new one.
engine::Color EffectKit::at_alpha(const engine::Color& color, double alpha) {
    return {color.r, color.g, color.b, static_cast<float>(alpha)};
}

}  // namespace game
