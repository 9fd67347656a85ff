/*
 * Draws a window's background in layers, each painted over the one before, so the order of calls
 * is the look. draw() first stretches the rectangle upwards by title_outset, then hands it to the
 * light or the solid painter. Both end with the nine-slice frame, which the constructor loads
 * along with the grain. The helpers at the top skip empty rectangles, so a very small window needs
 * no special case there.
 */
#include "src/core/window_frame_style.h"

#include <algorithm>
#include <array>

#include "engine/render/CanvasItem.h"
#include "src/core/ui_texture.h"

namespace game {

namespace {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

// Corner colours top-left, top-right, bottom-right, bottom-left.
void gradient_quad(engine::CanvasItem& item, const Rect2& r, const Color& tl, const Color& tr, const Color& br,
                   const Color& bl) {
    if (r.size.x <= 0 || r.size.y <= 0) return;
    const std::array<Vector2, 4> points{r.position, r.position + Vector2{r.size.x, 0}, r.position + r.size,
                                        r.position + Vector2{0, r.size.y}};
    const std::array<Color, 4> colors{tl, tr, br, bl};
    item.draw_polygon(points, colors);
}

void vertical_gradient(engine::CanvasItem& item, const Rect2& r, const Color& top, const Color& bottom) {
    gradient_quad(item, r, top, top, bottom, bottom);
}

void fill(engine::CanvasItem& item, const Rect2& r, const Color& color) {
    if (r.size.x > 0 && r.size.y > 0) item.draw_rect(r, color);
}

}  // namespace

WindowFrameStyle::WindowFrameStyle(Mode mode_, float header_height_) : mode(mode_), header_height(header_height_) {
    _frame.set_texture(UiTexture::get(FRAME_TEXTURE));
    _frame.set_texture_margin_all(FRAME_SLICE);
    _frame.set_h_axis_stretch_mode(engine::StyleBoxTexture::AxisStretchMode::TILE);
    _frame.set_v_axis_stretch_mode(engine::StyleBoxTexture::AxisStretchMode::TILE);
    // The centre stays undrawn because the frame is painted last and would otherwise cover the
    // body and header.
    _frame.set_draw_center(false);
    _grain = UiTexture::get(GRAIN_TEXTURE);
}

void WindowFrameStyle::draw(engine::CanvasItem& item, const Rect2& given) const {
    // The top moves up and the height grows by the same amount, so the bottom edge stays: y 100,
    // height 200 and outset 10 give y 90, height 210.
    const Rect2 rect{given.position - Vector2{0, title_outset}, given.size + Vector2{0, title_outset}};
    if (mode == Mode::LIGHT) _draw_light(item, rect);
    else _draw_solid(item, rect);
}

void WindowFrameStyle::_draw_light(engine::CanvasItem& item, const Rect2& r) const {
    const float x = r.position.x, y = r.position.y, w = r.size.x, h = r.size.y;
    // The header gradient below is also two pixels taller than the header, so the veil starts
    // where it ends and the two translucent layers don't overlap. With a 24 pixel header both meet
    // at 26.
    const float body_top = header_height + 2.0f;
    if (h > body_top) {
        fill(item, {x, y + body_top, w, h - body_top}, VEIL_COLOR);
        fill(item, {x, y + h - 1.0f, w, 1.0f}, HAIRLINE_COLOR);
    }
    vertical_gradient(item, {x, y, w, std::min(header_height, h) + 2.0f}, LIGHT_HEADER_TOP, LIGHT_HEADER_BOTTOM);
    _frame.draw(item, {x - FRAME_OUTSET, y - FRAME_OUTSET, w + 2 * FRAME_OUTSET, header_height + 10.0f});
}

void WindowFrameStyle::_draw_solid(engine::CanvasItem& item, const Rect2& r) const {
    const float x = r.position.x, y = r.position.y, w = r.size.x, h = r.size.y;
    vertical_gradient(item, r, BODY_TOP, BODY_BOTTOM);
    // Grain tiles anchored at the top-left, never scaled: the last row and column are cropped.
    if (_grain) {
        const float tw = _grain->get_size().x, th = _grain->get_size().y;
        if (tw > 0 && th > 0)
            for (float ty = 0; ty < h; ty += th)
                for (float tx = 0; tx < w; tx += tw) {
                    // Source and target share one size, which keeps the grain at its own scale: a
                    // width of 300 with 128 pixel tiles gives pieces of 128, 128 and 44.
                    const Vector2 piece{std::min(tw, w - tx), std::min(th, h - ty)};
                    item.draw_texture_rect_region(_grain, {Vector2{x + tx, y + ty}, piece}, {Vector2{}, piece},
                                                  GRAIN_STRENGTH);
                }
    }
    // Half the shorter side is the limit, so the left and right shades can't cross: a window 20
    // wide gets bands of 10, not 18.
    const float d = std::min(EDGE_SHADE_WIDTH, std::min(w, h) * 0.5f);
    const Color clear{0, 0, 0, 0};
    gradient_quad(item, {x, y, d, h}, EDGE_SHADE, clear, clear, EDGE_SHADE);
    gradient_quad(item, {x + w - d, y, d, h}, clear, EDGE_SHADE, EDGE_SHADE, clear);
    gradient_quad(item, {x, y + h - d, w, d}, clear, clear, EDGE_SHADE, EDGE_SHADE);
    vertical_gradient(item, {x, y, w, std::min(header_height, h)}, HEADER_TOP, HEADER_BOTTOM);
    // The shadow takes two pixels and the glint one, so both are left out unless the window
    // reaches past them.
    if (h > header_height + 3.0f) {
        fill(item, {x, y + header_height, w, 2.0f}, HEADER_SHADOW);
        fill(item, {x, y + header_height + 2.0f, w, 1.0f}, GLINT_COLOR);
    }
    _frame.draw(item, {x - FRAME_OUTSET, y - FRAME_OUTSET, w + 2 * FRAME_OUTSET, h + 2 * FRAME_OUTSET});
}

}  // namespace game
