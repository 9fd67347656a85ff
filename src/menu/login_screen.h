#pragma once
// A stand-in for the login screen with what the game socket relies on: on
// opening it sends the player to the updater when an update is demanded, else
// shows the message the previous session left (once); and the server choice
// that points every endpoint, the game socket's included, at the chosen set.
// The account form, the server status and the hand-over to character select
// come with the real screen.

#include <string_view>

#include "engine/core/Value.h"
#include "engine/ui/Control.h"

namespace game {

class StatusLine;

class LoginScreen : public engine::Control {
public:
    static constexpr std::string_view SCENE = "scenes/menu/LoginScreen";

    LoginScreen();

    [[nodiscard]] StatusLine* status_line() const { return _status; }
    // The servers offered, in the order of `ConfigService.visible_servers()`.
    [[nodiscard]] const engine::Value& server_entries() const { return _server_entries; }

    // The player picked the server at `index` (ignored when out of range).
    void _on_server_selected(int index);

    void _ready() override;

private:
    void _run_forced_update();

    StatusLine* _status = nullptr;
    engine::Value _server_entries = engine::Value::array();
};

}  // namespace game
