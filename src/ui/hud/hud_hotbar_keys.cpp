// The skill bar's key labels: the key text of a binding, the labels, and the
// capture that binds a new key from the bar (started by a click on a label).

#include <cctype>

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputMap.h"
#include "engine/input/Key.h"
#include "engine/ui/Label.h"
#include "src/entities/local_player.h"
#include "src/core/global.h"
#include "src/ui/handlers/skill_button.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"

namespace game {

namespace {

// Turns key bindings into label text and runs the capture that binds a new key. A left click on a
// label opens a capture, kept in the listening action and label, and blocks the player character's
// input. While that action is set, handle_capture_input reads key events: Escape cancels, an
// ordinary key binds on its press, a modifier held alone binds on its release. Binding and
// cancelling both finish in _end_capture, which lifts the block and empties the shared state.
constexpr engine::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};

// Works byte by byte; the cast matters because toupper is undefined for the negative values that
// non-ASCII bytes have where char is signed.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Null while the HUD is outside the tree or the group holds no LocalPlayer, so callers test the
// result.
LocalPlayer* own_character(const HUD& hud) {
    engine::SceneTree* tree = hud.get_tree();
    return tree ? dynamic_cast<LocalPlayer*>(tree->get_first_node_in_group("local_player")) : nullptr;
}

}  // namespace

std::string HudHotbar::_hotkey_event_text(const engine::InputEventKey& event) {
    // The physical key comes first and the logical one is used only when there is none.
    const engine::Key base = event.physical_keycode != engine::Key::NONE ? event.physical_keycode : event.keycode;
    const auto code = static_cast<std::uint32_t>(base);
    // Codes 33 to 126 are printable ASCII and stand for themselves, so 49 gives "1"; space (32)
    // and the keys beyond the range go by their names.
    const std::string key = code >= 33 && code <= 126 ? std::string(1, static_cast<char>(code)) : engine::key_name(base);
    std::string text;
    // Modifiers come in a fixed order whatever order they were pressed in: Shift, Ctrl and Q give
    // "CTRL+SHIFT+Q".
    auto part = [&text](const char* name) { text += text.empty() ? name : std::string("+") + name; };
    if (event.ctrl()) part("CTRL");
    if (event.alt()) part("ALT");
    if (event.shift()) part("SHIFT");
#ifdef __APPLE__
    if (event.meta()) part("CMD");
#else
    if (event.meta()) part("META");
#endif
    const std::string last = upper(key);
    return text.empty() ? last : text + "+" + last;
}

// Bindings that are not keys are passed over, so an action bound only to other events reads as
// having no key.
std::string HudHotbar::first_key_text(std::string_view action) {
    const engine::InputMap& map = engine::InputMap::get();
    if (!map.has_action(action)) return "";
    for (const engine::InputEvent* event : map.action_get_events(action))
        if (const auto* key = dynamic_cast<const engine::InputEventKey*>(event)) return _hotkey_event_text(*key);
    return "";
}

void HudHotbar::_refresh_hotkey_label(const std::string& action, engine::Label* label) {
    if (!label) return;
    const std::string text = first_key_text(action);
    label->set_text(text.empty() ? NO_KEY : text);
    label->add_theme_color_override("font_color", WHITE);
}

void HudHotbar::_on_hotkey_label_input(engine::InputEvent& event, const std::string& action, engine::Label* label) {
    const auto* click = dynamic_cast<const engine::InputEventMouseButton*>(&event);
    if (!click || !click->pressed || click->button != engine::MouseButton::LEFT) return;
    // A running capture is cancelled before the new action is stored, because the cancel redraws
    // the old label from the stored pair; later, the old label would stay at "...".
    if (!_hotkey_listening_action.empty()) _cancel_hotkey_listening();
    _hotkey_listening_action = action;
    _hotkey_listening_label = label;
    _hotkey_pending_modifier_set = false;
    label->set_text("...");
    label->add_theme_color_override("font_color", CAPTURE_TINT);
    if (LocalPlayer* own = own_character(_hud)) {
        _hotkey_previous_player_input_enabled = own->input_enabled();
        own->set_input_block("hotkey", true);
    }
    label->accept_event();
    event.set_handled();
}

