/*
 * Turns pointer, wheel and key input into the value of a Range and draws the track, the filled
 * part and the grabber from the value's ratio. Drawing and picking both take _grabber_size as the
 * part of the track the grabber's centre cannot reach, so a dragged grabber stays centred on the
 * pointer. Pointer drags are bracketed by drag_started and drag_ended; wheel and key changes set
 * the value without either signal.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/input/InputMap.h"

namespace engine {

Slider::Slider(std::string name, Orientation orientation) : Range(std::move(name)), _orientation(orientation) {
    set_focus_mode(FocusMode::ALL);
    set_mouse_filter(MouseFilter::STOP);
}

Vector2 Slider::_grabber_size() const {
    const TextureRef g = get_theme_icon("grabber");
    const Vector2 s = g ? g->get_size() : Vector2{8, 14};
    // The icon's sides are swapped for a vertical slider, so g.y is the extent along the track
    // there. Without an icon the 8 by 14 fallback becomes 14 by 8.
    return _orientation == Orientation::VERTICAL ? Vector2{s.y, s.x} : s;
}

Vector2 Slider::_get_minimum_size() const {
    const Vector2 g = _grabber_size();
    const float track = static_cast<float>(std::max(1, get_theme_constant("track_thickness")));
    // Twice the grabber along the track leaves it at least its own length of travel.
    if (_orientation == Orientation::VERTICAL) return {std::max(g.x, track), g.y * 2};
    return {g.x * 2, std::max(g.y, track)};
}

double Slider::_step_size() const {
    if (_custom_step > 0.0) return _custom_step;
    if (get_step() > 0.0) return get_step();
    // With neither a custom step nor a range step, a range from 0 to 100 moves by 5.
    return (get_max() - get_min()) / 20.0;
}

// Places the grabber's centre at the point, so the usable span is the length less one grabber. At
// a width of 108 with a grabber of 8, x = 54 gives (54 - 4) / 100 = 0.5. The vertical ratio is
// inverted because y grows downwards while the maximum is at the top. With no span left the ratio
// is 0, which avoids a division by zero.
void Slider::_set_from_position(Vector2 local) {
    const Vector2 g = _grabber_size();
    const Vector2 size = get_size();
    double ratio;
    if (_orientation == Orientation::VERTICAL) {
        const float span = size.y - g.y;
        ratio = span > 0 ? 1.0 - std::clamp((local.y - g.y * 0.5f) / span, 0.0f, 1.0f) : 0.0;
    } else {
        const float span = size.x - g.x;
        ratio = span > 0 ? std::clamp((local.x - g.x * 0.5f) / span, 0.0f, 1.0f) : 0.0;
    }
    set_as_ratio(ratio);
}

void Slider::_draw() {
    const Vector2 size = get_size();
    const Vector2 g = _grabber_size();
    const float track = static_cast<float>(std::max(1, get_theme_constant("track_thickness")));
    const float ratio = static_cast<float>(get_as_ratio());
    const bool lit = _is_hovered() || _dragging || has_focus();
    const StyleBoxRef area = get_theme_stylebox(lit ? "grabber_area_highlight" : "grabber_area");
    // A slider that is not editable can still light its filled area, but its grabber keeps the
    // plain icon.
    const TextureRef grabber = get_theme_icon(lit && _editable ? "grabber_highlight" : "grabber");
    if (_orientation == Orientation::VERTICAL) {
        const float x = std::floor((size.x - track) * 0.5f);
        get_theme_stylebox("slider")->draw(*this, {x, 0, track, size.y});
        const float gy = std::floor((size.y - g.y) * (1.0f - ratio));
        // The fill runs from the grabber's centre to the bottom, so its edge lies under the
        // grabber. With a height of 114, a grabber of 14 and a ratio of 0.25, gy is 75 and the
        // fill starts at 82 with a length of 32.
        area->draw(*this, {x, gy + g.y * 0.5f, track, size.y - gy - g.y * 0.5f});
        if (grabber) draw_texture_rect(grabber, {std::floor((size.x - g.x) * 0.5f), gy, g.x, g.y});
    } else {
        const float y = std::floor((size.y - track) * 0.5f);
        get_theme_stylebox("slider")->draw(*this, {0, y, size.x, track});
        const float gx = std::floor((size.x - g.x) * ratio);
        area->draw(*this, {0, y, gx + g.x * 0.5f, track});
        if (grabber) draw_texture_rect(grabber, {gx, std::floor((size.y - g.y) * 0.5f), g.x, g.y});
    }
}

void Slider::_gui_input(InputEvent& event) {
    if (!_editable) return;
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (mb->button != MouseButton::LEFT) return;
        accept_event();
        if (mb->pressed) {
            _dragging = true;
            // Saved before the press moves the value, so a single click on the track that changes
            // it also reports true in drag_ended.
            _drag_start_value = get_value();
            drag_started.emit();
            _set_from_position(mb->position);
        } else if (_dragging) {
            _dragging = false;
            drag_ended.emit(get_value() != _drag_start_value);
        }
        queue_redraw();
        return;
    }
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&event)) {
        if (_dragging) {
            _set_from_position(mm->position);
            accept_event();
        }
        return;
    }
    if (auto* w = dynamic_cast<InputEventMouseWheel*>(&event)) {
        if (w->delta.y != 0.0f) {
            // The sign of the delta picks the direction and its size is ignored: one event is one
            // step.
            set_value(get_value() + (w->delta.y > 0 ? _step_size() : -_step_size()));
            accept_event();
        }
        return;
    }
    const InputMap& map = InputMap::get();
    const bool vertical = _orientation == Orientation::VERTICAL;
    // The action pair follows the orientation, so the arrows across the track are not accepted
    // here.
    if (map.event_is_action_pressed(event, vertical ? "ui_up" : "ui_right", true)) {
        set_value(get_value() + _step_size());
        accept_event();
    } else if (map.event_is_action_pressed(event, vertical ? "ui_down" : "ui_left", true)) {
        set_value(get_value() - _step_size());
        accept_event();
    } else if (map.event_is_action_pressed(event, "ui_home")) {
        set_value(get_min());
        accept_event();
    } else if (map.event_is_action_pressed(event, "ui_end")) {
        set_value(get_max());
        accept_event();
    }
}

}  // namespace engine
