/*
 * Turns a texture, an optional region and a frame grid into one textured rectangle. Setters store
 * their value and queue a redraw, and _draw then works out the source cell and the target
 * rectangle, whose size is that of the cell. Frame changes go through set_frame, which keeps the
 * index inside the grid.
 */
#include "engine/render/Sprite2D.h"

#include <algorithm>

namespace engine {

void Sprite2D::set_texture(TextureRef texture) {
    if (texture == _texture) return;
    _texture = std::move(texture);
    queue_redraw();
    texture_changed.emit();
}

void Sprite2D::set_centered(bool centered) { _centered = centered; queue_redraw(); }
void Sprite2D::set_offset(Vector2 offset) { _offset = offset; queue_redraw(); }
void Sprite2D::set_flip_h(bool flip) { _flip_h = flip; queue_redraw(); }
void Sprite2D::set_flip_v(bool flip) { _flip_v = flip; queue_redraw(); }
void Sprite2D::set_region_enabled(bool enabled) { _region_enabled = enabled; queue_redraw(); }
void Sprite2D::set_region_rect(const Rect2& rect) { _region_rect = rect; queue_redraw(); }

void Sprite2D::set_hframes(int count) {
    _hframes = std::max(count, 1);
    // Clamps the index again, as the grid may have shrunk: frame 7 of 4x2 becomes 3 when hframes
    // drops to 2.
    set_frame(_frame);
    // Needed even when the index stays, because the cell size changed and set_frame returns early.
    queue_redraw();
}

void Sprite2D::set_vframes(int count) {
    _vframes = std::max(count, 1);
    set_frame(_frame);
    queue_redraw();
}

void Sprite2D::set_frame(int frame) {
    frame = std::clamp(frame, 0, _hframes * _vframes - 1);
    if (frame == _frame) return;
    _frame = frame;
    queue_redraw();
    frame_changed.emit();
}

void Sprite2D::set_frame_coords(Vector2i coords) {
    // Each axis is clamped alone, so a large x can't spill into the next row: in 4x2, (9, 1) gives
    // 1 * 4 + 3 = 7.
    set_frame(std::clamp(coords.y, 0, _vframes - 1) * _hframes + std::clamp(coords.x, 0, _hframes - 1));
}

Rect2 Sprite2D::get_source_rect() const {
    if (!_texture) return {};
    Rect2 base = _region_enabled ? _region_rect : Rect2{Vector2{}, _texture->get_size()};
    const Vector2 cell = base.size / Vector2{static_cast<float>(_hframes), static_cast<float>(_vframes)};
    const Vector2i coords = get_frame_coords();
    // A 64x32 texture in a 4x2 grid has 16x16 cells; frame 5 is cell (1, 1), at (16, 16).
    return {base.position + cell * Vector2{static_cast<float>(coords.x), static_cast<float>(coords.y)}, cell};
}

Rect2 Sprite2D::get_rect() const {
    const Vector2 size = get_source_rect().size;
    Vector2 origin = _offset;
    // Flooring keeps odd sizes on whole pixels: a width of 15 moves the origin by 7, not 7.5.
    if (_centered) origin -= (size / 2.0f).floor();
    return {origin, size};
}

void Sprite2D::_draw() {
    if (!_texture) return;
    const Rect2 rect = get_rect();
    _drawn.note(*this, rect);
    draw_texture_rect_region(_texture, mirrored(rect, _flip_h, _flip_v), get_source_rect());
}

}  // namespace engine
