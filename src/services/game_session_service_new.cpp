/*
 * Keeps the character record current and drives a channel switch as a chain of asynchronous steps.
 * Stats and spawn data are merged into one record, announced by signal and mirrored into Global. A
 * switch drops the game and chat sockets, refreshes the token, reconnects, then selects the
 * player, chooses the channel and spawns, with each step started by the answer to the one before.
 * The flag _switching tells whether those answers matter, and _switch_epoch tells a late answer
 * from a current one. A failure after the sockets are dropped leads to the login screen, while an
 * earlier one leaves the game running.
 */
#include "src/services/game_session_service_new.h"
#include "src/core/autoload.h"

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "src/services/auth_service.h"
#include "src/services/chat_web_socket_service.h"
#include "src/services/local_player_flags.h"
#include "src/services/player_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/services/dungeon_flags.h"
#include "src/core/global.h"
#include "src/core/log.h"

namespace game {

using engine::Value;
namespace val = engine::val;
using State = GameSessionServiceNew::SessionState;

namespace {

Log* log() { return Log::get(); }

std::string switch_failed_text(const std::string& reason) {
    return engine::TextFormat::format(engine::tr("ERROR_CHANNEL_SWITCH_FAILED"),
                                      Value::array({Global::lobby_error_text(reason)}));
}

}  // namespace

GameSessionServiceNew::GameSessionServiceNew() : engine::Node("GameSessionServiceNew") {}
GameSessionServiceNew::~GameSessionServiceNew() = default;

GameSessionServiceNew* GameSessionServiceNew::get() { return autoload_as<GameSessionServiceNew>("GameSessionServiceNew"); }

void GameSessionServiceNew::_ready() {
    // Tries to find both services. The first pass connects nothing unless the tree has both; the
    // last pass takes whichever exists and logs an error for the other. Services already set
    // through set_services() win over those in the tree.
    auto find = [this](bool last_try) {
        if (_socket && _lobby) return true;
        engine::SceneTree* tree = get_tree();
        auto* socket = tree ? dynamic_cast<WebSocketServiceNew*>(tree->get_autoload("WebSocketServiceNew")) : nullptr;
        auto* lobby = tree ? dynamic_cast<PlayerServiceNew*>(tree->get_autoload("PlayerServiceNew")) : nullptr;
        if (!last_try && (!socket || !lobby)) return false;
        if (Log* l = log(); l && !socket && !_socket) l->error("service_missing", {{"name", "WebSocketServiceNew"}});
        if (Log* l = log(); l && !lobby && !_lobby) l->error("service_missing", {{"name", "PlayerServiceNew"}});
        _listen_to(_socket ? _socket.get() : socket, _lobby ? _lobby.get() : lobby);
        return true;
    };
    // A service made later in the start order is there at the end of the frame.
    if (!find(false)) {
        // find captures the raw this, so the deferred call may run it only while self still points
        // to a live node.
        const engine::ObjectRef<GameSessionServiceNew> self(this);
        get_tree()->call_deferred([self, find] {
            if (self) find(true);
        });
    }
}

void GameSessionServiceNew::set_services(WebSocketServiceNew* socket, PlayerServiceNew* lobby) { _listen_to(socket, lobby); }

void GameSessionServiceNew::_listen_to(WebSocketServiceNew* socket, PlayerServiceNew* lobby) {
    // A null argument keeps the service already in use, and passing the same one again connects
    // nothing, so handlers are not doubled when _ready() and set_services() both arrive here.
    if (socket && _socket.get() != socket) {
        _socket = socket;
        socket->connected_successfully.connect(this, &GameSessionServiceNew::_on_connected);
        socket->connection_failed.connect(this, &GameSessionServiceNew::_on_connection_failed);
        socket->connection_lost.connect(this, &GameSessionServiceNew::_on_connection_lost);
        socket->player_stats_updated.connect(this, [this](std::int64_t player_id, const Value& stats) {
            if (player_id == get_player_id()) update_player_stats(stats);
        });
        // A server that keeps the character out sends no other answer: the switch would wait for ever.
        socket->character_held.connect(this, [this](std::int64_t, std::int64_t, bool) {
            if (_switching) _fail_switch_offline("CHARACTER_HELD");
        });
        socket->gm_summoned.connect(this, [this](std::int64_t channel_id) {
            if (Log* l = log()) l->info("gm_summoned", {{"channel", channel_id}});
            switch_channel(channel_id, true);
        });
    }
    if (lobby && _lobby.get() != lobby) {
        _lobby = lobby;
        lobby->player_spawned.connect(this, &GameSessionServiceNew::_on_player_spawned);
        lobby->player_spawn_failed.connect(this, [this](const std::string& reason) {
            if (Log* l = log()) l->warn("channel_switch_spawn_failed", {{"reason", reason}});
            if (_switching) _fail_switch_offline(reason);
        });
        // Second lobby step of a switch: with the player selected, the channel that
        // switch_channel() stored in Global is requested. Outside a switch the answer is ignored
        // here.
        lobby->player_selected.connect(this, [this](const Value&) {
            // Taken before the request, since choose_channel() may emit a failure signal at once
            // and end the switch. _switching alone would not tell this switch from a new one begun
            // by a listener; the epoch does.
            const std::uint64_t epoch = _switch_epoch;
            PlayerServiceNew* service = _lobby.get();
            const Global* global = Global::get();
            if (!_switching || !service) return;
            // A request refused without a signal of its own would leave the switch hanging.
            if (!service->choose_channel(global ? global->selected_channel_id : 1) && _switching && epoch == _switch_epoch)
                _fail_switch_offline("NOT_CONNECTED");
        });
        lobby->channel_chosen.connect(this, [this](const Value&) {
            const std::uint64_t epoch = _switch_epoch;
            PlayerServiceNew* service = _lobby.get();
            if (!_switching || !service) return;
            if (!service->spawn_player() && _switching && epoch == _switch_epoch) _fail_switch_offline("NOT_CONNECTED");
        });
        lobby->player_selection_failed.connect(this, [this](const std::string& reason) {
            if (_switching) _fail_switch_offline(reason);
        });
        lobby->channel_choice_failed.connect(this, [this](const std::string& reason) {
            if (_switching) _fail_switch_offline(reason);
        });
    }
}

std::int64_t GameSessionServiceNew::get_player_id() const { return val::get_int(player_data, "id"); }
std::string GameSessionServiceNew::get_player_name() const { return val::get_string(player_data, "name"); }

bool GameSessionServiceNew::is_session_active() const {
    // The enum order matters here: CONNECTED and SPAWNED pass the comparison, and the socket is
    // asked as well because the stored state alone could lag behind the connection.
    const WebSocketServiceNew* socket = _socket.get();
    return current_state >= State::CONNECTED && socket && socket->is_connected_to_server();
}

// --- the character record ---

void GameSessionServiceNew::_write(const std::string& key, const Value& value) {
    // Both records are public and could hold a non-object, in which case they start over as empty
    // objects. Writing each key to both keeps them in step.
    if (!player_data.is_object()) player_data = Value::object();
    if (!current_player_data.is_object()) current_player_data = Value::object();
    player_data[key] = value;
    current_player_data[key] = value;
}

// Merge rule: a key that is absent or null in the update leaves the record's value alone, and
// other values replace it whole, except a skills object, which merges entry by entry. With skills
// {a: 3, b: 1} in the record, an update {b: 0, c: 2} gives {a: 3, c: 2}.
void GameSessionServiceNew::update_player_stats(const Value& stats) {
    if (!stats.is_object()) return;
    for (const auto& [key, value] : stats.items()) {
        if (value.is_null()) continue;
        if (key == "skills" && value.is_object()) {
            // Only changed skills are listed; level 0 means the skill is gone.
            Value merged = val::get_object(player_data, "skills");
            for (const auto& [skill, level] : value.items()) {
                if (val::is_whole_number(level) && level.get<double>() == 0.0) merged.erase(skill);
                else merged[skill] = level;
            }
            _write(key, merged);
            continue;
        }
        _write(key, value);
    }
    // Fields inside a nested stats object are lifted to the top of the record. They are written
    // after the top-level ones, so on a clash, such as gold in both places, the nested value
    // stays.
    if (const Value& nested = val::get(stats, "stats"); nested.is_object()) {
        for (const auto& [key, value] : nested.items())
            if (!value.is_null()) _write(key, value);
    }
    if (const Value& hp = val::get(stats, "hp"); !hp.is_null()) _write("current_hp", hp);
    if (const Value& mana = val::get(stats, "mana"); !mana.is_null()) _write("current_mana", mana);
    // Emitted before Global is refreshed: a listener should read the record it is handed, not
    // Global's copies.
    player_stats_changed.emit(player_data);
    // Gold is copied only when this update brings it (at the top or in its nested
    // stats): an inventory update may have set a newer value.
    _update_global(!val::get(stats, "gold").is_null() || !val::get(val::get(stats, "stats"), "gold").is_null());
}

// Copies the main values of the record into Global. With with_gold false, player_gold keeps what
// it has, while the bank gold is taken on each call and becomes 0 if the record lacks it.
void GameSessionServiceNew::_update_global(bool with_gold) {
    Global* global = Global::get();
    if (!global) return;
    global->selected_player_data = player_data;
    global->player_id = val::get_int(player_data, "id");
    global->player_name = val::get_string(player_data, "name");
    global->player_level = val::get_int(player_data, "level", 1);
    global->player_gender = val::get_int(player_data, "gender", 0);
    if (with_gold) global->player_gold = val::get_int(player_data, "gold", 0);
    global->player_bank_gold = val::get_int(player_data, "bank_gold", 0);
}

void GameSessionServiceNew::_on_player_spawned(const Value& spawn) {
    current_state = State::SPAWNED;
    const Value& player = val::get(spawn, "player");
    if (player.is_object()) {
        // Another character starts a fresh record: nothing of the previous one may show.
        const std::int64_t id = val::get_int(player, "id");
        // An id of 0 on either side means unknown and clears nothing. Going from 7 to 9 empties
        // both records, while a switch that respawns 7 keeps fields the new spawn data leaves out.
        if (id != 0 && get_player_id() != 0 && id != get_player_id()) {
            player_data = Value::object();
            current_player_data = Value::object();
        }
        update_player_stats(player);
    }
    if (const Value& position = val::get(spawn, "position"); position.is_object()) {
        _write("pos_x", val::get_int(position, "x"));
        _write("pos_y", val::get_int(position, "y"));
        _write("pos_z", val::get_int(position, "z"));
        // The staff tools read the character's map from its record.
        if (val::has(position, "map_id")) _write("map_id", val::get_int(position, "map_id"));
    }
    if (const std::string map_name = val::get_string(spawn, "map_name"); !map_name.empty()) _write("map_name", map_name);
    // Needed although update_player_stats() may have copied already: position and map name were
    // written after that, and a spawn without a player object has not copied at all.
    _update_global(true);
    if (_switching) {
        // Ended before the signal, so listeners already see is_switching_channel() false and could
        // begin the next switch.
        _end_switch();
        channel_switch_completed.emit();
    } else {
        session_ready.emit();
    }
}

// --- connection ---

void GameSessionServiceNew::_on_connected() {
    current_state = State::CONNECTED;
    PlayerServiceNew* lobby = _lobby.get();
    if (!_switching) return;
    const std::uint64_t epoch = _switch_epoch;
    if (!lobby) return _fail_switch_offline("NOT_CONNECTED");
    if (!lobby->select_player(_switch_player_id) && _switching && epoch == _switch_epoch)
        _fail_switch_offline("NOT_CONNECTED");
}

void GameSessionServiceNew::_on_connection_failed(const std::string& reason) {
    if (Log* l = log()) l->warn("channel_switch_connect_failed", {{"reason", reason}});
    current_state = State::DISCONNECTED;
    if (_switching) _fail_switch_offline(reason);
}

void GameSessionServiceNew::_on_connection_lost() {
    current_state = State::DISCONNECTED;
    // The socket's own loss path returns the client to the login screen.
    if (_switching) _end_switch();
}

// --- channel switch ---

bool GameSessionServiceNew::_refused_by_character() {
    struct Refusal {
        bool refused;
        const char* reason;
        const char* key;
    };
    const engine::SceneTree* tree = get_tree();
    engine::Node* node = tree ? tree->get_first_node_in_group(LocalPlayerFlags::GROUP) : nullptr;
    const auto* flags = dynamic_cast<const LocalPlayerFlags*>(node);
    const DungeonFlags* dungeon = DungeonFlags::get();
    // Order decides which reason is shown: a dead character who is also in combat hears only of
    // the death. Without a local character node, or with one that lacks LocalPlayerFlags, the
    // first two rules do not refuse, and a null DungeonFlags skips the third.
    const Refusal refusals[] = {
        {flags && flags->character_dead(), "dead", "ERROR_CHANNEL_SWITCH_DEAD"},
        {flags && (flags->character_in_combat() || flags->character_pvp_locked()), "in_combat", "ERROR_CHANNEL_SWITCH_IN_COMBAT"},
        {dungeon && dungeon->in_dungeon_run(), "in_dungeon", "ERROR_CHANNEL_SWITCH_IN_DUNGEON"},
    };
    for (const Refusal& refusal : refusals) {
        if (!refusal.refused) continue;
        if (Log* l = log()) l->info("channel_switch_refused", {{"reason", refusal.reason}});
        channel_switch_failed.emit(engine::tr(refusal.key));
        return true;
    }
    return false;
}

// The checks run before anything is changed, so a refusal, an unknown channel or a missing player
// id leaves the connection and the selected channel as they were. A request during a switch, or
// for the current channel, is dropped without a signal.
void GameSessionServiceNew::switch_channel(std::int64_t new_channel_id, bool summoned) {
    Global* global = Global::get();
    if (_switching || !global || new_channel_id == global->selected_channel_id) return;
    // A summons was decided by the server: the character's own state does not count.
    if (!summoned && _refused_by_character()) return;
    std::string ws_url;
    for (const Value& channel : val::get_array(global->selected_world, "channels")) {
        if (val::get_int(channel, "channel_id") == new_channel_id) {
            ws_url = val::get_string(channel, "ws_url");
            break;
        }
    }
    if (ws_url.empty()) {
        if (Log* l = log()) l->warn("channel_switch_refused", {{"reason", "no_server"}, {"channel", new_channel_id}});
        return _fail_switch("NO_SERVER");
    }
    const std::int64_t player_id = get_player_id();
    if (player_id == 0) return _fail_switch("NO_PLAYER");

    _switching = true;
    _switch_player_id = player_id;
    const std::uint64_t epoch = ++_switch_epoch;
    // Set before the reconnect because later steps read Global rather than arguments: the socket
    // takes the address, the lobby step the channel id.
    global->selected_channel_id = new_channel_id;
    global->selected_ws_url = ws_url;
    if (Log* l = log()) l->info("channel_switch", {{"channel", new_channel_id}});

    // From here on a failure can no longer return to the old channel; the flag makes
    // _fail_switch_offline() take the login path instead of only reporting.
    _sockets_dropped = true;
    if (WebSocketServiceNew* socket = _socket.get()) socket->disconnect_from_server();
    if (ChatWebSocketService* chat = ChatWebSocketService::get()) {
        // Quiet when not connected: only a pending reconnect to the old channel is cancelled.
        chat->disconnect_chat(!chat->is_connected);
    }
    AuthService* auth = AuthService::get();
    if (!auth) return _on_token_answer(epoch, false);
    const engine::ObjectRef<GameSessionServiceNew> self(this);
    // The answer may come after this node is gone or after the switch has ended; self covers the
    // first case, epoch the second. If the switch ran as epoch 5, its end makes the counter 6 and
    // a late answer with 5 is dropped.
    auth->ensure_fresh_token([self, epoch](bool ok) {
        if (GameSessionServiceNew* session = self.get()) session->_on_token_answer(epoch, ok);
    });
}

void GameSessionServiceNew::_on_token_answer(std::uint64_t epoch, bool ok) {
    if (!_switching || epoch != _switch_epoch) return;  // the switch ended meanwhile
    if (!ok) return _fail_switch_offline("SESSION_EXPIRED");
    WebSocketServiceNew* socket = _socket.get();
    AuthService* auth = AuthService::get();
    if (!socket || !auth) return _fail_switch_offline("NOT_CONNECTED");
    // The socket now connects to Global.selected_ws_url, the target's server.
    socket->connect_to_game_server(auth->get_access_token());
}

void GameSessionServiceNew::_end_switch() {
    _switching = false;
    _sockets_dropped = false;
    _switch_player_id = 0;
    ++_switch_epoch;
}

void GameSessionServiceNew::_fail_switch(const std::string& reason) {
    _end_switch();
    channel_switch_failed.emit(switch_failed_text(reason));
}

void GameSessionServiceNew::_fail_switch_offline(const std::string& reason) {
    if (!_sockets_dropped) return _fail_switch(reason);
    const std::string message = switch_failed_text(reason);
    // The switch must be over before connection_lost goes out below: _on_connection_lost() listens
    // to that signal too and would otherwise take it for a loss during the switch.
    _end_switch();
    channel_switch_failed.emit(message);
    // The old connection was dropped on purpose and no new one came up: to everything
    // that keeps per-connection state (team pings, the depot, the lobby) it is lost.
    if (WebSocketServiceNew* socket = _socket.get()) socket->connection_lost.emit();
    // Without a game connection the world cannot go on: back to the login screen, as after a loss.
    abort_session();
    if (Global* global = Global::get()) {
        if (global->pending_login_message.empty()) global->pending_login_message = message;
    }
    if (AuthService* auth = AuthService::get()) auth->logout();
    if (Global* global = Global::get()) global->clear_session();
    if (engine::SceneTree* tree = get_tree(); tree && tree->has_scene(WebSocketServiceNew::LOGIN_SCENE))
        tree->change_scene_to_file(WebSocketServiceNew::LOGIN_SCENE);
}

// --- end of the session ---

void GameSessionServiceNew::abort_session() {
    // Empties the records in place, so references handed out by get_player_data() stay valid and
    // read as empty. Global is not touched here; _fail_switch_offline() clears it separately.
    current_state = State::DISCONNECTED;
    player_data = Value::object();
    current_player_data = Value::object();
    // A switch still running ends here: its late answers are ignored.
    _end_switch();
    if (WebSocketServiceNew* socket = _socket.get()) socket->disconnect_from_server();
    if (PlayerServiceNew* lobby = _lobby.get()) lobby->clear_cache();
    if (ChatWebSocketService* chat = ChatWebSocketService::get()) chat->disconnect_chat(false);
}

}  // namespace game
