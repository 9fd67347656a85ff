// Global: the key bindings the player may remap, their wire form and the
// restoring of the project's defaults.
#include "src/core/global.h"

#include <algorithm>
#include <memory>

#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputMap.h"
#include "src/core/log.h"

namespace game {

using engine::Value;

const std::vector<std::string_view>& Global::managed_actions() {
    static const std::vector<std::string_view> actions = {
        "move_up", "move_down", "move_left", "move_right",
        "move_up_left", "move_up_right", "move_down_left", "move_down_right",
        "turn_in_place", "sit", "jump", "sprint", "sneak",
        "use_skill_1", "use_skill_2", "use_skill_3", "use_profession_skill", "minigame_strike",
        "action_slot_1", "action_slot_2", "action_slot_3", "action_slot_4", "action_slot_5", "action_slot_6",
        "action_slot_7", "action_slot_8", "action_slot_9", "action_slot_10", "action_slot_11", "action_slot_12",
        "toggle_inventory", "toggle_character", "toggle_map", "toggle_quests", "team_ping", "toggle_chat",
        "toggle_settings", "toggle_gm_panel", "toggle_gm_console", "gm_floor_up", "gm_floor_down", "gm_ghost",
        "highlight_chat", "session_info",
    };
    return actions;
}

namespace {

constexpr std::string_view UI_NAVIGATION[] = {"ui_up", "ui_down", "ui_left", "ui_right"};
// More entries than this in a stored layout are not read (44 actions, a few repeats).
constexpr std::size_t MAX_STORED_BINDINGS = 1024;

bool is_managed(std::string_view action) {
    const auto& actions = Global::managed_actions();
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

bool is_arrow(engine::Key key) {
    return key == engine::Key::UP || key == engine::Key::DOWN || key == engine::Key::LEFT || key == engine::Key::RIGHT;
}

Value key_to_wire(const engine::InputEventKey& key) {
    return {
        {"keycode", static_cast<std::uint32_t>(key.keycode)},
        {"physical_keycode", static_cast<std::uint32_t>(key.physical_keycode)},
        {"shift", key.shift()},
        {"ctrl", key.ctrl()},
        {"alt", key.alt()},
        {"meta", key.meta()},
        {"location", static_cast<int>(key.location)},
    };
}

engine::Key key_code(const Value& stored, std::string_view field) {
    const std::int64_t code = engine::val::get_int(stored, field, 0);
    if (code < 0 || code > 0xFFFFFFFFll) return engine::Key::NONE;
    return static_cast<engine::Key>(static_cast<std::uint32_t>(code));
}

engine::InputEventKey key_from_wire(const Value& stored) {
    engine::InputEventKey key;
    key.pressed = true;
    key.keycode = key_code(stored, "keycode");
    key.physical_keycode = key_code(stored, "physical_keycode");
    key.set_modifier(engine::MOD_SHIFT, engine::val::get_bool(stored, "shift"));
    key.set_modifier(engine::MOD_CTRL, engine::val::get_bool(stored, "ctrl"));
    key.set_modifier(engine::MOD_ALT, engine::val::get_bool(stored, "alt"));
    key.set_modifier(engine::MOD_META, engine::val::get_bool(stored, "meta"));
    const std::int64_t location = engine::val::get_int(stored, "location", 0);
    key.location = location == 1 ? engine::KeyLocation::LEFT
                   : location == 2 ? engine::KeyLocation::RIGHT
                                   : engine::KeyLocation::UNSPECIFIED;
    return key;
}

}  // namespace

Value Global::hotkeys_to_wire() const {
    const engine::InputMap& map = engine::InputMap::get();
    Value bindings = Value::array();
    for (std::string_view action : managed_actions()) {
        if (!map.has_action(action)) continue;
        Value keys = Value::array();
        for (const engine::InputEvent* event : map.action_get_events(action))
            if (const auto* key = dynamic_cast<const engine::InputEventKey*>(event)) keys.push_back(key_to_wire(*key));
        bindings.push_back({{"action", std::string(action)}, {"keys", std::move(keys)}});
    }
    return {{"layout", HOTKEY_LAYOUT}, {"bindings", std::move(bindings)}};
}

bool Global::save_hotkeys() {
    const bool handed = send_update_hotkeys && send_update_hotkeys(hotkeys_to_wire());
    if (!handed) {
        // The live bindings stay changed for this session only; say so rather than pretend.
        if (Log* log = Log::get()) log->warn("hotkeys_save_failed", {{"reason", "not_sent"}});
        hotkeys_save_failed.emit(engine::tr("HOTKEYS_SAVE_FAILED"));
    }
    hotkeys_changed.emit();
    return handed;
}

void Global::apply_hotkeys(const Value& data) {
    _restore_default_hotkeys();
    engine::InputMap& map = engine::InputMap::get();
    const Value bindings = engine::val::get_array(data, "bindings");
    if (engine::val::get_int(data, "layout", 0) == HOTKEY_LAYOUT) {
        std::size_t read = 0;
        for (const Value& entry : bindings) {
            if (++read > MAX_STORED_BINDINGS) break;
            const std::string action = engine::val::get_string(entry, "action");
            if (!is_managed(action) || !map.has_action(action)) continue;
            map.action_erase_events(action);
            // No action holds more bindings than the input map's limit: read no more than that.
            std::size_t keys_read = 0;
            for (const Value& stored : engine::val::get_array(entry, "keys")) {
                if (++keys_read > engine::InputMap::MAX_EVENTS_PER_ACTION) break;
                if (stored.is_object()) map.action_add_event(action, key_from_wire(stored));
            }
        }
    }
    hotkeys_editable = true;
    hotkeys_changed.emit();
}

void Global::_restore_default_hotkeys() {
    engine::InputMap::get().load_defaults();
    _remove_arrow_keys_from_ui_actions();
}

void Global::_remove_arrow_keys_from_ui_actions() {
    engine::InputMap& map = engine::InputMap::get();
    for (std::string_view action : UI_NAVIGATION) {
        if (!map.has_action(action)) continue;
        std::vector<std::unique_ptr<engine::InputEvent>> arrows;
        for (const engine::InputEvent* event : map.action_get_events(action)) {
            const auto* key = dynamic_cast<const engine::InputEventKey*>(event);
            if (key && (is_arrow(key->keycode) || is_arrow(key->physical_keycode))) arrows.push_back(key->clone());
        }
        for (const auto& arrow : arrows) map.action_erase_event(action, *arrow);
    }
}

}  // namespace game
