#include "engine/render/DrawnQuads.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float triangle_area(const CanvasVertex& a, const CanvasVertex& b, const CanvasVertex& c) {
    return 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

}  // namespace

Rect2 DrawnQuads::covering(const Rect2& box, float area) {
    const float full = box.size.x * box.size.y;
    if (!(full > 0.0f) || area >= full) return box;
    const float scale = std::sqrt(std::max(area, 0.0f) / full);
    const Vector2 size = box.size * scale;
    return {box.position + (box.size - size) * 0.5f, size};
}

void DrawnQuads::append_quads(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices,
                              std::vector<Rect2>& out) {
    const std::size_t triangles = indices.size() / 3;
    for (std::size_t t = 0; t < triangles; t += 2) {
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
        // A box with a hair's more area than its triangles (rounding) is taken as it is.
        const Rect2 box{{x0, y0}, {x1 - x0, y1 - y0}};
        out.push_back(area >= box.size.x * box.size.y * 0.999f ? box : covering(box, area));
    }
}

void DrawnQuads::add_placed(std::shared_ptr<const std::vector<Rect2>> quads, const Transform2D& canvas) {
    if (quads && !quads->empty()) _placed.push_back({std::move(quads), canvas});
}

void DrawnQuads::clear() {
    _streamed.clear();
    _placed.clear();
}

std::vector<Rect2> DrawnQuads::rects() const {
    std::vector<Rect2> all = _streamed;
    for (const Placed& p : _placed) {
        const float scale = std::abs(p.canvas.determinant());
        for (const Rect2& quad : *p.quads)
            all.push_back(covering(p.canvas.xform_rect(quad), quad.size.x * quad.size.y * scale));
    }
    return all;
}

}  // namespace engine
