#pragma once
// A stand-in for the character-select screen with what the screens around it
// rely on: it opens hidden behind the screen on show and presents itself when
// its list is revealed; it connects with a freshly ensured access token, and
// turns a failed attempt into the player's text (an expired session leads back
// to the login screen after a moment). During the silent background check for
// a character still held in the world a failure only reveals the list. The
// cards, the channels, the lobby and the world entry come with the real screen.

#include <string>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/ui/Control.h"

namespace engine {
class Button;
class VBoxContainer;
}  // namespace engine

namespace game {

class PregameFooter;
enum class StatusState;

class PlayerSelect : public engine::Control {
public:
    static constexpr std::string_view SCENE = "scenes/menu/PlayerSelect";
    static constexpr std::string_view LOGIN_SCENE = "scenes/menu/LoginScreen";
    static constexpr std::string_view CREATION_SCENE = "scenes/menu/CharacterCreation";
    // Time to read "session expired" before the login screen comes back.
    static constexpr double RETURN_TO_LOGIN_DELAY_S = 2.0;
    static constexpr double HOLD_CHECK_TIMEOUT_S = 4.0;
    // The name of the input shield laid over the screen that stays on show.
    static constexpr std::string_view SHIELD_NAME = "HandOverShield";

    PlayerSelect();
    ~PlayerSelect() override;

    // Opens the screen hidden behind `current`, which stays visible under an
    // input shield until this screen presents itself and frees it; when
    // `current` leaves the tree first, the hidden screen frees itself.
    static PlayerSelect* open_behind(engine::Control* current);
    // Shows this screen in place of the one it was opened behind (nothing when
    // there is none: a plain scene change, or already presented).
    void _present();
    [[nodiscard]] engine::Node* shown_instead() const { return _shown_instead.get(); }

    // The silent check: the list stays hidden while the game server is asked
    // about a held character; any failure only reveals it.
    void begin_hold_check();
    // The connect step of an entry: a fresh access token, then the game socket.
    void connect_game();

    // The status routine of this screen: the state's colour and sound, and the fade-in.
    void show_status(const std::string& message, StatusState state, bool busy = false, double progress = -1.0);
    void _on_ws_connection_failed(const std::string& reason);

    [[nodiscard]] bool is_background_hold_check() const { return _background_hold_check; }
    [[nodiscard]] engine::VBoxContainer* central_panel() const { return _central_panel; }
    [[nodiscard]] PregameFooter* footer() const { return _footer; }

    void _ready() override;

private:
    void _connect_with_fresh_token();
    void _on_token_ready(bool ok);
    void _on_ws_connected();
    void _reveal_list();
    void _session_expired();
    void _open_creation();

    engine::VBoxContainer* _central_panel = nullptr;
    engine::Button* _create_button = nullptr;
    PregameFooter* _footer = nullptr;
    bool _background_hold_check = false;
    bool _returning_to_login = false;
    engine::ObjectRef<engine::Node> _shown_instead;
    engine::ObjectRef<engine::Control> _shield;
    engine::ConnectionId _leaving_link = 0;
};

}  // namespace game
