// Global: the key bindings the player may remap, their wire form and the
// restoring of the project's defaults.
#include "src/singletons/global.h"

#include "src/singletons/log.h"

namespace game {

using engine::Value;

const std::vector<std::string_view>& Global::managed_actions() {
    // Built once, on the first call. The views point to string literals, so they stay valid for
    // the whole run.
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

Value Global::hotkeys_to_wire() const {
    // The nested pairs form a dictionary, and Value::array() makes bindings an empty list rather
    // than null.
    return {{"layout", HOTKEY_LAYOUT}, {"bindings", Value::array()}};
}

// Returns what the send callback reports, or false when none is set. hotkeys_changed goes out in
// both cases, so a listener cannot take it as proof that the bindings were sent.
bool Global::save_hotkeys() {
    const bool handed = send_update_hotkeys && send_update_hotkeys(hotkeys_to_wire());
    hotkeys_changed.emit();
    return handed;
}

void Global::apply_hotkeys(const Value& /*data*/) {
    _restore_default_hotkeys();
    // Set before the signal, so listeners that read it while handling hotkeys_changed already see
    // the bindings as editable.
    hotkeys_editable = true;
    hotkeys_changed.emit();
}

void Global::_restore_default_hotkeys() { _remove_arrow_keys_from_ui_actions(); }

void Global::_remove_arrow_keys_from_ui_actions() {}

}  // namespace game
