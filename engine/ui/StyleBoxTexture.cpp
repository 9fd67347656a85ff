/*
 * Copies the box's settings into a single nine-patch command for the canvas item; nothing is
 * recorded without a texture.
 */
#include "engine/ui/StyleBoxTexture.h"

#include "engine/render/CanvasItem.h"

namespace engine {

void StyleBoxTexture::draw(CanvasItem& item, const Rect2& rect) const {
    if (!_texture) return;
    // Expanding affects the painted rectangle only; the slice margins go into the command
    // unchanged.
    const Rect2 r{rect.position - Vector2{_expand[SIDE_LEFT], _expand[SIDE_TOP]},
                  rect.size + Vector2{_expand[SIDE_LEFT] + _expand[SIDE_RIGHT], _expand[SIDE_TOP] + _expand[SIDE_BOTTOM]}};
    // Negative expand margins may leave no area.
    if (!r.has_area()) return;
    CmdNinePatch patch;
    patch.texture = _texture;
    patch.rect = r;
    patch.source = _region;
    patch.margin_left = _margin[SIDE_LEFT];
    patch.margin_top = _margin[SIDE_TOP];
    patch.margin_right = _margin[SIDE_RIGHT];
    patch.margin_bottom = _margin[SIDE_BOTTOM];
    patch.axis_h = _axis_h;
    patch.axis_v = _axis_v;
    patch.draw_center = _draw_center;
    patch.modulate = _modulate;
    item.draw_nine_patch(patch);
}

}  // namespace engine
