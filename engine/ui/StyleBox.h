#pragma once
// A style box paints the background of a control in a rectangle and says how
// far its content sits from the edges (the content margins). Subclasses paint
// flat colours, textures, lines, or anything a game draws itself.

#include <array>
#include <memory>

#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class CanvasItem;

class StyleBox {
public:
    StyleBox() = default;
    virtual ~StyleBox() = default;
    StyleBox(const StyleBox&) = default;
    StyleBox& operator=(const StyleBox&) = default;

    // A negative content margin falls back to the box's own default (a flat
    // box's border width, a texture box's slice margin).
    void set_content_margin(Side side, float pixels) { _content_margin[side] = pixels; }
    void set_content_margin_all(float pixels) { _content_margin.fill(pixels); }
    [[nodiscard]] float get_content_margin(Side side) const { return _content_margin[side]; }
    // The margin in force on a side.
    [[nodiscard]] float get_margin(Side side) const {
        return _content_margin[side] >= 0.0f ? _content_margin[side] : _default_margin(side);
    }
    [[nodiscard]] Vector2 get_minimum_size() const {
        return {get_margin(SIDE_LEFT) + get_margin(SIDE_RIGHT), get_margin(SIDE_TOP) + get_margin(SIDE_BOTTOM)};
    }
    [[nodiscard]] Vector2 get_offset() const { return {get_margin(SIDE_LEFT), get_margin(SIDE_TOP)}; }
    // The rectangle left for content inside `rect`.
    [[nodiscard]] Rect2 content_rect(const Rect2& rect) const {
        return {rect.position + get_offset(), rect.size - get_minimum_size()};
    }

    virtual void draw(CanvasItem& item, const Rect2& rect) const = 0;
    [[nodiscard]] virtual std::shared_ptr<StyleBox> duplicate() const = 0;

protected:
    [[nodiscard]] virtual float _default_margin(Side /*side*/) const { return 0.0f; }

private:
    std::array<float, 4> _content_margin{-1.0f, -1.0f, -1.0f, -1.0f};
};

using StyleBoxRef = std::shared_ptr<StyleBox>;

}  // namespace engine
