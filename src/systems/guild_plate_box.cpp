/*
 * Draws a flat rounded box as runs of whole pixels where that gives the same pixels as
 * StyleBoxFlat, and leaves the rest to StyleBoxFlat. draw first rules out boxes with visible
 * decorations or off the pixel grid, then has pixel_spans turn the outline into spans. Those go
 * out as a cached picture in a text run if possible, otherwise as two triangles a span when that
 * is fewer than the base class would need. Any pixel too close to call sends the whole box back to
 * StyleBoxFlat.
 */
#include "src/systems/guild_plate_box.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/Transform2D.h"
#include "engine/render/CanvasItem.h"
#include "engine/render/Viewport.h"
#include "src/core/ui_fonts.h"
#include "src/systems/guild_plate_picture.h"

namespace game {

namespace {

using engine::Vector2;

// Nearer than this to an edge, a pixel centre is in or out by the rasteriser's fixed-point
// rounding (a 256th of a pixel), not by the shape: such a box is drawn as StyleBoxFlat draws it.
constexpr float UNDECIDED = 1.0f / 64.0f;

// The outline StyleBoxFlat fills: each corner a quarter circle of `detail` chords.
std::vector<Vector2> rounded_outline(const engine::Rect2& r, const std::array<float, 4>& radius, int detail) {
    std::vector<Vector2> pts;
    // Centres, corners and radii share one index order: top left, top right, bottom right, bottom
    // left.
    const Vector2 centres[4] = {
        {r.position.x + radius[0], r.position.y + radius[0]},
        {r.end().x - radius[1], r.position.y + radius[1]},
        {r.end().x - radius[2], r.end().y - radius[2]},
        {r.position.x + radius[3], r.end().y - radius[3]},
    };
    const Vector2 corners[4] = {r.position, {r.end().x, r.position.y}, r.end(), {r.position.x, r.end().y}};
    const float pi = std::numbers::pi_v<float>;
    for (int c = 0; c < 4; ++c) {
        // With y pointing down, angle pi is the left and 1.5 pi the top, so the first arc runs
        // from left to top and the next three carry on clockwise. The inside test depends on this
        // direction.
        const float start = pi + static_cast<float>(c) * pi * 0.5f;
        for (int i = 0; i <= detail; ++i) {
            // A square corner repeats its point detail + 1 times, keeping the outline at 4 *
            // (detail + 1) points; the inside test skips the zero-length edges this makes.
            if (radius[c] <= 0.0f) {
                pts.push_back(corners[c]);
                continue;
            }
            const float a = start + (pi * 0.5f) * static_cast<float>(i) / static_cast<float>(detail);
            pts.push_back(centres[c] + Vector2{std::cos(a), std::sin(a)} * radius[c]);
        }
    }
    return pts;
}

// Whether the item's points land on view pixels unscaled and at whole-pixel offsets.
bool on_pixel_grid(const engine::CanvasItem& item) {
    // The comparisons are exact on purpose: a scale of 1.001 or an offset of 0.5 would move pixel
    // centres relative to the spans.
    engine::Transform2D t = item.get_global_transform_with_canvas();
    if (const engine::Viewport* view = item.get_viewport()) t = view->get_final_transform() * t;
    return t.x == Vector2{1, 0} && t.y == Vector2{0, 1} && std::floor(t.origin.x) == t.origin.x &&
           std::floor(t.origin.y) == t.origin.y;
}

}  // namespace

// Zero means all four corners are square, in which case the corner detail plays no part.
int GuildPlateBox::_largest_radius() const {
    int largest = 0;
    for (int i = 0; i < 4; ++i) largest = std::max(largest, get_corner_radius(static_cast<engine::Corner>(i)));
    return largest;
}

bool GuildPlateBox::fills_only() const {
    using engine::Side;
    // A border or shadow counts only if it has both a size and some opacity.
    for (Side s : {engine::SIDE_LEFT, engine::SIDE_TOP, engine::SIDE_RIGHT, engine::SIDE_BOTTOM})
        if (get_border_width(s) > 0 && get_border_color().a > 0.0f) return false;
    const bool shadow = get_shadow_size() > 0 && get_shadow_color().a > 0.0f;
    return !shadow && !is_anti_aliased() && get_skew() == Vector2{} && is_draw_center_enabled() &&
           get_bg_color().a > 0.0f;
}

// False means undecided, and out may then hold some rows already. True with an empty out means the
// box covers no pixel centre.
bool GuildPlateBox::pixel_spans(const engine::Rect2& box, std::vector<Span>& out) const {
    out.clear();
    // Radii stop at half the shorter side so the arcs cannot cross: a 40 by 6 box with radius 8
    // gets 3.
    const float half = std::min(box.size.x, box.size.y) * 0.5f;
    std::array<float, 4> radius{};
    for (int i = 0; i < 4; ++i)
        radius[i] = std::min(static_cast<float>(get_corner_radius(static_cast<engine::Corner>(i))), half);
    const std::vector<Vector2> outline = rounded_outline(box, radius, _largest_radius() > 0 ? get_corner_detail() : 1);
    const std::size_t n = outline.size();
    // Every pixel centre of the box's rows and columns: in when it is inside every edge (the
    // outline runs clockwise on the view), and no centre may lie nearer an edge than UNDECIDED.
    const auto inside = [&](Vector2 c, bool& sure) {
        bool in = true;
        for (std::size_t i = 0; i < n; ++i) {
            const Vector2 p = outline[i], q = outline[(i + 1) % n];
            const Vector2 e = q - p;
            const float length = std::sqrt(e.x * e.x + e.y * e.y);
            if (length <= 0.0f) continue;
            const Vector2 d = c - p;
            // The cross product is positive on the inner side. For a top edge from (0,0) to (10,0)
            // and the centre (5,0.5) it is 10 * 0.5 = 5, so inside; a centre exactly on the edge
            // counts as out.
            if (e.x * d.y - e.y * d.x <= 0.0f) in = false;
            // Clamped to the ends, so the distance is to the edge itself and not to its endless
            // line, which may pass near centres far from the edge.
            const float along = std::clamp((d.x * e.x + d.y * e.y) / (length * length), 0.0f, 1.0f);
            const Vector2 off = d - e * along;
            if (off.x * off.x + off.y * off.y < UNDECIDED * UNDECIDED) sure = false;
        }
        return in;
    };
    // One spare pixel on each side, with the end exclusive: a box from 2 to 10 tests columns 1 to
    // 10.
    const int x0 = static_cast<int>(std::floor(box.position.x)) - 1, x1 = static_cast<int>(std::ceil(box.end().x)) + 1;
    const int y0 = static_cast<int>(std::floor(box.position.y)) - 1, y1 = static_cast<int>(std::ceil(box.end().y)) + 1;
    for (int row = y0; row < y1; ++row) {
        int left = 0, right = 0;
        bool any = false;
        for (int col = x0; col < x1; ++col) {
            bool sure = true;
            const bool in = inside({static_cast<float>(col) + 0.5f, static_cast<float>(row) + 0.5f}, sure);
            if (!sure) return false;
            if (!in) continue;
            if (any && col != right) return false;  // a convex outline fills one run a row
            if (!any) left = col;
            any = true;
            right = col + 1;
        }
        if (!any) continue;
        // Adjoining rows with the same ends become one span, so a square-cornered box comes out as
        // a single one.
        if (!out.empty() && out.back().left == left && out.back().right == right && out.back().bottom == row)
            out.back().bottom = row + 1;
        else
            out.push_back({left, right, row, row + 1});
    }
    return true;
}

void GuildPlateBox::draw(engine::CanvasItem& item, const engine::Rect2& rect_in) const {
    using engine::Side;
    // The box with its expand margins, used for the spans only; the fallbacks get rect_in.
    const engine::Rect2 box{
        rect_in.position - Vector2{get_expand_margin(engine::SIDE_LEFT), get_expand_margin(engine::SIDE_TOP)},
        rect_in.size + Vector2{get_expand_margin(engine::SIDE_LEFT) + get_expand_margin(engine::SIDE_RIGHT),
                               get_expand_margin(engine::SIDE_TOP) + get_expand_margin(engine::SIDE_BOTTOM)}};
    std::vector<Span> spans;
    // pixel_spans comes last because it tests every pixel against every edge, and because spans is
    // valid only if it returned true.
    if (box.size.x <= 0.0f || box.size.y <= 0.0f || !fills_only() || !on_pixel_grid(item) || !pixel_spans(box, spans)) {
        StyleBoxFlat::draw(item, rect_in);
        return;
    }
    if (spans.empty()) return;
    if (GuildPlatePicture::can_paint(spans, get_bg_color())) {
        // Made on first use and kept for later draws. Without a text cache it stays null, this
        // draw goes on to the triangles and the next one tries again.
        if (!_picture)
            if (std::shared_ptr<engine::TextCache> pages = UiFonts::text_cache())
                _picture = std::make_shared<GuildPlatePicture>(std::move(pages));
        if (_picture) {
            // Drawn at the origin because the spans are already in the item's coordinates; the
            // fill colour goes in through run_of, so the tint is white.
            item.draw_text_run(_picture, {0, 0}, _picture->run_of(spans, get_bg_color()), engine::Color{1, 1, 1, 1});
            return;
        }
    }
    // Coarse corners make few chords: the fan may be the fewer triangles.
    const std::size_t fan = _largest_radius() > 0 ? static_cast<std::size_t>(4 * (get_corner_detail() + 1) - 2) : 2;
    // A fan over n points takes n - 2 triangles. Detail 8 gives 36 points and 34 triangles, so 17
    // spans or more go to StyleBoxFlat; an all-square box always does, as one span already equals
    // its 2.
    if (spans.size() * 2 >= fan) {
        StyleBoxFlat::draw(item, rect_in);
        return;
    }
    std::vector<Vector2> points;
    std::vector<int> indices;
    points.reserve(spans.size() * 4);
    indices.reserve(spans.size() * 6);
    for (const Span& s : spans) {
        // Index of this span's first corner: the second span uses 4, 5, 6 and 4, 6, 7.
        const int base = static_cast<int>(points.size());
        const float l = static_cast<float>(s.left), r = static_cast<float>(s.right);
        const float t = static_cast<float>(s.top), b = static_cast<float>(s.bottom);
        points.insert(points.end(), {{l, t}, {r, t}, {r, b}, {l, b}});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    const std::vector<engine::Color> colours(points.size(), get_bg_color());
    item.draw_triangles(points, indices, colours);
}

}  // namespace game
