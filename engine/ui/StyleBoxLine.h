/*
 * Keeps the settings of a separator line; thickness and direction feed both the painting and the
 * default margins, so changing either also changes the minimum size wherever no content margin is
 * set.
 */
#pragma once
// A single line across the middle of the rectangle (separators).

#include "engine/core/Color.h"
#include "engine/ui/StyleBox.h"

namespace engine {

class StyleBoxLine : public StyleBox {
public:
    StyleBoxLine() = default;
    StyleBoxLine(const Color& color, int thickness, bool vertical = false)
        : _color(color), _thickness(thickness), _vertical(vertical) {}

    void set_color(const Color& c) { _color = c; }
    [[nodiscard]] const Color& get_color() const { return _color; }
    // Negative values become 0, which draw() treats as no line.
    void set_thickness(int t) { _thickness = t < 0 ? 0 : t; }
    [[nodiscard]] int get_thickness() const { return _thickness; }
    // A vertical line takes its thickness from the width and its length from the height.
    void set_vertical(bool v) { _vertical = v; }
    [[nodiscard]] bool is_vertical() const { return _vertical; }
    // Extends (or with negative values shortens) the line beyond each end.
    void set_grow_begin(float g) { _grow_begin = g; }
    void set_grow_end(float g) { _grow_end = g; }
    [[nodiscard]] float get_grow_begin() const { return _grow_begin; }
    [[nodiscard]] float get_grow_end() const { return _grow_end; }

    void draw(CanvasItem& item, const Rect2& rect) const override;
    [[nodiscard]] std::shared_ptr<StyleBox> duplicate() const override { return std::make_shared<StyleBoxLine>(*this); }

protected:
    [[nodiscard]] float _default_margin(Side side) const override;

private:
    Color _color{0, 0, 0, 1};
    int _thickness = 1;
    bool _vertical = false;
    // By default the line sticks out one pixel at both ends: in a box 100 wide it is 102 long.
    float _grow_begin = 1.0f;
    float _grow_end = 1.0f;
};

}  // namespace engine
