/*
 * Draws a tooltip's background in two layers: the plain fill first, then the window frame's
 * texture over its edges. The constructor sets up the frame once, and draw only reads it.
 */
#include "src/core/tooltip_frame_style.h"

#include "engine/render/CanvasItem.h"
#include "src/core/ui_texture.h"
#include "src/core/window_frame_style.h"

namespace game {

TooltipFrameStyle::TooltipFrameStyle() {
    _frame.set_texture(UiTexture::get(WindowFrameStyle::FRAME_TEXTURE));
    _frame.set_texture_margin_all(WindowFrameStyle::FRAME_SLICE);
    _frame.set_h_axis_stretch_mode(engine::StyleBoxTexture::AxisStretchMode::TILE);
    _frame.set_v_axis_stretch_mode(engine::StyleBoxTexture::AxisStretchMode::TILE);
    // The texture's own centre would otherwise be painted over the fill.
    _frame.set_draw_center(false);
    set_content_margin(engine::SIDE_LEFT, 12);
    set_content_margin(engine::SIDE_RIGHT, 12);
    set_content_margin(engine::SIDE_TOP, 10);
    set_content_margin(engine::SIDE_BOTTOM, 10);
}

void TooltipFrameStyle::draw(engine::CanvasItem& item, const engine::Rect2& rect) const {
    // A 40 by 30 rectangle gets a 34 by 24 fill; one 6 px wide or less gets the frame alone.
    const engine::Rect2 inner(rect.position + engine::Vector2{FILL_INSET, FILL_INSET},
                              rect.size - engine::Vector2{FILL_INSET * 2, FILL_INSET * 2});
    if (inner.size.x > 0 && inner.size.y > 0) item.draw_rect(inner, bg_color);
    _frame.draw(item, rect);
}

}  // namespace game
