#pragma once
// The live input state: which actions, keys and buttons are held, and which
// were pressed or released this frame. One of the engine's named services,
// reached through Input::get().
//
// It follows the events pushed through a scene tree it is attached to (the
// window code and tests push events with SceneTree::push_input); a frame ends
// when the tree has drawn it. An action held by several bindings (two keys)
// stays pressed until the last of them is released, and a release always lets
// go of what its key or button pressed, even if the map or the modifiers
// changed meanwhile.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/InputEvent.h"
#include "engine/core/Vector2.h"
#include "engine/input/Key.h"

namespace engine {

class SceneTree;

class Input {
public:
    [[nodiscard]] static Input& get();

    // Follows this tree's events and frames (a later attach replaces it).
    void attach(SceneTree& tree);
    // Updates the state from one event (attach does this for pushed events).
    void parse_input_event(const InputEvent& event);
    // Ends the current frame: "just" pressed and released states expire.
    void end_frame() { ++_frame; }

    [[nodiscard]] bool is_action_pressed(std::string_view action) const;
    [[nodiscard]] bool is_action_just_pressed(std::string_view action) const;
    [[nodiscard]] bool is_action_just_released(std::string_view action) const;
    // 0..1; 0 below the action's deadzone.
    [[nodiscard]] float get_action_strength(std::string_view action) const;
    [[nodiscard]] float get_action_raw_strength(std::string_view action) const;
    // positive - negative, in -1..1.
    [[nodiscard]] float get_axis(std::string_view negative, std::string_view positive) const;
    // The direction of four actions, at most length 1, with a round deadzone
    // (negative: the average of the four actions' deadzones).
    [[nodiscard]] Vector2 get_vector(std::string_view negative_x, std::string_view positive_x,
                                     std::string_view negative_y, std::string_view positive_y,
                                     float deadzone = -1.0f) const;

    void action_press(std::string_view action, float strength = 1.0f);
    void action_release(std::string_view action);

    [[nodiscard]] bool is_key_pressed(Key keycode) const;
    [[nodiscard]] bool is_physical_key_pressed(Key physical_keycode) const;
    [[nodiscard]] bool is_mouse_button_pressed(MouseButton button) const;
    [[nodiscard]] Vector2 get_mouse_position() const { return _mouse_position; }
    [[nodiscard]] std::uint8_t get_modifiers() const { return _modifiers; }

    // Lets go of everything (the window lost focus).
    void release_all();
    // Forgets all state and detaches (tests).
    void reset();

private:
    Input() = default;
    using Source = std::uint64_t;  // what holds an action: a key, a button, a finger
    struct ActionState {
        std::map<Source, float> held;
        std::uint64_t pressed_frame = UINT64_MAX;
        std::uint64_t released_frame = UINT64_MAX;
        [[nodiscard]] float strength() const;
    };
    void _hold(const std::string& action, Source source, float strength);
    void _let_go(Source source);
    void _let_go_action(ActionState& state);

    std::map<std::string, ActionState, std::less<>> _actions;
    std::set<Key> _keys;
    std::set<Key> _physical_keys;
    std::set<MouseButton> _buttons;
    Vector2 _mouse_position;
    std::uint8_t _modifiers = 0;
    std::uint64_t _frame = 0;
    std::shared_ptr<int> _attachment;  // connections made by older attaches see a stale token
};

}  // namespace engine
