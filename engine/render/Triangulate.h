#pragma once
// Triangulation of simple polygons (convex or concave) by ear clipping.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

// Indices (three per triangle) into `points`. Degenerate input (fewer than three
// distinct points, no area, non-finite coordinates) gives no triangles; a
// self-intersecting outline gives the triangles found before clipping stalls.
[[nodiscard]] std::vector<std::uint32_t> triangulate_polygon(std::span<const Vector2> points);

// Signed area (positive when the points turn clockwise on a y-down screen).
[[nodiscard]] float polygon_area(std::span<const Vector2> points);

}  // namespace engine
