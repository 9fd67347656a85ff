#include "src/ui/hud/hud_hotkeys.h"

#include "engine/core/InputEvent.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputMap.h"
#include "engine/ui/Gui.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/TextEdit.h"
#include "src/entities/local_player.h"
#include "src/ui/game_root_links.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_chat.h"
#include "src/ui/hud/hud_chat_input.h"
#include "src/ui/hud/hud_floating_chat.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/ui/hud/hud_menu_bar.h"
#include "src/ui/hud/hud_window.h"
#include "src/ui/hud/settings_window_query.h"
#include "src/ui/overlays/global_controls.h"
#include "src/ui/overlays/pause_menu.h"

namespace game {

namespace {

bool pressed(const engine::InputEvent& event, const char* action) {
    const engine::InputMap& map = engine::InputMap::get();
    return map.has_action(action) && map.event_is_action_pressed(event, action);
}

bool is_gm() {
    const Global* global = Global::get();
    return global && global->is_gm;
}

}  // namespace

HudHotkeys::HudHotkeys(HUD& hud, HudMenuBar& menu, HudChat& chat, HudHotbar& hotbar)
    : _hud(hud), _menu(menu), _chat(chat), _hotbar(hotbar) {}

bool HudHotkeys::_text_field_has_focus() const {
    const engine::Gui* gui = _hud.get_gui();
    const engine::Control* focus = gui ? gui->get_focus_owner() : nullptr;
    return dynamic_cast<const engine::LineEdit*>(focus) || dynamic_cast<const engine::TextEdit*>(focus) ||
           dynamic_cast<const engine::SpinBox*>(focus);
}

bool HudHotkeys::handle_input(engine::InputEvent& event) {
    // 1. A hotbar key capture takes every event.
    if (!_hotbar._hotkey_listening_action.empty()) {
        _hotbar.handle_capture_input(event);
        return event.is_handled();
    }
    // 2. A settings window capturing a key gets the key itself.
    if (_hud._is_settings_listening_for_key()) return false;
    const engine::InputMap& map = engine::InputMap::get();
    // 3. The chat key while the chat input has not the keys.
    if (pressed(event, "toggle_chat") && !_chat.chat_input()->has_focus()) {
        if (!_chat.input().toggle_chat()) return false;  // the chat is switched off: the key passes on
        event.set_handled();
        return true;
    }
    // 4. The end of a peek.
    if (map.has_action("highlight_chat") && map.event_is_action_released(event, "highlight_chat")) {
        const bool peeking = _chat.floating().highlight_active();
        _chat.floating().set_highlight_held(false);
        if (peeking) {
            event.set_handled();
            return true;
        }
    }
    // 5. A press outside the shown chat panel dismisses it; the press goes on.
    _chat.handle_pointer_press(event);
    // 6-8. Text fields, the shown chat panel and anything but a fresh key press keep the keys.
    if (_text_field_has_focus() || _chat.panel_shown()) return false;
    const auto* key = dynamic_cast<const engine::InputEventKey*>(&event);
    if (!key || !key->pressed || key->echo) return false;
    // 9. The peek.
    if (pressed(event, "highlight_chat")) {
        _chat.floating().set_highlight_held(true);
        event.set_handled();
        return true;
    }
    // 10. The hotbar slots, the first match winning.
    for (int i = 0; i < HudHotbar::SLOT_COUNT; ++i)
        if (pressed(event, HudHotbar::SLOTS[i].action)) {
            event.set_handled();
            _hotbar._on_skill_button_pressed(i);
            return true;
        }
    // 11. The profession skill.
    if (pressed(event, HudHotbar::PROFESSION_SKILL_ACTION)) {
        event.set_handled();
        _hotbar._on_profession_skill_pressed();
        return true;
    }
    // 12. The windows, sit, jump and the staff keys.
    return _window_and_action_keys(event);
}

bool HudHotkeys::_window_and_action_keys(engine::InputEvent& event) {
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    const auto act = [&event](auto&& effect) {
        event.set_handled();
        effect();
        return true;
    };
    if (pressed(event, "toggle_inventory")) return act([&] { _menu._toggle_equipment_panel(); });
    if (pressed(event, "toggle_character")) return act([&] { _menu._toggle_character_panel(); });
    if (pressed(event, "sit")) return act([&] { if (ws) ws->send_sit(); });
    if (pressed(event, "jump")) return act([&] { _hotbar._use_skill("jump"); });
    if (pressed(event, "toggle_map")) return act([&] { _menu._toggle_minimap(); });
    if (pressed(event, "toggle_quests")) return act([&] { _menu._toggle_quest_log(); });
    if (pressed(event, "toggle_settings")) return act([&] { _menu._toggle_settings_menu(); });
    // The staff window keys are swallowed without rights; the toggles check them.
    if (pressed(event, "toggle_gm_panel")) return act([&] { _menu._toggle_gm_panel(); });
    if (pressed(event, "toggle_gm_console")) return act([&] { _menu._toggle_gm_console(); });
    // The floor and ghost keys only exist for staff: without rights they pass on.
    if (!is_gm()) return false;
    for (const auto& [action, delta] : {std::pair{"gm_floor_up", 1}, std::pair{"gm_floor_down", -1}})
        if (pressed(event, action))
            return act([&, delta = delta] {
                engine::SceneTree* tree = _hud.get_tree();
                auto* own = tree ? dynamic_cast<LocalPlayer*>(tree->get_first_node_in_group("local_player")) : nullptr;
                if (own) own->gm_change_floor(delta);
            });
    if (pressed(event, "gm_ghost"))
        return act([&] { if (ws) ws->send_gm_command("set_ghost", {{"enabled", !ws->gm_ghost_enabled}}); });
    return false;
}

bool HudHotkeys::handle_cancel(engine::InputEvent& event) {
    if (event.is_handled() || !engine::InputMap::get().event_is_action_pressed(event, "ui_cancel")) return false;
    // A settings window still capturing keeps its Escape from the pause menu.
    if (_hud._is_settings_listening_for_key()) {
        event.set_handled();
        return true;
    }
    // The pause menu lies over every window: while it is up, Escape is its own.
    if (engine::SceneTree* tree = _hud.get_tree())
        if (const GameRootLinks* root = GameRootLinks::of_tree(tree); root && root->is_paused)
            return false;
    // The chat being typed in is the nearest thing to close: it goes first, alone.
    if (_hud.close_chat_panel()) {
        event.set_handled();
        return true;
    }
    bool closed = false;
    // Closed at once, all together: no motion queues behind another.
    for (const char* path : {"Control/LibraryPanel", "Control/CommunityPanel", "Control/PremiumPanel", "Control/QuestTracker"}) {
        const engine::Control* window = _menu.window(path);
        HudWindow* ops = _menu.offered(path);
        if (!window || !window->is_visible_in_tree() || !ops) continue;
        ops->set_open(false, true);
        closed = true;
    }
    if (HudWindow* staff = _menu.offered("Control/GMAdminPanel"); staff && staff->is_open().value_or(false)) {
        staff->toggle_open();
        closed = true;
    }
    if (GlobalControls* controls = _menu.global_controls(); controls && settings_window_visible(*controls)) {
        close_settings_window(*controls);
        closed = true;
    }
    if (closed) event.set_handled();
    return closed;
}

}  // namespace game

namespace game {

bool HUD::_is_settings_listening_for_key() const {
    const auto* controls = get_node_as<GlobalControls>(HudMenuBar::GLOBAL_CONTROLS_PATH);
    if (controls && settings_listening_for_key(*controls)) return true;
    // The pause menu's window counts too: the game scene keeps it beside the HUD (UI/PauseMenu).
    const engine::Node* parent = get_parent();
    const auto* pause = parent ? dynamic_cast<const PauseMenu*>(parent->get_node("PauseMenu")) : nullptr;
    return pause && settings_listening_for_key(*pause);
}

}  // namespace game
