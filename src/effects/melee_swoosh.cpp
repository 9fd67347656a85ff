/*
 * Draws a path as a ribbon that grows from its first point as reveal goes from 0 to 1. draw cuts
 * the path to its revealed part, widens those points into vertex pairs at three widths and fills
 * them as triangles, widest first so that the narrower ones stay visible on top. No state is kept
 * between calls.
 */
#include "src/effects/melee_swoosh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/CanvasItem.h"
#include "src/effects/effect_kit.h"

namespace game {

using engine::Vector2;

void MeleeSwoosh::draw(engine::CanvasItem& canvas, std::span<const Vector2> path, double reveal, double alpha,
                       float width, const engine::Color& tint) {
    if (path.size() < 2 || reveal <= MIN_REVEAL || alpha <= MIN_ALPHA) return;
    const Points points = visible_path(path, reveal);
    // Two points would both be ends, where the taper is zero, so the ribbon would have no area.
    if (points.size() < 3) return;
    _fill(canvas, ribbon(points, width + OUTLINE_EXTRA_WIDTH), EffectKit::at_alpha(INK, alpha * 0.48));
    _fill(canvas, ribbon(points, width), EffectKit::at_alpha(tint, alpha * 0.9));
    _fill(canvas, ribbon(points, std::max(width * CORE_WIDTH_SHARE, 1.0f)), EffectKit::at_alpha(CORE, alpha * 0.96));
}

MeleeSwoosh::Points MeleeSwoosh::visible_path(std::span<const Vector2> path, double reveal) {
    Points points;
    if (path.size() < 2) return points;
    const std::size_t n = path.size();
    // A fractional index into the path: 19 points at reveal 0.53 give 9.54, so points 0 to 9 are
    // kept and a last one is placed 54% of the way to point 10. This lets the tip glide between
    // points.
    const double end = EffectKit::clamp01(reveal) * static_cast<double>(n - 1);
    const auto whole = static_cast<std::size_t>(std::floor(end));
    points.reserve(whole + 2);
    for (std::size_t i = 0; i <= whole; ++i) _append_distinct(points, path[i].round());
    // At full reveal whole is the last index and there is no next point to blend with.
    if (whole < n - 1)
        _append_distinct(points, path[whole].lerp(path[whole + 1], static_cast<float>(end - static_cast<double>(whole))).round());
    return points;
}

MeleeSwoosh::Points MeleeSwoosh::ribbon(std::span<const Vector2> points, float width) {
    Points vertices;
    const std::size_t n = points.size();
    if (n < 3 || width <= 0.0f) return vertices;
    vertices.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n - 1);
        const Vector2 before = points[i == 0 ? 0 : i - 1];
        const Vector2 after = points[std::min(n - 1, i + 1)];
        const Vector2 along = after - before;
        // A path that goes out and straight back has equal neighbours; the zero tangent then
        // pinches the ribbon to the point instead of dividing by zero.
        const Vector2 tangent = along.length_squared() > 0.0f ? along.normalized() : Vector2{};
        const Vector2 normal{tangent.y, -tangent.x};
        // The sine closes both ends and the lerp makes the leading half heavier. Halfway along, a
        // width of 8 gives 8 * 0.5 * 0.79 = 3.16 pixels to either side. The max keeps a rounding
        // error from giving pow a negative base, which would yield NaN.
        const double taper = std::pow(std::max(std::sin(std::numbers::pi * t), 0.0), 0.72) * EffectKit::lerp(0.58, 1.0, t);
        const Vector2 offset = normal * static_cast<float>(width * 0.5 * taper);
        vertices.push_back((points[i] + offset).round());
        vertices.push_back((points[i] - offset).round());
    }
    return vertices;
}

std::vector<int> MeleeSwoosh::strip_indices(int vertex_count) {
    std::vector<int> indices;
    const int pairs = std::max(vertex_count / 2 - 1, 0);
    indices.reserve(static_cast<std::size_t>(pairs) * 6);
    for (int p = 0; p < pairs; ++p) {
        const int s = 2 * p;
        // Two triangles join a vertex pair to the next: the first pair gives 0, 1, 2 and 1, 3, 2.
        // Six vertices make two such quads, twelve indices.
        indices.insert(indices.end(), {s, s + 1, s + 2, s + 1, s + 3, s + 2});
    }
    return indices;
}

void MeleeSwoosh::_append_distinct(Points& points, Vector2 point) {
    if (points.empty() || points.back() != point) points.push_back(point);
}

void MeleeSwoosh::_fill(engine::CanvasItem& canvas, std::span<const Vector2> vertices, const engine::Color& color) {
    if (vertices.size() < 6) return;
    const std::vector<int> indices = strip_indices(static_cast<int>(vertices.size()));
    const engine::Color colors[] = {color};
    canvas.draw_triangles(vertices, indices, colors);
}

}  // namespace game
