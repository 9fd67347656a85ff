#pragma once
// A scroll bar: the track ("scroll" box) and the grabber ("grabber",
// "grabber_highlight", "grabber_pressed") sized by page / (max - min). Drag
// the grabber, press the track to move a page, turn the wheel to move a step.

#include "engine/ui/Range.h"

namespace engine {

class ScrollBar : public Range {
public:
    ScrollBar(std::string name, Orientation orientation);

    [[nodiscard]] Orientation get_orientation() const { return _orientation; }
    // Distance of one wheel step (0: a tenth of the page, at least one step).
    void set_custom_step(double step) { _custom_step = step; }
    [[nodiscard]] double get_custom_step() const { return _custom_step; }
    [[nodiscard]] double wheel_step() const;
    // The grabber in local coordinates.
    [[nodiscard]] Rect2 get_grabber_rect() const;

    Signal<> scrolling;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override {
        if (_orientation == Orientation::VERTICAL) return {"VScrollBar", "ScrollBar"};
        return {"HScrollBar", "ScrollBar"};
    }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _gui_input(InputEvent& event) override;
    void _on_mouse_exit() override { _highlight = false; queue_redraw(); }

private:
    [[nodiscard]] float _along(Vector2 p) const { return _orientation == Orientation::VERTICAL ? p.y : p.x; }
    [[nodiscard]] float _track_length() const;
    [[nodiscard]] float _grabber_length() const;

    Orientation _orientation;
    double _custom_step = 0.0;
    bool _dragging = false;
    float _drag_offset = 0.0f;
    bool _highlight = false;
};

}  // namespace engine
