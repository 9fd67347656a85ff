#pragma once
// The own character's movement keys, a child of the local character named
// "InputManager". Every frame while enabled it reads the named actions and emits
// one gait intent ("walk", "run" or "slowwalk") and either one move intent (a
// direction, or the empty text for none) or one turn intent. Movement keys count
// for nothing while a text field has the keyboard focus or the focused control
// (or one of its ancestors) carries the mark `blocks_player_movement`. The staged
// world entry keeps it off until the server has seen the client ready.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"

namespace game {

class InputManager : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "InputManager";
    static constexpr std::string_view BLOCKS_MOVEMENT_META = "blocks_player_movement";
    // Tried in this order before the cardinal keys.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> DIAGONAL_ACTIONS{{
        {"move_up_left", "NW"},
        {"move_up_right", "NE"},
        {"move_down_left", "SW"},
        {"move_down_right", "SE"},
    }};

    InputManager();

    bool enabled = true;

    // Whether the keyboard focus keeps the movement keys from the character now.
    [[nodiscard]] bool movement_blocked() const;
    void poll();
    void _process(double delta) override;

    engine::Signal<const std::string&> move_intent;
    engine::Signal<const std::string&> turn_intent;
    engine::Signal<const std::string&> gait_intent;
};

}  // namespace game
