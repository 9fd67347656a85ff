#pragma once
// A plain control drawn in its "panel" style box; children are placed by hand.

#include "engine/ui/Control.h"

namespace engine {

class Panel : public Control {
public:
    explicit Panel(std::string name = "") : Control(std::move(name)) {}
    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"Panel"}; }

protected:
    void _draw() override { get_theme_stylebox("panel")->draw(*this, {Vector2{}, get_size()}); }
};

// A rectangle of one colour.
class ColorRect : public Control {
public:
    explicit ColorRect(std::string name = "", const Color& color = Color{1, 1, 1, 1})
        : Control(std::move(name)), _color(color) {}
    void set_color(const Color& color) { _color = color; queue_redraw(); }
    [[nodiscard]] const Color& get_color() const { return _color; }

protected:
    void _draw() override { draw_rect({Vector2{}, get_size()}, _color); }

private:
    Color _color;
};

}  // namespace engine
