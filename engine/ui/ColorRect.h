/*
 * Fills the control's whole area with one stored colour; set_color queues a redraw so that a
 * change is drawn.
 */
#pragma once
// A rectangle of one colour.

#include <string>

#include "engine/core/Color.h"
#include "engine/ui/Control.h"

namespace engine {

class ColorRect : public Control {
public:
    explicit ColorRect(std::string name = "", const Color& color = Color{1, 1, 1, 1})
        : Control(std::move(name)), _color(color) {}
    void set_color(const Color& color) { _color = color; queue_redraw(); }
    [[nodiscard]] const Color& get_color() const { return _color; }

protected:
    // Drawing is in local coordinates, so the rectangle starts at zero.
    void _draw() override { draw_rect({Vector2{}, get_size()}, _color); }

private:
    Color _color;
};

}  // namespace engine
