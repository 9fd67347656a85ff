/*
 * Turns input events into state that can be polled: which sources hold each action, and the frame
 * number in which it was pressed or let go. Once attach() has connected a tree, each event reaches
 * parse_input_event(), which asks InputMap what a press fits and records the source through
 * _hold(); releases go through _let_go() without asking the map. The "just" queries compare stored
 * frame numbers with _frame, so they must run before end_frame() moves it on.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventAction.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/input/InputEventScreenDrag.h"
#include "engine/input/InputEventScreenTouch.h"
#include "engine/input/InputMap.h"

namespace engine {

namespace {
// The kind of source sits at bit 40 and up and the key, button or finger number in the low 32
// bits, so key 1 and button 1 never share an entry in ActionState::held.
constexpr std::uint64_t KEY_SOURCE = 1ull << 40;
constexpr std::uint64_t BUTTON_SOURCE = 2ull << 40;
constexpr std::uint64_t TOUCH_SOURCE = 3ull << 40;
constexpr std::uint64_t ACTION_SOURCE = 4ull << 40;
constexpr std::uint64_t WHEEL_SOURCE = 5ull << 40;

// A key is held by its position when known, so a release matches its press
// even if the layout's label changed.
std::uint64_t key_source(const InputEventKey& e) {
    Key k = e.physical_keycode != Key::NONE ? e.physical_keycode : e.keycode;
    return KEY_SOURCE | static_cast<std::uint32_t>(k);
}
}  // namespace

Input& Input::get() {
    static Input input;
    return input;
}

void Input::attach(SceneTree& tree) {
    // Replacing the token destroys the previous one, which turns the handlers of an earlier attach
    // into no-ops; otherwise attaching twice to one tree would end two frames per draw. The
    // handlers hold it weakly, since a shared pointer would keep it from ever expiring.
    _attachment = std::make_shared<int>(0);
    std::weak_ptr<int> token = _attachment;
    tree.input_event_received.connect([this, token](InputEvent* event) {
        if (!token.expired() && event) parse_input_event(*event);
    });
    tree.draw_frame.connect([this, token] {
        if (!token.expired()) end_frame();
    });
}

float Input::ActionState::strength() const {
    float best = 0.0f;
    // The strongest source counts, not the sum: 0.3 and 0.8 give 0.8, and no source gives 0.
    for (const auto& [source, s] : held) best = std::max(best, s);
    return best;
}

void Input::_hold(const std::string& action, Source source, float strength) {
    ActionState& state = _actions[action];
    // Read before the insert below, since only the step from no source to one is a press; a second
    // key on the same action leaves pressed_frame alone.
    bool was_pressed = !state.held.empty();
    state.held[source] = strength;
    if (!was_pressed) state.pressed_frame = _frame;
}

void Input::_let_go_action(ActionState& state) {
    if (state.held.empty()) return;
    state.held.clear();
    state.released_frame = _frame;
}

void Input::_let_go(Source source) {
    for (auto& [name, state] : _actions) {
        // erase() returns 0 for actions this source did not hold, so they stay untouched. With two
        // keys down, the first release leaves one entry and released_frame does not change.
        if (state.held.erase(source) && state.held.empty()) state.released_frame = _frame;
    }
}

void Input::parse_input_event(const InputEvent& event) {
    const InputMap& map = InputMap::get();
    auto press_matching = [&](Source source) {
        for (const auto& action : map.get_actions()) {
            auto strength = map.event_match(event, action);
            if (strength && *strength > 0.0f) _hold(action, source, *strength);
        }
    };
    if (auto* key = dynamic_cast<const InputEventKey*>(&event)) {
        _modifiers = key->modifiers;
        // Whatever the event says about the key's own modifier bit, it is forced to the new state:
        // set when the key goes down, cleared when it goes up.
        if (KeyModifier own = modifier_of_key(key->keycode); own != MOD_NONE)
            _modifiers = key->pressed ? (_modifiers | own) : (_modifiers & ~own);
        if (key->pressed) {
            if (key->keycode != Key::NONE) _keys.insert(key->keycode);
            if (key->physical_keycode != Key::NONE) _physical_keys.insert(key->physical_keycode);
            // A repeat does not press actions, so one let go by action_release() while its key
            // stays down is not pressed again by the key repeating.
            if (!key->echo) press_matching(key_source(*key));
        } else {
            _keys.erase(key->keycode);
            _physical_keys.erase(key->physical_keycode);
            _let_go(key_source(*key));
        }
    } else if (auto* button = dynamic_cast<const InputEventMouseButton*>(&event)) {
        _mouse_position = button->position;
        Source source = BUTTON_SOURCE | static_cast<std::uint8_t>(button->button);
        if (button->pressed) {
            _buttons.insert(button->button);
            press_matching(source);
        } else {
            _buttons.erase(button->button);
            _let_go(source);
        }
    } else if (auto* motion = dynamic_cast<const InputEventMouseMotion*>(&event)) {
        _mouse_position = motion->position;
    } else if (auto* wheel = dynamic_cast<const InputEventMouseWheel*>(&event)) {
        // A wheel step presses and releases at once: "just pressed" and "just
        // released" this frame, never held.
        Source source = WHEEL_SOURCE | static_cast<std::uint8_t>(wheel->direction());
        // If a key already holds the action, the step only adds and removes its own entry, and
        // neither frame number changes.
        press_matching(source);
        _let_go(source);
    } else if (auto* touch = dynamic_cast<const InputEventScreenTouch*>(&event)) {
        Source source = TOUCH_SOURCE | static_cast<std::uint32_t>(std::clamp(touch->index, 0, 1 << 20));
        if (touch->pressed)
            press_matching(source);
        else
            _let_go(source);
    } else if (auto* action = dynamic_cast<const InputEventAction*>(&event)) {
        if (action->pressed)
            action_press(action->action, action->strength);
        else
            action_release(action->action);
    }
}

void Input::action_press(std::string_view action, float strength) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    if (strength <= 0.0f) {
        action_release(action);
        return;
    }
    _hold(std::string(action), ACTION_SOURCE, strength);
}

void Input::action_release(std::string_view action) {
    // Drops every source, held keys included, not just ACTION_SOURCE. The later release of such a
    // key finds nothing to erase.
    auto it = _actions.find(action);
    if (it != _actions.end()) _let_go_action(it->second);
}

float Input::get_action_raw_strength(std::string_view action) const {
    auto it = _actions.find(action);
    return it == _actions.end() ? 0.0f : it->second.strength();
}

float Input::get_action_strength(std::string_view action) const {
    float raw = get_action_raw_strength(action);
    // A strength that reaches the deadzone passes unscaled: with a deadzone of 0.5, 0.4 reads as 0
    // and 0.6 stays 0.6.
    return raw >= InputMap::get().action_get_deadzone(action) && raw > 0.0f ? raw : 0.0f;
}

bool Input::is_action_pressed(std::string_view action) const { return get_action_strength(action) > 0.0f; }

bool Input::is_action_just_pressed(std::string_view action) const {
    auto it = _actions.find(action);
    // Only frame numbers are compared, so a press and release within one frame report both, though
    // the action is no longer held.
    return it != _actions.end() && it->second.pressed_frame == _frame;
}

bool Input::is_action_just_released(std::string_view action) const {
    auto it = _actions.find(action);
    return it != _actions.end() && it->second.released_frame == _frame;
}

float Input::get_axis(std::string_view negative, std::string_view positive) const {
    return get_action_strength(positive) - get_action_strength(negative);
}

Vector2 Input::get_vector(std::string_view negative_x, std::string_view positive_x, std::string_view negative_y,
                          std::string_view positive_y, float deadzone) const {
    // Raw strengths are used so that the deadzone applies once, to the length of the vector, and
    // not to each action as well.
    Vector2 v(get_action_raw_strength(positive_x) - get_action_raw_strength(negative_x),
              get_action_raw_strength(positive_y) - get_action_raw_strength(negative_y));
    if (deadzone < 0.0f) {
        const InputMap& map = InputMap::get();
        deadzone = (map.action_get_deadzone(negative_x) + map.action_get_deadzone(positive_x) +
                    map.action_get_deadzone(negative_y) + map.action_get_deadzone(positive_y)) /
                   4.0f;
    }
    float length = v.length();
    if (length <= deadzone || length == 0.0f) return {};
    // Rescale so the edge of the deadzone is 0 and full strength is 1.
    float scaled = deadzone >= 1.0f ? 1.0f : std::min(1.0f, (length - deadzone) / (1.0f - deadzone));
    // With deadzone 0.5, (0.75, 0) scales to 0.25 / 0.5 and returns (0.5, 0), while (1, 1) is
    // capped at length 1, about (0.71, 0.71).
    return v / length * scaled;
}

bool Input::is_key_pressed(Key keycode) const { return _keys.count(keycode) > 0; }
bool Input::is_physical_key_pressed(Key physical_keycode) const { return _physical_keys.count(physical_keycode) > 0; }
bool Input::is_mouse_button_pressed(MouseButton button) const { return _buttons.count(button) > 0; }

void Input::release_all() {
    for (auto& [name, state] : _actions) _let_go_action(state);
    _keys.clear();
    _physical_keys.clear();
    _buttons.clear();
    _modifiers = 0;
}

void Input::reset() {
    // Dropping the entries also drops their frame numbers, which would mean nothing once _frame
    // restarts at 0. Unlike release_all(), this reports no release.
    _actions.clear();
    _keys.clear();
    _physical_keys.clear();
    _buttons.clear();
    _mouse_position = {};
    _modifiers = 0;
    _frame = 0;
    _attachment.reset();
}

}  // namespace engine
