// The radial menu draws itself: segments as triangle strips between two arcs
// (so a single option still makes a clean ring), their outer edges, the icons,
// the close button with its faint shadow rings and, while hovered, its cross.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/Font.h"
#include "engine/text/IconFont.h"
#include "src/ui/overlays/radial_menu.h"

namespace game {

using engine::Color;
using engine::Vector2;

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float SEGMENT_INSET = 0.02f;  // radians left open at both ends of a segment
constexpr float TEXTURE_SPAN = 170.0f;  // a segment picture is mapped over this many units

Color with_alpha(Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace

void RadialMenu::_draw() {
    const float s = static_cast<float>(_progress);
    // Every radius below is multiplied by s, so a menu at nearly zero progress has nothing worth
    // drawing. s can also pass 1 for a moment, because the BACK easing overshoots.
    if (!is_visible() || s <= 0.01f) return;
    const int n = static_cast<int>(_options.size());
    if (n > 0) {
        const float span = 2.0f * PI / static_cast<float>(n);
        // Angle 0 points right, so the first segment starts a quarter turn earlier, at the top.
        // With 4 options the starts are -90, 0, 90 and 180 degrees, the same order option_at uses;
        // change both together.
        for (int i = 0; i < n; ++i) _draw_segment(i, -PI / 2.0f + static_cast<float>(i) * span, span, s);
    }
    // Drawn after the segments because it can overlap them: a hovered centre has radius 37 and its
    // last shadow ring lies at 43, while segments begin at 38.
    _draw_centre(s);
}

void RadialMenu::_draw_segment(int index, float start, float span, float s) {
    const Vector2 c{SIZE / 2, SIZE / 2};
    const bool hovered = index == _hovered_option;
    const float outer = RADIUS * s + (hovered ? HOVER_EXPAND * s : 0.0f);
    const float inner = INNER_RADIUS * s + GAP_SIZE * s;
    // The inset is dropped for spans of 0.08 radians or less, where it would eat up the segment.
    // At 16 options a span is about 0.39, so the gaps remain.
    const float inset = span > 4.0f * SEGMENT_INSET ? SEGMENT_INSET : 0.0f;
    const float a0 = start + inset;
    const float a1 = start + span - inset;

    std::vector<Vector2> points;
    std::vector<Color> colors;
    std::vector<Vector2> uvs;
    std::vector<int> indices;
    points.reserve(2 * (POLY_SEGMENTS + 1));
    Color fill = hovered ? COLOR_SEGMENT_HOVER : COLOR_SEGMENT_NORMAL;
    if (segment_texture) fill = hovered ? Color{1.15f, 1.15f, 1.15f, 0.9f} : Color{1, 1, 1, 0.8f};
    for (int k = 0; k <= POLY_SEGMENTS; ++k) {
        const float a = a0 + (a1 - a0) * static_cast<float>(k) / static_cast<float>(POLY_SEGMENTS);
        const Vector2 dir = Vector2::from_angle(a);
        // Outer before inner is a fixed order: it puts outer points at even indices and inner
        // points at odd ones, which the triangle indices below rely on.
        for (const float r : {outer, inner}) {
            const Vector2 p = c + dir * r;
            points.push_back(p);
            colors.push_back(fill);
            // Radius 85, a hovered segment at full size, lands exactly on the picture's edge (85 /
            // 170 + 0.5 = 1). The divisor does not follow s, so opening uncovers the picture
            // instead of scaling it.
            uvs.push_back((p - c) / TEXTURE_SPAN + Vector2{0.5f, 0.5f});
        }
        if (k == 0) continue;
        // Joins this pair of points to the previous pair, which is why k = 0 is skipped. For k = 1
        // the triangles are 0, 1, 2 and 2, 1, 3.
        const int o1 = 2 * k, i1 = o1 + 1, o0 = o1 - 2, i0 = o1 - 1;
        indices.insert(indices.end(), {o0, i0, o1, o1, i0, i1});
    }
    if (segment_texture) draw_triangles(points, indices, colors, uvs, segment_texture);
    else draw_triangles(points, indices, colors);
    draw_arc(c, outer + 1.0f, a0, a1, POLY_SEGMENTS, hovered ? COLOR_EDGE_HOVER : COLOR_EDGE, 2.0f, true);

    const float mid = start + span / 2.0f;
    // Halfway between the close button's radius and the outer edge: 56 units out at full size,
    // 58.5 when hovered.
    const Vector2 at = c + Vector2::from_angle(mid) * ((INNER_RADIUS * s + outer) / 2.0f);
    _draw_icon(_options[static_cast<std::size_t>(index)], at, hovered, s);
}

void RadialMenu::_draw_icon(const RadialMenuOption& option, Vector2 at, bool hovered, float s) {
    const Color color = hovered ? COLOR_ICON_HOVER : COLOR_ICON;
    if (option.icon.empty() && !option.picture) return;
    // A glyph that cannot be resolved falls through, so its reference ends up drawn as text unless
    // it also passes as a picture path.
    if (!option.picture && option.icon.starts_with("fa:") && _draw_glyph(option.icon, at, color, hovered, s)) return;
    engine::TextureRef picture = option.picture;
    if (!picture && is_picture_reference(option.icon)) picture = _picture(option.icon);
    if (picture) {
        const float side = 24.0f * s * (hovered ? 1.2f : 1.0f);
        draw_texture_rect(picture, {at - Vector2{side / 2, side / 2}, {side, side}}, false, color);
        return;
    }
    if (!option.icon.empty()) _draw_text_icon(option.icon, at, color, hovered, s);
}

bool RadialMenu::_draw_glyph(std::string_view reference, Vector2 at, const Color& color, bool hovered, float s) {
    if (!_icons) return false;
    reference.remove_prefix(3);
    const std::size_t slash = reference.find('/');
    // Both parts must be non-empty: "fa:a/b" gives style "a" and name "b", while "fa:a", "fa:/b"
    // and "fa:a/" are refused.
    if (slash == std::string_view::npos || slash == 0 || slash + 1 >= reference.size()) return false;
    const std::string_view style = reference.substr(0, slash), name = reference.substr(slash + 1);
    const std::shared_ptr<engine::TextFont> font = _icons->font(style);
    const std::string glyph = _icons->glyph(style, name);
    if (!font || glyph.empty()) return false;
    const int size = static_cast<int>(22.0f * s * (hovered ? 1.25f : 1.0f));
    // The glyph exists but is too small to show yet. Returning true keeps the caller from trying
    // its fallbacks during the first moments of opening.
    if (size < 1) return true;
    engine::TextRun run{glyph, size};
    const Vector2 box = font->get_string_size(run);
    const Vector2 origin{at.x - box.x / 2.0f, at.y + box.y / 4.0f};
    // The dark copy, one unit right and down, goes first so that the glyph covers it and leaves a
    // shadow.
    draw_string(font, origin + Vector2{1, 1}, glyph, engine::HorizontalAlignment::LEFT, -1.0f, size,
                Color{0, 0, 0, 0.6f});
    draw_string(font, origin, glyph, engine::HorizontalAlignment::LEFT, -1.0f, size, color);
    return true;
}

void RadialMenu::_draw_text_icon(std::string_view text, Vector2 at, const Color& color, bool hovered, float s) {
    std::shared_ptr<engine::Font> font = _bold ? _bold : get_theme_default_font();
    const int size = static_cast<int>(20.0f * s * (hovered ? 1.1f : 1.0f));
    if (!font || size < 1) return;
    const Vector2 box = font->get_string_size(engine::TextRun{std::string(text), size});
    const Vector2 origin{at.x - box.x / 2.0f, at.y + box.y / 4.0f};
    draw_string_outline(font, origin, text, engine::HorizontalAlignment::LEFT, -1.0f, size, 2, Color{0, 0, 0, 1});
    draw_string(font, origin, text, engine::HorizontalAlignment::LEFT, -1.0f, size, color);
}

void RadialMenu::_draw_centre(float s) {
    const Vector2 c{SIZE / 2, SIZE / 2};
    const float radius = INNER_RADIUS * s + (_hovered_close ? HOVER_EXPAND * s : 0.0f);
    if (center_texture) {
        std::vector<Vector2> points, uvs;
        for (int k = 0; k < POLY_SEGMENTS; ++k) {
            const Vector2 dir = Vector2::from_angle(2.0f * PI * static_cast<float>(k) / POLY_SEGMENTS);
            points.push_back(c + dir * radius);
            // Taken from the direction alone, so this picture shrinks and grows with the circle,
            // unlike the one on the segments.
            uvs.push_back(dir * 0.5f + Vector2{0.5f, 0.5f});
        }
        draw_colored_polygon(points, Color{1, 1, 1, 0.9f}, uvs, center_texture);
    } else {
        draw_circle(c, radius, _hovered_close ? COLOR_CENTER_HOVER : COLOR_CENTER_NORMAL, true, -1.0f, true);
    }
    for (int ring = 1; ring <= 3; ++ring)
        draw_arc(c, radius + 2.0f * static_cast<float>(ring), 0.0f, 2.0f * PI, POLY_SEGMENTS,
                 with_alpha(Color{0, 0, 0, 1}, 0.35f / static_cast<float>(ring)), 2.0f, true);
    // The cross waits until the menu is almost fully open, so the fixed 24-unit icon is not laid
    // over a much smaller circle.
    if (s <= 0.9f || !_hovered_close) return;
    if (close_icon) {
        draw_texture_rect(close_icon, {c - Vector2{12, 12}, {24, 24}});
        return;
    }
    const float arm = 0.3f * radius;
    draw_line(c + Vector2{-arm, -arm}, c + Vector2{arm, arm}, COLOR_CLOSE_X, 3.0f, true);
    draw_line(c + Vector2{-arm, arm}, c + Vector2{arm, -arm}, COLOR_CLOSE_X, 3.0f, true);
}

}  // namespace game
