/*
 * Reduces drawn triangles to rectangles of matching area. Streamed triangles are paired and
 * measured on arrival, while placed quads stay shared with their transform until rects maps them
 * to view pixels. Both routes end in the same shrinking step, and clear empties both lists.
 */
#include "engine/render/DrawnQuads.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {
namespace {

float triangle_area(const CanvasVertex& a, const CanvasVertex& b, const CanvasVertex& c) {
    return 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

float area_of(const Rect2& r) { return r.size.x * r.size.y; }

// `box` itself when its triangles cover it (a hair's less is rounding), else shrunk to `area`.
Rect2 fitted(const Rect2& box, float area) {
    return area >= area_of(box) * 0.999f ? box : DrawnQuads::scaled_to(box, area);
}

}  // namespace

Rect2 DrawnQuads::scaled_to(const Rect2& box, float area) {
    const float full = area_of(box);
    // Written as a negation so that a NaN area also returns here, as an empty box does, before the
    // division.
    if (!(full > 0.0f)) return box;
    // Area grows with the square of the scale, hence the root: a 4x4 box fitted to area 4 gets
    // scale 0.5 and becomes 2x2, moved in by 1 on each side.
    const float scale = std::sqrt(std::max(area, 0.0f) / full);
    const Vector2 size = box.size * scale;
    return {box.position + (box.size - size) * 0.5f, size};
}

void DrawnQuads::append_quads(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices,
                              std::vector<Quad>& out) {
    const std::size_t triangles = indices.size() / 3;
    for (std::size_t t = 0; t < triangles; t += 2) {
        // An odd count leaves 3 corners in the last step, which marks that quad as half.
        const std::size_t corners = std::min<std::size_t>(6, (triangles - t) * 3);
        const CanvasVertex& first = vertices[indices[t * 3]];
        float x0 = first.x, y0 = first.y, x1 = first.x, y1 = first.y;
        for (std::size_t k = 1; k < corners; ++k) {
            const CanvasVertex& v = vertices[indices[t * 3 + k]];
            x0 = std::min(x0, v.x);
            y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x);
            y1 = std::max(y1, v.y);
        }
        float area = 0.0f;
        for (std::size_t k = 0; k < corners; k += 3)
            area += triangle_area(vertices[indices[t * 3 + k]], vertices[indices[t * 3 + k + 1]],
                                  vertices[indices[t * 3 + k + 2]]);
        out.push_back({fitted(Rect2{{x0, y0}, {x1 - x0, y1 - y0}}, area), corners < 6});
    }
}

void DrawnQuads::add_placed(std::shared_ptr<const std::vector<Quad>> quads, const Transform2D& canvas) {
    // Dropping null and empty lists here lets rects dereference each entry unchecked.
    if (quads && !quads->empty()) _placed.push_back({std::move(quads), canvas});
}

void DrawnQuads::clear() {
    _streamed.clear();
    _placed.clear();
}

std::vector<Rect2> DrawnQuads::rects() const {
    std::vector<Rect2> all;
    all.reserve(_streamed.size());
    std::optional<Rect2> half;  // a lone triangle waiting for another
    const auto take = [&](const Rect2& rect, bool lone) {
        if (!lone) {
            all.push_back(rect);
        } else if (!half) {
            half = rect;
        } else {
            // The joined quad keeps the first triangle's centre and shape; a half still unpaired
            // at the end is not returned.
            all.push_back(scaled_to(*half, area_of(*half) + area_of(rect)));
            half.reset();
        }
    };
    for (const Quad& quad : _streamed) take(quad.rect, quad.half);
    for (const Placed& p : _placed) {
        // The determinant is the transform's area factor, negative when it mirrors, hence abs.
        const float scale = std::abs(p.canvas.determinant());
        for (const Quad& quad : *p.quads) {
            take(fitted(p.canvas.xform_rect(quad.rect), area_of(quad.rect) * scale), quad.half);
        }
    }
    return all;
}

}  // namespace engine
