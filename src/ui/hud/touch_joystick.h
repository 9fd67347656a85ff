#pragma once
// The on-screen stick of the touch layer: a 200 px square whose circle steers with one finger.
// It holds one movement action at a time (as a held input action, so whatever polls the movement
// keys sees the stick) and lets it go when the finger lifts, the stick hides or leaves the tree,
// or the window loses focus. Its square swallows every pointer and touch event that lands on it.

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Control.h"

namespace game {

class TouchJoystick : public engine::Control {
public:
    static constexpr float RADIUS = 100.0f;
    static constexpr float KNOB_RADIUS = 40.0f;
    static constexpr float DEAD_ZONE = 0.3f;  // of the radius
    struct DirectionAction {
        std::string_view direction;
        std::string_view action;
    };
    static constexpr std::array<DirectionAction, 8> DIRECTION_ACTIONS{{{"N", "move_up"},
                                                                       {"S", "move_down"},
                                                                       {"W", "move_left"},
                                                                       {"E", "move_right"},
                                                                       {"NW", "move_up_left"},
                                                                       {"NE", "move_up_right"},
                                                                       {"SW", "move_down_left"},
                                                                       {"SE", "move_down_right"}}};
    static constexpr engine::Color BASE_FILL{0.02f, 0.03f, 0.05f, 0.43f};
    static constexpr engine::Color GOLD{0.784f, 0.627f, 0.29f};
    static constexpr engine::Color DIM_GOLD{0.541f, 0.427f, 0.231f};
    static constexpr engine::Color KNOB_FILL{0.11f, 0.125f, 0.165f, 0.92f};

    TouchJoystick();

    // The action a direction holds (empty for none or an unknown direction).
    [[nodiscard]] static std::string_view action_of(std::string_view direction);

    [[nodiscard]] const std::string& direction() const { return _direction; }
    [[nodiscard]] int touch_index() const { return _touch; }
    [[nodiscard]] engine::Vector2 knob_offset() const { return _knob; }

    // Forgets the finger, centres the knob and lets the held action go.
    void release();

protected:
    void _input(engine::InputEvent& event) override;
    void _draw() override;
    void _enter_tree() override;
    void _exit_tree() override;

private:
    [[nodiscard]] engine::Vector2 _local(engine::Vector2 screen) const;
    [[nodiscard]] bool _in_square(engine::Vector2 local) const;
    void _move_knob(engine::Vector2 local);
    void _set_direction(const std::string& direction);

    std::string _direction;
    int _touch = -1;
    engine::Vector2 _knob;
};

}  // namespace game
