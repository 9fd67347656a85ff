/*
 * Shows one texture in a control through two independent choices: the expand mode decides how much
 * room the control asks for, and the stretch mode decides where the picture lands in the room it
 * got. Drawing starts from get_draw_rect, crops the source for the covered mode, and then applies
 * the flips to the source rectangle.
 */
#include "engine/ui/TextureRect.h"

#include <algorithm>
#include <cmath>

namespace engine {

TextureRect::TextureRect(std::string name, TextureRef texture)
    : Control(std::move(name)), _texture(std::move(texture)) {
    set_mouse_filter(MouseFilter::PASS);
}

void TextureRect::set_texture(TextureRef texture) {
    _texture = std::move(texture);
    update_minimum_size();
    queue_redraw();
}

void TextureRect::set_expand_mode(ExpandMode mode) {
    _expand = mode;
    update_minimum_size();
}

// The fit modes derive one axis from the control's present size on the other, so the result
// changes as the control is resized. No texture means no minimum.
Vector2 TextureRect::_get_minimum_size() const {
    if (!_texture) return {};
    const Vector2 t = _texture->get_size();
    const Vector2 s = get_size();
    switch (_expand) {
        case ExpandMode::KEEP_SIZE: return t;
        case ExpandMode::IGNORE_SIZE: return {};
        case ExpandMode::FIT_WIDTH: return {s.y, 0};
        // Width that keeps the aspect at the current height: a 64 by 32 texture at height 50 asks
        // for 100. A texture without height asks for nothing.
        case ExpandMode::FIT_WIDTH_PROPORTIONAL: return {t.y > 0 ? s.y * t.x / t.y : 0, 0};
        case ExpandMode::FIT_HEIGHT: return {0, s.x};
        case ExpandMode::FIT_HEIGHT_PROPORTIONAL: return {0, t.x > 0 ? s.x * t.y / t.x : 0};
    }
    return t;
}

Rect2 TextureRect::get_draw_rect() const {
    if (!_texture) return {};
    const Vector2 size = get_size();
    const Vector2 t = _texture->get_size();
    switch (_stretch) {
        case StretchMode::SCALE:
        case StretchMode::TILE: return {Vector2{}, size};
        case StretchMode::KEEP: return {Vector2{}, t};
        case StretchMode::KEEP_CENTERED: return {((size - t) * 0.5f).floor(), t};
        case StretchMode::KEEP_ASPECT:
        case StretchMode::KEEP_ASPECT_CENTERED:
        case StretchMode::KEEP_ASPECT_COVERED: {
            if (t.x <= 0 || t.y <= 0) return {};
            const float sx = size.x / t.x, sy = size.y / t.y;
            // Covering takes the larger ratio, so the picture may overhang the control; the other
            // aspect modes take the smaller, so it fits inside.
            const float scale = _stretch == StretchMode::KEEP_ASPECT_COVERED ? std::max(sx, sy) : std::min(sx, sy);
            const Vector2 drawn = t * scale;
            if (_stretch == StretchMode::KEEP_ASPECT) return {Vector2{}, drawn};
            return {((size - drawn) * 0.5f).floor(), drawn};
        }
    }
    return {Vector2{}, size};
}

void TextureRect::_draw() {
    if (!_texture) return;
    Rect2 r = get_draw_rect();
    Rect2 src{Vector2{}, _texture->get_size()};
    if (_stretch == StretchMode::KEEP_ASPECT_COVERED) {
        // Crop the source to what shows inside the control.
        const Vector2 size = get_size();
        // Both axes share one scale, so the width alone recovers it. A 20 by 20 texture covering
        // 100 by 50 is drawn 100 by 100 at y -25, scale 5; the visible part maps back to a source
        // at y 5, sized 20 by 10.
        const float scale = r.size.x / src.size.x;
        const Rect2 visible = r.intersection({Vector2{}, size});
        src = {(visible.position - r.position) / scale, visible.size / scale};
        r = visible;
    }
    // Mirroring comes after the crop, so it turns the visible part around in place.
    src = mirrored(src, _flip_h, _flip_v);
    if (_stretch == StretchMode::TILE) draw_texture_rect(_texture, r, true);
    else draw_texture_rect_region(_texture, r, src);
}

}  // namespace engine
