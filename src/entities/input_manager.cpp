/*
 * Turns held keys into intent signals once a frame. Each poll first asks whether the keyboard
 * focus blocks movement, then sends a gait, then a move or a turn, so receivers hear the gait
 * before the step it applies to. Nothing is remembered between frames.
 */
#include "src/entities/input_manager.h"

#include "engine/input/Input.h"
#include "engine/ui/Gui.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/TextEdit.h"
#include "src/entities/entity.h"

namespace game {

InputManager::InputManager() : engine::Node(std::string(NODE_NAME)) { set_process(true); }

bool InputManager::movement_blocked() const {
    const engine::Gui* gui = engine::Gui::find(get_tree());
    const engine::Control* focus = gui ? gui->get_focus_owner() : nullptr;
    if (!focus) return false;
    // Text widgets block by their type alone; other controls block through a mark on themselves or
    // an ancestor, and only a boolean true counts.
    if (dynamic_cast<const engine::LineEdit*>(focus) || dynamic_cast<const engine::TextEdit*>(focus) ||
        dynamic_cast<const engine::SpinBox*>(focus))
        return true;
    for (const engine::Node* node = focus; node; node = node->get_parent()) {
        const engine::Value& mark = node->get_meta(BLOCKS_MOVEMENT_META);
        if (mark.is_boolean() && mark.get<bool>()) return true;
    }
    return false;
}

void InputManager::poll() {
    if (movement_blocked()) {
        // The empty direction tells receivers that a key still held no longer counts.
        move_intent.emit("");
        gait_intent.emit("walk");
        return;
    }
    const engine::Input& input = engine::Input::get();
    // Sneak wins when both are held.
    gait_intent.emit(input.is_action_pressed("sneak") ? "slowwalk" : input.is_action_pressed("sprint") ? "run" : "walk");
    std::string direction;
    for (const auto& [action, name] : DIAGONAL_ACTIONS) {
        if (input.is_action_pressed(action)) {
            direction = name;
            break;
        }
    }
    if (direction.empty())
        direction = Entity::_input_to_direction(input.get_vector("move_left", "move_right", "move_up", "move_down"));
    // Without a direction the turn key has no effect, and the empty move intent below still goes
    // out.
    if (!direction.empty() && input.is_action_pressed("turn_in_place")) {
        turn_intent.emit(direction);
        return;
    }
    move_intent.emit(direction);
}

void InputManager::_process(double /*delta*/) {
    if (enabled) poll();
}

}  // namespace game
