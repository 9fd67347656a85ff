#pragma once
// The HUD's global hotkeys: its input handler, which sees every event before the
// interface and the world and turns the named input actions into hotbar presses,
// window toggles, sit, jump, the chat and the staff keys; and the cancel key's
// chain for what nothing else took, which closes the open windows. While a key is
// being captured for a new binding (by the hotbar or a settings window), while a
// text field has the keys and while the chat panel is shown, hotkeys stay quiet.
//
// Escape, in order: a hotbar key capture ends (consumed); a settings capture gets
// it; the topmost pop-up closes (the interface consumes it); the cancel chain closes
// the windows and consumes it; only an Escape nothing took toggles the pause menu.

namespace engine {
class InputEvent;
}

namespace game {

class HUD;
class HudChat;
class HudHotbar;
class HudMenuBar;

class HudHotkeys {
public:
    HudHotkeys(HUD& hud, HudMenuBar& menu, HudChat& chat, HudHotbar& hotbar);

    // The input handler's checks in their order; true when the event was consumed.
    bool handle_input(engine::InputEvent& event);
    // The cancel chain on an unhandled `ui_cancel`; true when it consumed the key.
    bool handle_cancel(engine::InputEvent& event);

private:
    bool _window_and_action_keys(engine::InputEvent& event);
    [[nodiscard]] bool _text_field_has_focus() const;

    HUD& _hud;
    HudMenuBar& _menu;
    HudChat& _chat;
    HudHotbar& _hotbar;
};

}  // namespace game
