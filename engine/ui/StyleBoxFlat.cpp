/*
 * Paints a flat box either as plain rectangles or as one triangle mesh. draw() expands the
 * rectangle, lays the shadow down first and then picks a path: square, unskewed, hard-edged boxes
 * without a blended border become at most five rectangles, while others get a fill fan, a border
 * band and a soft edge band gathered in shared point, colour and index lists. The bands join two
 * outlines point by point, so the outlines built for one box must use the same corner detail.
 */
#include "engine/ui/StyleBoxFlat.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/CanvasItem.h"

namespace engine {
namespace {

// Outline of a rounded rectangle, clockwise from the top-left corner's start.
std::vector<Vector2> rounded_outline(const Rect2& r, const std::array<float, 4>& radius, int detail) {
    std::vector<Vector2> pts;
    // A corner adds detail + 1 points whether round or square, so outlines of equal detail match
    // index by index, as add_band needs. Detail 8 gives 36 points.
    pts.reserve(static_cast<std::size_t>(4 * (detail + 1)));
    const Vector2 centres[4] = {
        {r.position.x + radius[0], r.position.y + radius[0]},
        {r.end().x - radius[1], r.position.y + radius[1]},
        {r.end().x - radius[2], r.end().y - radius[2]},
        {r.position.x + radius[3], r.end().y - radius[3]},
    };
    const float pi = std::numbers::pi_v<float>;
    for (int c = 0; c < 4; ++c) {
        // With y pointing down, angle pi points left, so corner 0 sweeps from its left side to its
        // top and the next corner starts a quarter turn on.
        const float start = pi + c * pi * 0.5f;
        if (radius[c] <= 0.0f) {
            const Vector2 corner[4] = {r.position, {r.end().x, r.position.y}, r.end(), {r.position.x, r.end().y}};
            // Repeating the one point keeps the count, so a round outer corner can still be joined
            // to a square inner one.
            for (int i = 0; i <= detail; ++i) pts.push_back(corner[c]);
            continue;
        }
        for (int i = 0; i <= detail; ++i) {
            // The division needs a detail of at least 1: set_corner_detail clamps to 1..20, and
            // boxes without rounding pass 1.
            const float a = start + (pi * 0.5f) * static_cast<float>(i) / static_cast<float>(detail);
            pts.push_back(centres[c] + Vector2{std::cos(a), std::sin(a)} * radius[c]);
        }
    }
    return pts;
}

// Triangles of the band between two outlines with the same number of points.
void add_band(std::vector<Vector2>& points, std::vector<Color>& colors, std::vector<int>& indices,
              const std::vector<Vector2>& outer, const Color& outer_color, const std::vector<Vector2>& inner,
              const Color& inner_color) {
    // Indices start after the points already stored, which lets several shapes share one list.
    const int base = static_cast<int>(points.size());
    const int n = static_cast<int>(outer.size());
    for (int i = 0; i < n; ++i) {
        points.push_back(outer[i]);
        colors.push_back(outer_color);
        points.push_back(inner[i]);
        colors.push_back(inner_color);
    }
    for (int i = 0; i < n; ++i) {
        // The modulo closes the ring by pairing the last point with the first.
        const int j = (i + 1) % n;
        const int o0 = base + 2 * i, i0 = o0 + 1, o1 = base + 2 * j, i1 = o1 + 1;
        indices.insert(indices.end(), {o0, o1, i1, o0, i1, i0});
    }
}

// Fans out from the first outline point, which works because the outline is convex. n points give
// n - 2 triangles; repeated corner points only add empty ones.
void add_fan(std::vector<Vector2>& points, std::vector<Color>& colors, std::vector<int>& indices,
             const std::vector<Vector2>& outline, const Color& color) {
    const int base = static_cast<int>(points.size());
    const int n = static_cast<int>(outline.size());
    for (const Vector2& p : outline) {
        points.push_back(p);
        colors.push_back(color);
    }
    for (int i = 1; i + 1 < n; ++i) indices.insert(indices.end(), {base, base + i, base + i + 1});
}

// Growing a rounded corner's radius along with the rectangle keeps its centre in place, so the gap
// stays even: radius 6 grown by 1 becomes 7. Square corners stay square.
std::vector<Vector2> offset_outline(const Rect2& r, const std::array<float, 4>& radius, int detail, float grow) {
    std::array<float, 4> rr{};
    for (int i = 0; i < 4; ++i) rr[i] = radius[i] > 0.0f ? std::max(0.0f, radius[i] + grow) : 0.0f;
    return rounded_outline(r.grow(grow), rr, detail);
}

}  // namespace

bool StyleBoxFlat::_is_plain() const {
    for (int r : _radius)
        if (r > 0) return false;
    return !_anti_aliased && _skew == Vector2{} && !_border_blend;
}

void StyleBoxFlat::draw(CanvasItem& item, const Rect2& rect_in) const {
    const Rect2 rect{rect_in.position - Vector2{_expand[SIDE_LEFT], _expand[SIDE_TOP]},
                     rect_in.size + Vector2{_expand[SIDE_LEFT] + _expand[SIDE_RIGHT],
                                            _expand[SIDE_TOP] + _expand[SIDE_BOTTOM]}};
    // Negative expand margins can shrink the box to nothing, and then the shadow is skipped too.
    if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
    if (_shadow_size > 0 && _shadow_color.a > 0.0f) {
        // A hard shadow, with soft steps outward when anti-aliased.
        const Rect2 shadow{rect.position + _shadow_offset, rect.size};
        if (_anti_aliased) {
            // Largest and faintest first; the smaller steps paint over it, so the shadow builds up
            // towards the box. With size 4 and alpha 0.6 the steps go from 0.6 * 0.2 * 0.35 =
            // 0.042 up to 0.168.
            for (int i = _shadow_size; i >= 1; --i) {
                const float fade = 1.0f - static_cast<float>(i) / static_cast<float>(_shadow_size + 1);
                item.draw_rect(shadow.grow(static_cast<float>(i)), _shadow_color.with_alpha(_shadow_color.a * fade * 0.35f));
            }
        } else {
            item.draw_rect(shadow.grow(static_cast<float>(_shadow_size)), _shadow_color);
        }
    }
    if (_is_plain())
        _draw_plain(item, rect);
    else
        _draw_shaped(item, rect);
}

void StyleBoxFlat::_draw_plain(CanvasItem& item, const Rect2& rect) const {
    const float l = std::min<float>(static_cast<float>(_border[SIDE_LEFT]), rect.size.x);
    // The left border takes its width first and the right gets what remains, so the two never
    // overlap: 8 and 6 in a 10 pixel box become 8 and 2. Top and bottom share the height the same
    // way.
    const float r = std::min<float>(static_cast<float>(_border[SIDE_RIGHT]), rect.size.x - l);
    const float t = std::min<float>(static_cast<float>(_border[SIDE_TOP]), rect.size.y);
    const float b = std::min<float>(static_cast<float>(_border[SIDE_BOTTOM]), rect.size.y - t);
    const Rect2 inner{rect.position + Vector2{l, t}, rect.size - Vector2{l + r, t + b}};
    if (_draw_center && _bg.a > 0.0f && inner.has_area()) item.draw_rect(inner, _bg);
    if (_border_color.a <= 0.0f) return;
    // Left and right run the full height; top and bottom fill between them, so
    // translucent borders never overlap.
    if (l > 0) item.draw_rect({rect.position, {l, rect.size.y}}, _border_color);
    if (r > 0) item.draw_rect({{rect.end().x - r, rect.position.y}, {r, rect.size.y}}, _border_color);
    // With no inner width the side borders already cover the whole box.
    if (t > 0 && inner.size.x > 0) item.draw_rect({{inner.position.x, rect.position.y}, {inner.size.x, t}}, _border_color);
    if (b > 0 && inner.size.x > 0)
        item.draw_rect({{inner.position.x, rect.end().y - b}, {inner.size.x, b}}, _border_color);
}

void StyleBoxFlat::_draw_shaped(CanvasItem& item, const Rect2& rect) const {
    const float half = std::min(rect.size.x, rect.size.y) * 0.5f;
    std::array<float, 4> radius{};
    // Capping at half the shorter side keeps neighbouring arcs from crossing.
    for (int i = 0; i < 4; ++i) radius[i] = std::min(static_cast<float>(_radius[i]), half);
    const int detail = *std::max_element(_radius.begin(), _radius.end()) > 0 ? _corner_detail : 1;
    const std::vector<Vector2> outer = rounded_outline(rect, radius, detail);

    const float bl = static_cast<float>(_border[SIDE_LEFT]), bt = static_cast<float>(_border[SIDE_TOP]);
    const float br = static_cast<float>(_border[SIDE_RIGHT]), bb = static_cast<float>(_border[SIDE_BOTTOM]);
    const Rect2 inner_rect{rect.position + Vector2{bl, bt},
                           {std::max(0.0f, rect.size.x - bl - br), std::max(0.0f, rect.size.y - bt - bb)}};
    std::array<float, 4> inner_radius{};
    const float border_max = std::max({bl, bt, br, bb});
    // Subtracting the widest border keeps the inner arcs within the inner rectangle: in a 40 x 20
    // box with radius 10 and border 3, the inner box is 34 x 14 and its radius 7.
    for (int i = 0; i < 4; ++i) inner_radius[i] = std::max(0.0f, radius[i] - border_max);
    const std::vector<Vector2> inner = rounded_outline(inner_rect, inner_radius, detail);

    std::vector<Vector2> points;
    std::vector<Color> colors;
    std::vector<int> indices;
    const bool has_border = border_max > 0.0f && _border_color.a > 0.0f;
    // Without a visible border the fill runs out to the outer outline.
    if (_draw_center && _bg.a > 0.0f) add_fan(points, colors, indices, has_border ? inner : outer, _bg);
    if (has_border) {
        const Color inner_color = _border_blend ? _bg : _border_color;
        add_band(points, colors, indices, outer, _border_color, inner, inner_color);
    }
    if (_anti_aliased) {
        const Color edge = has_border ? _border_color : _bg;
        // The soft edge lies outside the box: it keeps the rim's colour and fades its alpha to
        // zero over _aa_size.
        add_band(points, colors, indices, offset_outline(rect, radius, detail, _aa_size), edge.with_alpha(0.0f), outer, edge);
    }
    // Skewing the finished points shears fill, border and soft edge together about the centre.
    // With skew.x 0.2 and height 40 the top edge moves 4 right and the bottom 4 left.
    if (_skew != Vector2{}) {
        const Vector2 centre = rect.center();
        for (Vector2& p : points)
            p = {p.x - _skew.x * (p.y - centre.y), p.y - _skew.y * (p.x - centre.x)};
    }
    if (!indices.empty()) item.draw_triangles(points, indices, colors);
}

}  // namespace engine
