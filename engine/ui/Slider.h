#pragma once
// A value picked by dragging a grabber along a track (or clicking the track,
// turning the wheel, or the arrow keys while focused).

#include "engine/ui/Range.h"

namespace engine {

class Slider : public Range {
public:
    Slider(std::string name, Orientation orientation);

    [[nodiscard]] Orientation get_orientation() const { return _orientation; }
    void set_editable(bool editable) { _editable = editable; queue_redraw(); }
    [[nodiscard]] bool is_editable() const { return _editable; }
    // Keyboard and wheel step (0: the range's step, or a twentieth when it has none).
    void set_custom_step(double step) { _custom_step = step; }
    [[nodiscard]] bool is_dragging() const { return _dragging; }

    Signal<> drag_started;
    Signal<bool> drag_ended;  // whether the value changed

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override {
        if (_orientation == Orientation::VERTICAL) return {"VSlider", "Slider"};
        return {"HSlider", "Slider"};
    }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _gui_input(InputEvent& event) override;
    void _on_mouse_enter() override { queue_redraw(); }
    void _on_mouse_exit() override { queue_redraw(); }

private:
    [[nodiscard]] double _step_size() const;
    void _set_from_position(Vector2 local);
    [[nodiscard]] Vector2 _grabber_size() const;

    Orientation _orientation;
    bool _editable = true;
    bool _dragging = false;
    double _drag_start_value = 0.0;
    double _custom_step = 0.0;
};

}  // namespace engine
