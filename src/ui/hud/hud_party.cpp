/*
 * Passes signals between the party panel, the socket service and the game root, all connected in
 * start(). Panel requests go out through the socket, and _note_sent() keeps the latest action with
 * a deadline. Snapshots and errors coming back are checked against that pending action, so it is
 * cleared either by a matching snapshot, by an error that has a key, or by an error arriving too
 * late. The support mark is read from the game root again at each refresh and not stored here.
 */
#include "src/ui/hud/hud_party.h"

#include "engine/core/Clock.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "src/ui/game_root_links.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"
#include "src/ui/toast.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/party_panel.h"

namespace game {

namespace val = engine::val;

namespace {

std::int64_t now_msec() { return static_cast<std::int64_t>(engine::Clock::ticks_msec()); }

}  // namespace

HudParty::HudParty(HUD& hud) : _hud(hud) {}

PartyPanel* HudParty::party_panel() const { return _hud.get_node_as<PartyPanel>(PARTY_PATH); }

GameRootLinks* HudParty::_game_root() const { return GameRootLinks::of_tree(_hud.get_tree()); }

void HudParty::start() {
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    // Connected before the panel check, so outfit changes still reach the name line when there is
    // no party panel.
    if (ws) ws->player_outfit_updated.connect(&_hud, [this](std::int64_t id, const engine::Value& outfit) {
        _on_local_outfit_updated(id, outfit);
    });
    PartyPanel* panel = party_panel();
    if (!panel) return;
    if (ws) {
        ws->party_updated.connect(&_hud, [this](const engine::Value& data) { _on_party_updated(data); });
        ws->error_received.connect(&_hud, [this](const std::string& code, const std::string& message) {
            _on_party_error_received(code, message);
        });
    }
    panel->create_party_requested.connect(&_hud, [this](const std::string& name) { _on_party_create_requested(name); });
    panel->invite_party_requested.connect(&_hud, [this](const std::string& name) { _on_party_invite_requested(name); });
    panel->leave_party_requested.connect(&_hud, [this] { _on_party_leave_requested(); });
    panel->member_support_target_requested.connect(&_hud, [this](std::int64_t id) {
        _on_party_member_support_target_requested(id);
    });
    // The game root is built around the HUD: bind once the start frame is through.
    if (engine::SceneTree* tree = _hud.get_tree()) {
        // The deferred call can outlive the HUD, so the reference is tested before anything is
        // touched through `this`.
        const engine::ObjectRef<HUD> alive(&_hud);
        tree->call_deferred([this, alive] {
            if (alive) _bind_party_support_targeting();
        });
    }
}

// --- requests ---

void HudParty::_note_sent(const char* action, bool sent) {
    // A failed send also drops an older pending action, so a later server error is not reported as
    // the answer to it.
    if (!sent) {
        _pending_party_action.clear();
        _pending_party_action_until_msec = 0;
        _toast_error("PARTY_ERR_CONNECTION");
        return;
    }
    _pending_party_action = action;
    // A new request replaces the earlier one and restarts the window: sent at 20000 ms, it accepts
    // errors up to and including 25000 ms.
    _pending_party_action_until_msec = now_msec() + PARTY_ACTION_ERROR_WINDOW_MS;
}

void HudParty::_on_party_create_requested(const std::string& party_name) {
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    // A missing socket service counts as a failed send and gives the connection toast.
    _note_sent("create", ws && ws->send_party_create(party_name));
}

void HudParty::_on_party_invite_requested(const std::string& player_name) {
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    _note_sent("invite", ws && ws->send_party_invite(player_name));
}

void HudParty::_on_party_leave_requested() {
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    _note_sent("leave", ws && ws->send_party_leave());
}

// --- answers ---

void HudParty::_on_party_updated(const engine::Value& party_data) {
    // Tried again with each snapshot, because the game root may not have been found when the
    // deferred call ran.
    _bind_party_support_targeting();
    if (PartyPanel* panel = party_panel()) panel->set_party(party_data);
    // No object, an empty one or an id of 0 all mean "no party".
    const bool has_party = party_data.is_object() && !party_data.empty() && val::get_int(party_data, "id") != 0;
    // An invite is not settled by a snapshot: it ends with an error or its window.
    if ((_pending_party_action == "create" && has_party) || (_pending_party_action == "leave" && !has_party)) {
        _pending_party_action.clear();
        _pending_party_action_until_msec = 0;
    }
}

std::string HudParty::error_key(std::string_view code) const {
    // This code alone depends on the pending action; with none pending it gives no key.
    if (code == "INVALID_REQUEST") {
        if (_pending_party_action == "create") return "PARTY_ERR_INVALID_CREATE";
        if (_pending_party_action == "invite") return "PARTY_ERR_INVALID_INVITE";
        if (_pending_party_action == "leave") return "PARTY_ERR_GENERIC";
        return "";
    }
    for (const auto& [server_code, key] : PARTY_ACTION_ERROR_KEYS)
        if (server_code == code) return std::string(key);
    return "";
}

void HudParty::_on_party_error_received(const std::string& code, const std::string& /*message*/) {
    if (_pending_party_action.empty()) return;
    // Expiry is only noticed here, when an error arrives; no timer clears the pending action.
    if (now_msec() > _pending_party_action_until_msec) {
        _pending_party_action.clear();
        _pending_party_action_until_msec = 0;
        return;
    }
    const std::string key = error_key(code);
    if (key.empty()) return;  // another area's error: the request stays pending
    _pending_party_action.clear();
    _pending_party_action_until_msec = 0;
    // The server's message text is not shown: the key says it in the player's language.
    _toast_error(key);
}

void HudParty::_toast_error(std::string_view key) const {
    if (Toast* toast = Toast::get()) toast->error(engine::tr(key));
}

// --- support target ---

bool HudParty::_bind_party_support_targeting() {
    GameRootLinks* root = _game_root();
    if (!root) return false;
    // The flag keeps repeated calls from connecting the signal again, while the mark is still
    // refreshed each time.
    if (!_support_bound) {
        _support_bound = true;
        root->support_target_changed.connect(&_hud, [this](Entity*, Entity*) { _refresh_support_mark(); });
    }
    _refresh_support_mark();
    return true;
}

void HudParty::_refresh_support_mark() {
    PartyPanel* panel = party_panel();
    if (!panel) return;
    const GameRootLinks* root = _game_root();
    // Without a game root the panel gets id 0.
    panel->set_support_target_id(root ? root->support_target_id() : 0);
}

void HudParty::_on_party_member_support_target_requested(std::int64_t player_id) {
    GameRootLinks* root = _game_root();
    // The toast covers both a missing game root and a toggle that was refused.
    if (root && root->toggle_support_target_by_id(player_id)) return;
    if (Toast* toast = Toast::get()) toast->warn(engine::tr("PARTY_SUPPORT_TARGET_UNAVAILABLE"));
}

// --- own outfit ---

void HudParty::_on_local_outfit_updated(std::int64_t player_id, const engine::Value& /*outfit*/) {
    const Global* global = Global::get();
    // An id of 0 is refused first, so it cannot match a global id that is itself still 0.
    if (!global || player_id == 0 || player_id != global->player_id) return;
    _hud._refresh_player_identity(HUD::IDENTITY_RETRIES);
}

}  // namespace game
