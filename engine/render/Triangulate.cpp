/*
 * Cuts a polygon into triangles by clipping ears. The sign of the area tells the winding, the
 * indices go into a ring of positive order, and each corner that turns positively and holds no
 * other ring point is cut off until three remain. The result indexes the caller's points, not the
 * ring.
 */
#include "engine/render/Triangulate.h"

#include <cmath>

namespace engine {

float polygon_area(std::span<const Vector2> points) {
    double area = 0.0;
    for (std::size_t i = 0, n = points.size(); i < n; ++i) {
        const Vector2 a = points[i], b = points[(i + 1) % n];
        // The square (0,0), (2,0), (2,2), (0,2) sums to 0 + 4 + 4 + 0 = 8, halved to 4; listed
        // backwards it gives -4.
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return static_cast<float>(area * 0.5);
}

namespace {

// Only mixed signs mean outside. A zero counts as neither sign, so a point on an edge is inside
// and blocks the ear.
bool inside_triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    const float d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

}  // namespace

std::vector<std::uint32_t> triangulate_polygon(std::span<const Vector2> points) {
    std::vector<std::uint32_t> out;
    const std::size_t n = points.size();
    if (n < 3) return out;
    for (const Vector2& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return out;
    const float area = polygon_area(points);
    if (!(std::fabs(area) > 1e-9f)) return out;
    // A lone triangle keeps the caller's order, whichever way it winds.
    if (n == 3) return {0, 1, 2};

    // Work on a ring of indices in counter-clockwise (positive) order.
    std::vector<std::uint32_t> ring;
    ring.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Repeated consecutive points add nothing and confuse the ear test.
        const std::uint32_t idx = static_cast<std::uint32_t>(area > 0 ? i : n - 1 - i);
        if (!ring.empty() && points[ring.back()] == points[idx]) continue;
        ring.push_back(idx);
    }
    while (ring.size() > 1 && points[ring.front()] == points[ring.back()]) ring.pop_back();
    out.reserve((ring.size() - 2) * 3);

    // Counts corners refused in a row. Once it reaches the ring's size no corner is an ear, and
    // the loop ends instead of circling forever.
    std::size_t stall = 0;
    std::size_t i = 0;
    while (ring.size() > 3 && stall < ring.size()) {
        const std::size_t m = ring.size();
        const std::uint32_t ia = ring[(i + m - 1) % m], ib = ring[i % m], ic = ring[(i + 1) % m];
        const Vector2 a = points[ia], b = points[ib], c = points[ic];
        const float turn = (b - a).cross(c - b);
        bool ear = turn > 0;
        // After an erase i stays put and so names the next corner; if the last one went, i equals
        // the new size, hence the modulo at each use.
        if (turn == 0) {
            // A straight (or folded) vertex: drop it without a triangle.
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i % m));
            stall = 0;
            continue;
        }
        for (std::size_t k = 0; ear && k < m; ++k) {
            const std::uint32_t ik = ring[k];
            if (ik == ia || ik == ib || ik == ic) continue;
            const Vector2 p = points[ik];
            // A point with a corner's coordinates but another index, as where an outline touches
            // itself, must not block the ear.
            if (p == a || p == b || p == c) continue;
            if (inside_triangle(p, a, b, c)) ear = false;
        }
        if (ear) {
            out.insert(out.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i % m));
            stall = 0;
        } else {
            i = (i + 1) % m;
            ++stall;
        }
    }
    if (ring.size() == 3) {
        const Vector2 a = points[ring[0]], b = points[ring[1]], c = points[ring[2]];
        // The last three points may lie on one line and then add no triangle.
        if ((b - a).cross(c - b) != 0) out.insert(out.end(), {ring[0], ring[1], ring[2]});
    }
    return out;
}

}  // namespace engine
