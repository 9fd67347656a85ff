#pragma once
// A stand-in for the character-select screen with what the game socket relies
// on: it connects with a freshly ensured access token, and turns a failed
// attempt into the player's text (an expired session leads back to the login
// screen after a moment). During the silent background check for a character
// still held in the world a failure only reveals the list. The cards, the
// channels, the lobby and the world entry come with the real screen.

#include <string>
#include <string_view>

#include "engine/ui/Control.h"

namespace engine {
class VBoxContainer;
}

namespace game {

class StatusLine;

class PlayerSelect : public engine::Control {
public:
    static constexpr std::string_view SCENE = "scenes/menu/PlayerSelect";
    static constexpr std::string_view LOGIN_SCENE = "scenes/menu/LoginScreen";
    // Time to read "session expired" before the login screen comes back.
    static constexpr double RETURN_TO_LOGIN_DELAY_S = 2.0;

    PlayerSelect();

    // The silent check: the list stays hidden while the game server is asked
    // about a held character; any failure only reveals it.
    void begin_hold_check();
    // The connect step of an entry: a fresh access token, then the game socket.
    void connect_game();

    void _on_ws_connection_failed(const std::string& reason);

    [[nodiscard]] bool is_background_hold_check() const { return _background_hold_check; }
    [[nodiscard]] engine::VBoxContainer* central_panel() const { return _central_panel; }
    [[nodiscard]] StatusLine* status_line() const { return _status; }

    void _ready() override;

private:
    void _connect_with_fresh_token();
    void _on_token_ready(bool ok);
    void _reveal_list();
    void _session_expired();

    engine::VBoxContainer* _central_panel = nullptr;
    StatusLine* _status = nullptr;
    bool _background_hold_check = false;
    bool _returning_to_login = false;
};

}  // namespace game