// Does not redraw the label, and drops the reference to it, so callers must restore text or colour
// first. The emptied action is what marks that no capture runs.
void HudHotbar::_end_capture() {
    if (LocalPlayer* own = own_character(_hud)) own->set_input_block("hotkey", false);  // the other blocks keep what they held
    _hotkey_listening_action.clear();
    _hotkey_listening_label = nullptr;
    _hotkey_pending_modifier_set = false;
}

void HudHotbar::_cancel_hotkey_listening() {
    if (_hotkey_listening_action.empty()) return;
    _refresh_hotkey_label(_hotkey_listening_action, _hotkey_listening_label.get());
    _end_capture();
}

// Returns true only for events it used up. Repeats of a held key and events that are not keys are
// left to the rest of the input handler.
bool HudHotbar::handle_capture_input(engine::InputEvent& event) {
    if (_hotkey_listening_action.empty()) return false;
    auto* key = dynamic_cast<engine::InputEventKey*>(&event);
    if (!key || key->echo) return false;
    const engine::Key code = key->keycode != engine::Key::NONE ? key->keycode : key->physical_keycode;
    const bool modifier = engine::modifier_of_key(code) != engine::MOD_NONE;
    if (key->pressed) {
        if (code == engine::Key::ESCAPE) {
            _cancel_hotkey_listening();
        } else if (modifier) {
            // A modifier may begin a combination, so its press is only noted. With Ctrl then Q,
            // the press of Q drops the note and binds "CTRL+Q".
            _hotkey_pending_modifier_set = true;
            _hotkey_pending_modifier = static_cast<int>(code);
        } else {
            _hotkey_pending_modifier_set = false;
            _bind_hotbar_key(*key);
        }
        event.set_handled();
        return true;
    }
    // Only the modifier pressed last can bind alone: after Ctrl then Shift, releasing Ctrl does
    // nothing and releasing Shift binds Shift.
    if (modifier && _hotkey_pending_modifier_set && static_cast<int>(code) == _hotkey_pending_modifier) {
        // A fresh event takes over just the key codes, leaving behind whatever modifier flags the
        // release carried.
        engine::InputEventKey alone(key->keycode, true);
        alone.physical_keycode = key->physical_keycode;
        _bind_hotbar_key(alone);
        event.set_handled();
        return true;
    }
    return false;
}

void HudHotbar::_bind_hotbar_key(const engine::InputEventKey& event) {
    const std::string action = _hotkey_listening_action;
    if (action.empty()) return;
    engine::InputMap& map = engine::InputMap::get();
    if (!map.has_action(action)) map.add_action(action);
    engine::InputEventKey binding = event;
    binding.pressed = true;
    binding.echo = false;
    const std::vector<const engine::InputEvent*> events = map.action_get_events(action);
    std::vector<std::unique_ptr<engine::InputEvent>> kept;
    // The new key replaces the first binding and the others keep their order: "1", "Q" with a new
    // "E" becomes "E", "Q". They are cloned before the erase, since the list holds only pointers
    // to the map's events.
    for (std::size_t i = 1; i < events.size(); ++i) kept.push_back(events[i]->clone());
    map.action_erase_events(action);
    map.action_add_event(action, binding);
    for (const auto& other : kept) map.action_add_event(action, *other);
    if (engine::Label* label = _hotkey_listening_label.get()) label->add_theme_color_override("font_color", WHITE);
    _end_capture();
    if (Global* global = Global::get()) {
        global->save_hotkeys();
    } else {
        _on_hotkeys_changed();
    }
}

void HudHotbar::_on_hotkeys_changed() {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (SkillButton* button = slot_button(i)) _refresh_hotkey_label(SLOTS[i].action, button->hotkey_label());
        _update_skill_button(i);
    }
    // The profession button's tooltip also contains the key text, so the button is refreshed along
    // with its label.
    if (SkillButton* p = profession_button()) _refresh_hotkey_label(PROFESSION_SKILL_ACTION, p->hotkey_label());
    _refresh_profession_skill_button();
}

}  // namespace game
