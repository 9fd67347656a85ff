/*
 * Turns the touches and drags of one finger into a held movement action. _input claims a finger
 * that lands inside the circle, _move_knob limits its offset and gets a direction name from
 * Entity, and _set_direction swaps the held input action to match. _touch, _knob and _direction
 * carry the state from one event to the next, and release() resets all three.
 */
#include "src/ui/hud/touch_joystick.h"

#include <cmath>
#include <numbers>

#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventScreenDrag.h"
#include "engine/input/InputEventScreenTouch.h"
#include "engine/platform/WindowControl.h"
#include "src/core/global.h"
#include "src/entities/entity.h"

namespace game {

using engine::Vector2;

namespace {

constexpr float SIDE = TouchJoystick::RADIUS * 2.0f;
constexpr int RING_POINTS = 64;

engine::Color faded(engine::Color c, float alpha) {
    c.a = alpha;
    return c;
}

}  // namespace

TouchJoystick::TouchJoystick() : Control("TouchJoystick") {
    set_custom_minimum_size({SIDE, SIDE});
    set_mouse_filter(MouseFilter::STOP);  // pointer events end here and reach nothing beneath
    set_process_input(true);
    // _input ignores events while the stick is hidden, so the finger's lift would be missed and
    // the action would stay held without this release.
    visibility_changed.connect(this, [this] {
        if (!is_visible()) release();
    });
}

std::string_view TouchJoystick::action_of(std::string_view direction) {
    for (const DirectionAction& row : DIRECTION_ACTIONS)
        if (row.direction == direction) return row.action;
    return {};
}

void TouchJoystick::_enter_tree() {
    Control::_enter_tree();
    if (const Global* global = Global::get())
        if (engine::WindowControl* window = global->window()) window->focus_exited.connect(this, [this] { release(); });
}

void TouchJoystick::_exit_tree() {
    release();
    Control::_exit_tree();
}

// The inverse of the canvas transform brings a screen point into the stick's own units, so the
// tests against its size and RADIUS also hold when the interface is scaled or moved.
Vector2 TouchJoystick::_local(Vector2 screen) const {
    return get_global_transform_with_canvas().affine_inverse().xform(screen);
}

bool TouchJoystick::_in_square(Vector2 local) const {
    return local.x >= 0 && local.y >= 0 && local.x < get_size().x && local.y < get_size().y;
}

void TouchJoystick::_input(engine::InputEvent& event) {
    if (!is_visible_in_tree()) return;
    if (auto* touch = dynamic_cast<engine::InputEventScreenTouch*>(&event)) {
        const Vector2 local = _local(touch->position);
        // Read before release() sets _touch back to -1, so the lift of the steering finger is
        // still marked as handled below.
        const bool mine = touch->index == _touch;
        // A second finger cannot take over while one steers. A touch at (10, 10) in the 200 px
        // square is about 127 from the centre, so it is swallowed but does not steer.
        if (touch->pressed && _touch < 0 && _in_square(local) &&
            local.distance_to(get_size() * 0.5f) <= RADIUS) {
            _touch = touch->index;
            _move_knob(local);
        } else if (!touch->pressed && mine) {
            release();
        }
        if (mine || _in_square(local)) event.set_handled(true);
    } else if (auto* drag = dynamic_cast<engine::InputEventScreenDrag*>(&event)) {
        const Vector2 local = _local(drag->position);
        // The steering finger is followed by its index, so it may slide out of the circle and the
        // square without losing the stick.
        if (drag->index == _touch) _move_knob(local);
        if (drag->index == _touch || _in_square(local)) event.set_handled(true);
    }
}

void TouchJoystick::_move_knob(Vector2 local) {
    Vector2 offset = local - get_size() * 0.5f;
    // An offset of (150, 0) is scaled by 100/150 to (100, 0), which keeps the direction and holds
    // the knob's centre on the rim.
    if (offset.length() > RADIUS) offset = offset * (RADIUS / offset.length());
    _knob = offset;
    _set_direction(Entity::_input_to_direction(offset * (1.0f / RADIUS)));
    queue_redraw();
}

void TouchJoystick::_set_direction(const std::string& direction) {
    // Drags within the same direction stop here and do not press the action again. On a change the
    // old action is released before the new one is pressed, so the stick never holds two.
    if (direction == _direction) return;
    engine::Input& input = engine::Input::get();
    if (std::string_view held = action_of(_direction); !held.empty()) input.action_release(held);
    _direction = direction;
    if (std::string_view now = action_of(_direction); !now.empty()) input.action_press(now);
}

void TouchJoystick::release() {
    const bool moved = _touch >= 0 || _knob.length_squared() > 0.0f;
    _touch = -1;
    _knob = {};
    _set_direction({});
    if (moved) queue_redraw();
}

void TouchJoystick::_draw() {
    const Vector2 c = get_size() * 0.5f;
    draw_circle(c, RADIUS, BASE_FILL);
    draw_arc(c, RADIUS, 0.0f, 2.0f * std::numbers::pi_v<float>, RING_POINTS, faded(GOLD, 0.8f), 3.0f, true);
    draw_arc(c, 83.0f, 0.0f, 2.0f * std::numbers::pi_v<float>, RING_POINTS, faded(DIM_GOLD, 0.35f), 1.5f, true);
    // Arrowheads stand every 45 degrees, with the tip 95 from the centre and the base at 86. Even
    // steps are the four straight directions and are drawn brighter than the diagonals.
    for (int i = 0; i < 8; ++i) {
        const Vector2 along = Vector2::from_angle(static_cast<float>(i) * std::numbers::pi_v<float> / 4.0f);
        const Vector2 across{-along.y, along.x};
        const std::array<Vector2, 3> head{c + along * 95.0f, c + along * 86.0f + across * 6.0f,
                                          c + along * 86.0f - across * 6.0f};
        draw_colored_polygon(head, i % 2 == 0 ? faded(GOLD, 0.85f) : faded(DIM_GOLD, 0.65f));
    }
    const Vector2 knob = c + _knob;
    draw_circle(knob + Vector2{0.0f, 2.0f}, 42.0f, engine::Color{0.0f, 0.0f, 0.0f, 0.35f});
    draw_circle(knob, KNOB_RADIUS, KNOB_FILL);
    draw_arc(knob, KNOB_RADIUS, 0.0f, 2.0f * std::numbers::pi_v<float>, RING_POINTS, GOLD, 3.0f, true);
    draw_arc(knob, 27.0f, 0.0f, 2.0f * std::numbers::pi_v<float>, RING_POINTS, faded(DIM_GOLD, 0.6f), 2.0f, true);
}

}  // namespace game
