/*
 * Fills the engine's input map from one static table of actions and keys, then stores the result
 * as the map's defaults. installed() lets a caller find out first whether that has been done,
 * since install() replaces the bindings of the actions it lists.
 */
#include "src/core/default_input_map.h"

#include <initializer_list>
#include <string_view>

#include "engine/input/InputEventKey.h"
#include "engine/input/InputMap.h"

namespace game {

namespace {

using engine::Key;

struct DefaultKey {
    Key key;
    std::uint8_t modifiers = engine::MOD_NONE;
};

// An initializer_list only refers to its keys. Entries must therefore stay in the static table,
// where the key arrays live as long as the table itself.
struct DefaultAction {
    std::string_view action;
    std::initializer_list<DefaultKey> keys;
};

// Movement also takes the arrow keys, which the interface actions give up.
const DefaultAction DEFAULTS[] = {
    {"move_up", {{Key::W}, {Key::UP}}},
    {"move_down", {{Key::S}, {Key::DOWN}}},
    {"move_left", {{Key::A}, {Key::LEFT}}},
    {"move_right", {{Key::D}, {Key::RIGHT}}},
    {"move_up_left", {{Key::KP_7}}},
    {"move_up_right", {{Key::KP_9}}},
    {"move_down_left", {{Key::KP_1}}},
    {"move_down_right", {{Key::KP_3}}},
    {"turn_in_place", {{Key::CTRL}}},
    {"sit", {{Key::X}}},
    {"jump", {{Key::SPACE}}},
    {"sprint", {{Key::SHIFT}}},
    {"sneak", {{Key::ALT}}},
    {"use_skill_1", {{Key::F1}}},
    {"use_skill_2", {{Key::F2}}},
    {"use_skill_3", {{Key::F3}}},
    {"use_profession_skill", {{Key::F}}},
    {"minigame_strike", {{Key::V}}},
    {"action_slot_1", {{Key::KEY_1}}},
    {"action_slot_2", {{Key::KEY_2}}},
    {"action_slot_3", {{Key::KEY_3}}},
    {"action_slot_4", {{Key::KEY_4}}},
    {"action_slot_5", {{Key::KEY_5}}},
    {"action_slot_6", {{Key::KEY_6}}},
    {"action_slot_7", {{Key::KEY_7}}},
    {"action_slot_8", {{Key::KEY_8}}},
    {"action_slot_9", {{Key::KEY_9}}},
    {"action_slot_10", {{Key::KEY_0}}},
    {"action_slot_11", {{Key::MINUS}}},
    {"action_slot_12", {{Key::EQUAL}}},
    {"toggle_inventory", {{Key::I}, {Key::B}}},
    {"toggle_character", {{Key::C}}},
    {"toggle_map", {{Key::M}}},
    {"toggle_quests", {{Key::L}}},
    {"team_ping", {{Key::G}}},
    {"toggle_chat", {{Key::ENTER}}},
    {"toggle_settings", {{Key::O}}},
    {"toggle_gm_panel", {{Key::F10}}},
    {"toggle_gm_console", {{Key::QUOTE_LEFT}}},
    {"gm_floor_up", {{Key::PAGE_UP}}},
    {"gm_floor_down", {{Key::PAGE_DOWN}}},
    {"gm_ghost", {{Key::F9}}},
    {"highlight_chat", {{Key::H}}},
    {"session_info", {{Key::TAB}}},
};

}  // namespace

// The first table entry stands for the whole set: a map that already has "move_up" counts as
// installed, whatever else it holds.
bool DefaultInputMap::installed() { return engine::InputMap::get().has_action(DEFAULTS[0].action); }

void DefaultInputMap::install() {
    engine::InputMap& map = engine::InputMap::get();
    for (const DefaultAction& entry : DEFAULTS) {
        if (!map.has_action(entry.action)) map.add_action(entry.action);
        // Clears old bindings first, so a second install() does not add the same keys twice.
        // Actions outside the table are left alone.
        map.action_erase_events(entry.action);
        for (const DefaultKey& key : entry.keys) {
            engine::InputEventKey event(key.key, true, key.modifiers);
            map.action_add_event(entry.action, event);
        }
    }
    // Has to come after the loop, because it takes the map's current content as the defaults.
    map.set_defaults_from_current();
}

}  // namespace game
