#pragma once
// The HUD's side of the party window: it sends the window's create, invite and
// leave requests, hands it every party snapshot and the support target's mark, and
// turns the server's refusals into error toasts. The server refuses with its general
// error message, so an error counts as a party error only within 5 s of a request
// (the pending one); a snapshot that shows the created or left party settles it. It
// also keeps the own status window's name line current when the own outfit changes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace game {

class GameRootLinks;
class HUD;
class PartyPanel;

class HudParty {
public:
    static constexpr std::int64_t PARTY_ACTION_ERROR_WINDOW_MS = 5000;
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> PARTY_ACTION_ERROR_KEYS{{
        {"NOT_FOUND", "PARTY_ERR_NOT_FOUND"},
        {"PARTY_BUSY", "PARTY_ERR_BUSY"},
        {"PARTY_IN_DUNGEON", "PARTY_ERR_IN_DUNGEON"},
        {"NOT_LEADER", "PARTY_ERR_NOT_LEADER"},
        {"PARTY_FULL", "PARTY_ERR_FULL"},
        {"NO_PARTY", "PARTY_ERR_NO_PARTY"},
        {"PARTY_ERROR", "PARTY_ERR_GENERIC"},
    }};
    static constexpr const char* PARTY_PATH = "Control/PartyPanel";

    explicit HudParty(HUD& hud);

    // When the HUD is ready: the socket's and the window's signals, the deferred binding.
    void start();

    void _on_party_create_requested(const std::string& party_name);
    void _on_party_invite_requested(const std::string& player_name);
    void _on_party_leave_requested();
    void _on_party_updated(const engine::Value& party_data);
    void _on_party_error_received(const std::string& code, const std::string& message);
    void _on_party_member_support_target_requested(std::int64_t player_id);
    void _on_local_outfit_updated(std::int64_t player_id, const engine::Value& outfit);
    bool _bind_party_support_targeting();
    void _refresh_support_mark();
    // The translation key of an error for the pending request; empty: not a party error.
    [[nodiscard]] std::string error_key(std::string_view code) const;

    [[nodiscard]] PartyPanel* party_panel() const;

    std::string _pending_party_action;  // "create", "invite", "leave" or empty
    std::int64_t _pending_party_action_until_msec = 0;

private:
    void _note_sent(const char* action, bool sent);
    [[nodiscard]] GameRootLinks* _game_root() const;
    void _toast_error(std::string_view key) const;

    HUD& _hud;
    bool _support_bound = false;
};

}  // namespace game
