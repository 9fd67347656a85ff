/*
 * Keeps the named actions with their deadzones and bindings, and decides whether an event belongs
 * to an action. Queries go through event_match(), which tries the action's bindings in order with
 * binding_match() and returns a strength, 0 for a release, or nothing when the event does not fit.
 * Bindings enter through action_add_event(), which stores only kinds InputEventCodec can write, so
 * to_value() and load_from_value() can exchange the map as records.
 */
#include "engine/input/InputMap.h"

#include <algorithm>

#include "engine/core/Messages.h"
#include "engine/input/InputEventAction.h"
#include "engine/input/InputEventCodec.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/input/InputEventScreenTouch.h"

namespace engine {

namespace {
// Modifiers the pressed key sets by itself do not count (Shift down has Shift held).
std::uint8_t effective_modifiers(const InputEventWithModifiers& e, Key own) {
    // Applied to the binding and the event alike, so a bound Shift key matches exactly whether or
    // not either side carries the Shift bit.
    return static_cast<std::uint8_t>(e.modifiers & ~modifier_of_key(own));
}

bool modifiers_fit(std::uint8_t wanted, std::uint8_t held, bool exact) {
    // For a binding that wants Ctrl, holding Ctrl+Shift fits when `exact` is false and fails when
    // it is true.
    return exact ? wanted == held : (wanted & ~held) == 0;
}

// Whether `event` is an occurrence of `binding`, and its press strength.
std::optional<float> binding_match(const InputEvent& binding, const InputEvent& event, bool exact) {
    if (auto* b = dynamic_cast<const InputEventKey*>(&binding)) {
        auto* e = dynamic_cast<const InputEventKey*>(&event);
        if (!e) return std::nullopt;
        Key bound = b->keycode != Key::NONE ? b->keycode : b->physical_keycode;
        // A binding with a label is compared by label only, even if it also has a position; the
        // position decides only when the label is NONE.
        bool same_key = b->keycode != Key::NONE ? e->keycode == b->keycode : e->physical_keycode == b->physical_keycode;
        // Without the NONE test, a binding with no codes would match an event that has none
        // either.
        if (!same_key || bound == Key::NONE) return std::nullopt;
        if (b->location != KeyLocation::UNSPECIFIED && e->location != b->location) return std::nullopt;
        // Releases match whatever is held by then, or a key could never let go.
        if (e->pressed && !modifiers_fit(effective_modifiers(*b, bound), effective_modifiers(*e, bound), exact))
            return std::nullopt;
        return e->pressed ? 1.0f : 0.0f;
    }
    if (auto* b = dynamic_cast<const InputEventMouseButton*>(&binding)) {
        auto* e = dynamic_cast<const InputEventMouseButton*>(&event);
        if (!e || e->button != b->button) return std::nullopt;
        // As with keys, modifiers are checked on the press only, so letting go of Ctrl before the
        // button still matches the release.
        if (e->pressed && !modifiers_fit(b->modifiers, e->modifiers, exact)) return std::nullopt;
        return e->pressed ? 1.0f : 0.0f;
    }
    if (auto* b = dynamic_cast<const InputEventMouseWheel*>(&binding)) {
        auto* e = dynamic_cast<const InputEventMouseWheel*>(&event);
        // A wheel step has no release to protect, so its modifiers must fit every time.
        if (!e || e->direction() != b->direction() || !modifiers_fit(b->modifiers, e->modifiers, exact))
            return std::nullopt;
        return 1.0f;
    }
    if (auto* b = dynamic_cast<const InputEventScreenTouch*>(&binding)) {
        auto* e = dynamic_cast<const InputEventScreenTouch*>(&event);
        // A negative bound index accepts any finger; otherwise the finger must be the same one.
        if (!e || (b->index >= 0 && e->index != b->index)) return std::nullopt;
        return e->pressed ? 1.0f : 0.0f;
    }
    return std::nullopt;
}

bool event_pressed(const InputEvent& event) {
    if (auto* e = dynamic_cast<const InputEventKey*>(&event)) return e->pressed;
    if (auto* e = dynamic_cast<const InputEventMouseButton*>(&event)) return e->pressed;
    if (auto* e = dynamic_cast<const InputEventScreenTouch*>(&event)) return e->pressed;
    if (auto* e = dynamic_cast<const InputEventAction*>(&event)) return e->pressed;
    // A wheel step counts as a press. Kinds not listed here, such as motion, count as not pressed,
    // but they match no binding, so event_is_action_released() still returns false for them.
    return dynamic_cast<const InputEventMouseWheel*>(&event) != nullptr;
}

Value key_binding(Key key, std::uint8_t modifiers = MOD_NONE) {
    // Goes through the codec so that the built-in defaults have the same record form that
    // load_from_value() reads.
    InputEventKey event(key, true, modifiers);
    return InputEventCodec::to_value(event);
}
}  // namespace

InputMap& InputMap::get() {
    static InputMap map;
    return map;
}

InputMap::InputMap() { reset(); }

void InputMap::reset() {
    // Set first, so that load_defaults() runs with the built-in record in place. This also
    // discards a record given earlier to set_defaults().
    _defaults = builtin_defaults();
    load_defaults();
}

Value InputMap::builtin_defaults() {
    struct Entry {
        const char* name;
        std::vector<Value> events;
    };
    // One key may serve several actions: Space is in both ui_accept and ui_select. Shift+Tab fits
    // ui_focus_prev and, unless matched with `exact`, ui_focus_next too, because extra modifiers
    // are allowed.
    const Entry entries[] = {
        {"ui_accept", {key_binding(Key::ENTER), key_binding(Key::KP_ENTER), key_binding(Key::SPACE)}},
        {"ui_select", {key_binding(Key::SPACE)}},
        {"ui_cancel", {key_binding(Key::ESCAPE)}},
        {"ui_focus_next", {key_binding(Key::TAB)}},
        {"ui_focus_prev", {key_binding(Key::TAB, MOD_SHIFT)}},
        {"ui_left", {key_binding(Key::LEFT)}},
        {"ui_right", {key_binding(Key::RIGHT)}},
        {"ui_up", {key_binding(Key::UP)}},
        {"ui_down", {key_binding(Key::DOWN)}},
        {"ui_page_up", {key_binding(Key::PAGE_UP)}},
        {"ui_page_down", {key_binding(Key::PAGE_DOWN)}},
        {"ui_home", {key_binding(Key::HOME)}},
        {"ui_end", {key_binding(Key::END)}},
    };
    Value actions = Value::array();
    for (const auto& e : entries)
        actions.push_back({{"name", e.name}, {"deadzone", DEFAULT_DEADZONE}, {"events", e.events}});
    return {{"actions", std::move(actions)}};
}

const InputMap::Action* InputMap::_find(std::string_view action) const {
    // Names are compared in list order. The result points into _actions, so it must not be kept
    // across adding or erasing actions.
    auto it = std::find_if(_actions.begin(), _actions.end(), [&](const Action& a) { return a.name == action; });
    return it == _actions.end() ? nullptr : &*it;
}

InputMap::Action* InputMap::_find(std::string_view action) {
    // Reuses the const search; casting const away is valid because this object is not const here.
    return const_cast<Action*>(static_cast<const InputMap*>(this)->_find(action));
}

void InputMap::add_action(std::string_view action, float deadzone) {
    if (Action* existing = _find(action)) {
        // Adding an existing name changes only its deadzone and keeps its bindings, so names stay
        // unique.
        existing->deadzone = deadzone;
        return;
    }
    _actions.push_back(Action{std::string(action), deadzone, {}});
}

void InputMap::erase_action(std::string_view action) {
    std::erase_if(_actions, [&](const Action& a) { return a.name == action; });
}

bool InputMap::has_action(std::string_view action) const { return _find(action) != nullptr; }

std::vector<std::string> InputMap::get_actions() const {
    std::vector<std::string> names;
    names.reserve(_actions.size());
    // The names are copied, so the caller may change the map while walking the result.
    for (const auto& a : _actions) names.push_back(a.name);
    return names;
}

bool InputMap::action_add_event(std::string_view action, const InputEvent& event) {
    Action* a = _find(action);
    // Refuses an unknown action, a kind that cannot be bound and a full list; a repeated binding
    // is refused next. The event is cloned, so the caller keeps its own.
    if (!a || InputEventCodec::to_value(event).is_null() || a->events.size() >= MAX_EVENTS_PER_ACTION) return false;
    if (action_has_event(action, event)) return false;
    a->events.push_back(event.clone());
    return true;
}

void InputMap::action_erase_event(std::string_view action, const InputEvent& event) {
    if (Action* a = _find(action))
        std::erase_if(a->events, [&](const auto& e) { return InputEventCodec::same_binding(*e, event); });
}

void InputMap::action_erase_events(std::string_view action) {
    if (Action* a = _find(action)) a->events.clear();
}

bool InputMap::action_has_event(std::string_view action, const InputEvent& event) const {
    const Action* a = _find(action);
    return a && std::any_of(a->events.begin(), a->events.end(),
                            [&](const auto& e) { return InputEventCodec::same_binding(*e, event); });
}

std::vector<const InputEvent*> InputMap::action_get_events(std::string_view action) const {
    std::vector<const InputEvent*> out;
    // The map still owns these events; the pointers go bad once a binding is erased or the map is
    // reloaded.
    if (const Action* a = _find(action))
        for (const auto& e : a->events) out.push_back(e.get());
    return out;
}

float InputMap::action_get_deadzone(std::string_view action) const {
    const Action* a = _find(action);
    // An unknown action gets the default, which lets Input ask about names that were never added.
    return a ? a->deadzone : DEFAULT_DEADZONE;
}

void InputMap::action_set_deadzone(std::string_view action, float deadzone) {
    if (Action* a = _find(action)) a->deadzone = std::clamp(deadzone, 0.0f, 1.0f);
}

std::optional<float> InputMap::event_match(const InputEvent& event, std::string_view action, bool exact) const {
    if (auto* e = dynamic_cast<const InputEventAction*>(&event)) {
        // An action event matches by name without looking at the bindings, but the action must
        // exist in the map.
        if (e->action != action || !has_action(action)) return std::nullopt;
        return e->pressed ? std::clamp(e->strength, 0.0f, 1.0f) : 0.0f;
    }
    const Action* a = _find(action);
    if (!a) return std::nullopt;
    for (const auto& binding : a->events)
        if (auto strength = binding_match(*binding, event, exact)) return strength;
    return std::nullopt;
}

bool InputMap::event_is_action(const InputEvent& event, std::string_view action, bool exact) const {
    return event_match(event, action, exact).has_value();
}

bool InputMap::event_is_action_pressed(const InputEvent& event, std::string_view action, bool allow_echo,
                                       bool exact) const {
    // Only keys repeat, so this filter leaves the other kinds alone.
    if (auto* key = dynamic_cast<const InputEventKey*>(&event); key && key->echo && !allow_echo) return false;
    return event_pressed(event) && event_is_action(event, action, exact);
}

bool InputMap::event_is_action_released(const InputEvent& event, std::string_view action) const {
    return !event_pressed(event) && event_is_action(event, action);
}

Value InputMap::to_value() const {
    Value actions = Value::array();
    for (const auto& a : _actions) {
        Value events = Value::array();
        for (const auto& e : a.events) events.push_back(InputEventCodec::to_value(*e));
        actions.push_back({{"name", a.name}, {"deadzone", a.deadzone}, {"events", std::move(events)}});
    }
    return {{"actions", std::move(actions)}};
}

void InputMap::load_from_value(const Value& record) {
    // Cleared first, so loading replaces the map instead of merging into it, even when entries are
    // then skipped.
    _actions.clear();
    for (const auto& entry : val::get_array(record, "actions")) {
        std::string name = val::get_string(entry, "name");
        if (name.empty()) {
            Messages::warning("input map: action without a name skipped");
            continue;
        }
        // If a name appears twice, the later deadzone wins and the later bindings are added to the
        // earlier ones.
        add_action(name, static_cast<float>(std::clamp(val::get_float(entry, "deadzone", DEFAULT_DEADZONE), 0.0, 1.0)));
        for (const auto& event_record : val::get_array(entry, "events")) {
            std::string why;
            auto event = InputEventCodec::from_value(event_record, &why);
            if (!event) {
                Messages::warning("input map: a binding of \"" + name + "\" skipped: " + why);
                continue;
            }
            // Repeated bindings and those past MAX_EVENTS_PER_ACTION are turned down by this call
            // and do not end the load.
            action_add_event(name, *event);
        }
    }
}

// Only stores the record; the current actions stay as they are.
void InputMap::set_defaults(Value record) { _defaults = std::move(record); }

}  // namespace engine
