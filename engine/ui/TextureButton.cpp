/*
 * Picks the picture for the button's current draw mode, paints it, and paints the focused picture
 * over it while the button has focus. Both go through the same placement and mirroring, so they
 * line up when their sizes match.
 */
#include "engine/ui/TextureButton.h"

#include <algorithm>
#include <cmath>

namespace engine {

TextureRef TextureButton::current_texture() const {
    switch (get_draw_mode()) {
        case DrawMode::DISABLED: return _disabled ? _disabled : _normal;
        case DrawMode::PRESSED:
        // The pressed picture wins over hover here; hover stands in for a missing one before
        // normal does.
        case DrawMode::HOVER_PRESSED: return _pressed_tex ? _pressed_tex : (_hover ? _hover : _normal);
        case DrawMode::HOVER: return _hover ? _hover : _normal;
        case DrawMode::NORMAL: return _normal;
    }
    return _normal;
}

void TextureButton::_draw() {
    const TextureRef tex = current_texture();
    const Vector2 size = get_size();
    auto place = [&](const TextureRef& t) {
        const Vector2 ts = t->get_size();
        Rect2 r{Vector2{}, size};
        if (_stretch == TextureRect::StretchMode::KEEP) r = {Vector2{}, ts};
        else if (_stretch == TextureRect::StretchMode::KEEP_CENTERED) r = {((size - ts) * 0.5f).floor(), ts};
        else if ((_stretch == TextureRect::StretchMode::KEEP_ASPECT_CENTERED || _stretch == TextureRect::StretchMode::KEEP_ASPECT) &&
                 ts.x > 0 && ts.y > 0) {
            // The smaller ratio keeps the whole picture inside: 20 by 20 in a 100 by 40 button
            // scales by 2, landing at x 30.
            const float s = std::min(size.x / ts.x, size.y / ts.y);
            r = {((size - ts * s) * 0.5f).floor(), ts * s};
        }
        Rect2 src{Vector2{}, ts};
        if (_flip_h) {
            // Starting at the right edge with a negative width mirrors the source: 32 wide becomes
            // x 32, width -32.
            src.position.x = ts.x;
            src.size.x = -ts.x;
        }
        draw_texture_rect_region(t, r, src);
    };
    if (tex) place(tex);
    if (has_focus() && _focused) place(_focused);
}

}  // namespace engine
