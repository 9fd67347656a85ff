#pragma once
// Named input actions and the events bound to them. One of the engine's named
// services, reached through InputMap::get().
//
// Matching: a key binding names a logical key (keycode) or, when that is 0, a
// physical one; a binding matches an event when the binding's modifiers are all
// held (extra held modifiers do not stop it, so Shift-to-run still lets the
// movement keys work). `exact` asks for the same modifiers.
//
// The default map is a snapshot: the engine's interface actions ("ui_accept",
// "ui_cancel", "ui_up", ...) until the project stores its own with
// set_defaults_from_current() or set_defaults(record). load_defaults() puts it back.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/InputEvent.h"
#include "engine/core/Value.h"

namespace engine {

class InputMap {
public:
    static constexpr float DEFAULT_DEADZONE = 0.5f;
    static constexpr std::size_t MAX_EVENTS_PER_ACTION = 32;

    [[nodiscard]] static InputMap& get();

    void add_action(std::string_view action, float deadzone = DEFAULT_DEADZONE);
    void erase_action(std::string_view action);
    [[nodiscard]] bool has_action(std::string_view action) const;
    [[nodiscard]] std::vector<std::string> get_actions() const;  // in the order added

    // False for an unknown action, an event kind that cannot be bound, a
    // binding the action already has, or a full action.
    bool action_add_event(std::string_view action, const InputEvent& event);
    void action_erase_event(std::string_view action, const InputEvent& event);
    void action_erase_events(std::string_view action);
    [[nodiscard]] bool action_has_event(std::string_view action, const InputEvent& event) const;
    [[nodiscard]] std::vector<const InputEvent*> action_get_events(std::string_view action) const;
    [[nodiscard]] float action_get_deadzone(std::string_view action) const;
    void action_set_deadzone(std::string_view action, float deadzone);

    // How strongly `event` presses `action` (nullopt: it is not one of its
    // bindings). Release events match too, with strength 0.
    [[nodiscard]] std::optional<float> event_match(const InputEvent& event, std::string_view action,
                                                   bool exact = false) const;
    [[nodiscard]] bool event_is_action(const InputEvent& event, std::string_view action, bool exact = false) const;
    [[nodiscard]] bool event_is_action_pressed(const InputEvent& event, std::string_view action,
                                               bool allow_echo = false, bool exact = false) const;
    [[nodiscard]] bool event_is_action_released(const InputEvent& event, std::string_view action) const;

    // {"actions": [{"name", "deadzone", "events": [...]}]} with events as in InputEventCodec.
    [[nodiscard]] Value to_value() const;
    // Replaces the whole map; entries that do not parse are skipped with a warning.
    void load_from_value(const Value& record);

    void set_defaults(Value record);
    void set_defaults_from_current() { set_defaults(to_value()); }
    [[nodiscard]] const Value& get_defaults() const { return _defaults; }
    void load_defaults() { load_from_value(_defaults); }
    // The engine's interface actions alone, as a map record.
    [[nodiscard]] static Value builtin_defaults();

    // Back to the built-in defaults, loaded (tests).
    void reset();

private:
    InputMap();
    struct Action {
        std::string name;
        float deadzone = DEFAULT_DEADZONE;
        std::vector<std::unique_ptr<InputEvent>> events;
    };
    [[nodiscard]] const Action* _find(std::string_view action) const;
    [[nodiscard]] Action* _find(std::string_view action);

    std::vector<Action> _actions;
    Value _defaults;
};

}  // namespace engine
