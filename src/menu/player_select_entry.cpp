// Character select's lobby: the socket and lobby answers, the Select action
// with its one redirect to a held channel's server, the failure table, and
// the entry bar from Select to the world.

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/VBoxContainer.h"
#include "src/menu/entry_progress.h"
#include "src/menu/player_select.h"
#include "src/services/auth_service.h"
#include "src/services/chat_web_socket_service.h"
#include "src/core/config_service.h"
#include "src/services/player_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/equipment_manager.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/ui/components/pregame_footer.h"
#include "src/world/world_assets.h"

namespace game {

using engine::val::get_int;
using engine::val::get_string;

namespace {
// The key names a translated template with one slot, and the lobby's text for the reason code
// fills it, so callers pass only the raw code the service reported.
std::string with_lobby_text(const char* key, const std::string& reason) {
    // The lobby text is inserted as it stands: it is never read as a template.
    return engine::TextFormat::format(engine::tr(key), engine::Value::array({Global::lobby_error_text(reason)}));
}
// Null comes back without a tree, and also when the autoload under that name is of another type.
// _start_entry takes null to mean that no loading is left to wait for.
WorldAssets* world_assets(engine::SceneTree* tree) {
    return tree ? dynamic_cast<WorldAssets*>(tree->get_autoload(WorldAssets::NODE_NAME)) : nullptr;
}
}  // namespace

void PlayerSelect::_connect_lobby_signals() {
    // A second connect would run each handler twice for one answer, for example spawning twice
    // after one channel choice, so the flag lets the links be made once per screen.
    if (_lobby_connected) return;
    _lobby_connected = true;
    // Tied to this screen: the services outlive it.
    if (WebSocketServiceNew* socket = WebSocketServiceNew::get()) {
        socket->connection_failed.connect(this, &PlayerSelect::_on_ws_connection_failed);
        socket->connected_successfully.connect(this, &PlayerSelect::_on_ws_connected);
        socket->character_held.connect(this, &PlayerSelect::_on_character_held);
    }
    PlayerServiceNew* lobby = PlayerServiceNew::get();
    if (!lobby) return;
    lobby->players_loaded.connect(this, &PlayerSelect::_on_players_loaded);
    lobby->players_load_failed.connect(this, &PlayerSelect::_on_players_load_failed);
    lobby->player_selected.connect(this, &PlayerSelect::_on_player_selected);
    lobby->player_selection_failed.connect(this, &PlayerSelect::_on_selection_failed);
    lobby->channels_loaded.connect(this, &PlayerSelect::_on_channels_loaded);
    lobby->channel_load_failed.connect(this, &PlayerSelect::_on_channel_load_failed);
    lobby->channel_chosen.connect(this, &PlayerSelect::_on_channel_chosen);
    lobby->channel_choice_failed.connect(this, &PlayerSelect::_on_channel_choice_failed);
    lobby->player_spawned.connect(this, &PlayerSelect::_on_spawned);
    lobby->player_spawn_failed.connect(this, &PlayerSelect::_on_spawn_failed);
}

// Hides the panel and starts two things side by side: a timer, and a connect whose player list
// goes to _on_players_loaded. A held character there is entered; otherwise the list is revealed,
// as it is on a failure or when the timer runs out. In the overlay, or with a socket already up,
// there is nothing to check and the screen presents at once.
void PlayerSelect::begin_hold_check() {
    const WebSocketServiceNew* socket = WebSocketServiceNew::get();
    if (is_overlay || (socket && socket->is_connected_to_server())) {
        _hold_check_over = true;
        _present();
        return;
    }
    _background_hold_check = true;
    _hold_check_over = false;
    _central_panel->set_visible(false);
    if (engine::SceneTree* tree = get_tree())
        tree->create_timer(HOLD_CHECK_TIMEOUT_S)->timeout.connect(this, [this] {
            // The timer is not cancelled when the check ends early, so it still fires after 4
            // seconds and has to find out here that an entry or a reveal has already settled the
            // matter.
            if (_auto_entered_held || _hold_check_over) return;
            if (Log* log = Log::get()) log->info("hold_check_timeout");
            _reveal_list();
        });
    _connect_with_fresh_token();
}

void PlayerSelect::connect_game() {
    // With the flag down, a failed token or connection is reported to the player instead of only
    // revealing the list.
    _background_hold_check = false;
    _connect_with_fresh_token();
}

void PlayerSelect::_connect_with_fresh_token() {
    AuthService* auth = AuthService::get();
    if (!auth) {
        // A missing service takes the same path as a refused token, so a silent check still
        // reveals the list and an entry still gives its button back.
        _on_token_ready(false);
        return;
    }
    // The answer may come after this screen is gone.
    auth->ensure_fresh_token([self = engine::ObjectRef<PlayerSelect>(this)](bool ok) {
        if (PlayerSelect* screen = self.get()) screen->_on_token_ready(ok);
    });
}

// The token is read from the service only now, after the refresh has answered. On failure the
// silent check just reveals the list, while a connect the player asked for drops the entry, frees
// the button and ends in the expired session.
void PlayerSelect::_on_token_ready(bool ok) {
    const AuthService* auth = AuthService::get();
    WebSocketServiceNew* socket = WebSocketServiceNew::get();
    if (ok && auth && socket) {
        socket->connect_to_game_server(auth->get_access_token());
        return;
    }
    if (_background_hold_check) {
        if (Log* log = Log::get()) log->info("hold_check_skipped", {{"reason", "token_refresh_failed"}});
        _reveal_list();
        return;
    }
    _entry.reset();
    _select_button->set_disabled(false);
    _session_expired();
}

// Runs on the socket's signal, and also directly from select_action when the right server is
// already connected. What follows depends on the state: a running entry selects its character, a
// silent check asks for the list without a status, and a plain connect loads the list and the
// channels visibly.
void PlayerSelect::_on_ws_connected() {
    PlayerServiceNew* lobby = PlayerServiceNew::get();
    if (!lobby) return;
    // The disabled button marks a Select in progress. select_action disables it and creates the
    // entry before it calls this method; without both, the connection would load the list instead
    // of selecting.
    if (_entry && !selected_player.empty() && _select_button->is_disabled()) {
        _stage("select", engine::tr("PS_CONNECTED_SELECTING"), StatusState::INFO);
        lobby->select_player(get_int(selected_player, "id"));
        return;
    }
    if (_background_hold_check) {
        lobby->load_players();
        return;
    }
    show_status(engine::tr("PS_CONNECTED_LOADING"), StatusState::INFO, true);
    lobby->load_players();
    _fill_channels_from_world();
}

void PlayerSelect::_on_ws_connection_failed(const std::string& reason) {
    // Taken before the list is revealed, so the decision to stay quiet does not depend on what
    // revealing does to the flag.
    const bool silent = _background_hold_check;
    _entry.reset();
    _reveal_list();
    if (silent) return;
    if (reason == "TICKET_UNAUTHORIZED") {
        _session_expired();
        return;
    }
    // It names the cause the socket knows (closed by the server, frame too large, certificate refused, ...);
    // inserted as it stands, never read as a template.
    const WebSocketServiceNew* socket = WebSocketServiceNew::get();
    const std::string text = socket ? socket->failure_text(reason) : Global::lobby_error_text(reason);
    show_status(engine::TextFormat::format(engine::tr("PS_CONNECTION_FAILED"), engine::Value::array({text})),
                StatusState::ERROR);
}

void PlayerSelect::_on_players_loaded(const Value& players) {
    if (_enter_held_character(players)) return;
    std::vector<std::int64_t> ids;
    for (const Value& player : players) ids.push_back(get_int(player, "id"));
    // Only MAX_CARDS cards can be on show, so the comparison is cut to the same length: of 120
    // characters the first 100 ids count. Order counts too, so 3, 5 against 5, 3 rebuilds the
    // cards, while equal ids only refresh them in place.
    if (ids.size() > MAX_CARDS) ids.resize(MAX_CARDS);
    if (!_players_rendered || ids != _rendered_player_ids) {
        _display_cards(players);
    } else {
        _refresh_cards(players);
        _footer->clear_status();
    }
    _reveal_list();
}

void PlayerSelect::_on_players_load_failed(const std::string& reason) {
    if (Log* log = Log::get()) log->warn("characters_load_failed", {{"reason", reason}});
    _reveal_list();
    show_status(with_lobby_text("PS_LOAD_ERROR", reason), StatusState::ERROR);
}

// Takes the first character with a held channel above zero and starts its entry, returning true so
// that the caller leaves the list unbuilt. It does so once per screen: a later list with the same
// character still held is shown normally, which lets the player choose after a failed entry.
bool PlayerSelect::_enter_held_character(const Value& players) {
    if (is_overlay || _auto_entered_held || !players.is_array()) return false;
    for (const Value& player : players) {
        const std::int64_t held = get_int(player, "held_channel_id");
        if (held <= 0) continue;
        // Set before select_action, because that call can reach the lobby at once and the hold
        // timer also reads this flag.
        _auto_entered_held = true;
        selected_player = player;
        selected_channel_id = held;
        if (Global* global = Global::get()) global->selected_channel_id = held;
        if (Log* log = Log::get()) log->info("character_held_auto_enter", {{"channel", held}});
        _background_hold_check = false;
        _hold_check_over = true;
        _present();
        show_status(engine::TextFormat::format(engine::tr("PS_RESUMING_SESSION"),
                                               Value::array({get_string(player, "name")})),
                    StatusState::INFO, true);
        select_action();
        return true;
    }
    return false;
}

// An entry is matched by channel_id, or by id where channel_id is absent. Empty means no address
// is known, and callers then stay with the server they have.
std::string PlayerSelect::_channel_ws_url(std::int64_t channel) const {
    const Global* global = Global::get();
    if (!global) return {};
    for (const Value& entry : engine::val::get_array(global->selected_world, "channels"))
        if (get_int(entry, "channel_id", get_int(entry, "id")) == channel) return get_string(entry, "ws_url");
    return {};
}

// Settles the target server, then either goes on over the open socket or reconnects. It is called
// by the button, by the automatic entry of a held character and by the redirect in
// _on_player_selected.
void PlayerSelect::select_action() {
    if (selected_player.empty()) {
        show_status(engine::tr("PS_NO_SELECTION"), StatusState::WARNING);
        return;
    }
    _select_button->set_disabled(true);
    _background_hold_check = false;
    Global* global = Global::get();
    const std::string address = _channel_ws_url(selected_channel_id);
    if (global) {
        // A channel without its own address leaves the last chosen one in place; the configured
        // address serves only when that is empty as well.
        if (!address.empty()) global->selected_ws_url = address;
        global->selected_channel_id = selected_channel_id;
    }
    std::string target = global ? global->selected_ws_url : std::string();
    if (target.empty())
        if (const ConfigService* config = ConfigService::get()) target = config->ws_url_new;
    WebSocketServiceNew* socket = WebSocketServiceNew::get();
    // Being connected is not enough, it must be to this target. The overlay never counts as ready,
    // since its open socket belongs to the running game.
    const bool lobby_ready = !is_overlay && socket && socket->is_connected_to(target);
    // On a redirect the entry already exists and is kept, so the same progress bar carries on
    // across the second connect.
    if (!_entry) _start_entry(lobby_ready);
    if (socket && socket->is_connected_to_server() && !lobby_ready) {
        if (Log* log = Log::get()) log->debug("net", "game_ws_drop_for_switch");
        // The old connection goes before the new one is requested, and the chat is dropped with
        // it.
        socket->disconnect_from_server();
        if (ChatWebSocketService* chat = ChatWebSocketService::get(); chat && chat->is_connected) chat->disconnect_chat();
    }
    if (lobby_ready) {
        _on_ws_connected();
        return;
    }
    _stage("connect", engine::tr("PS_CONNECTING_GAME"), StatusState::INFO);
    _connect_with_fresh_token();
}

void PlayerSelect::_start_entry(bool lobby_ready) {
    EntryProgress::Stages stages = EntryProgress::entry_stages();
    WorldAssets* assets = world_assets(get_tree());
    // Weights are fitted to the work that remains. A ready lobby makes connect weigh 0, and assets
    // already loaded to 0.75 keep a quarter of their weight. Progress is read before warm_up is
    // called below, so the share reflects the state at the start.
    for (auto& [name, weight] : stages) {
        if (name == "connect" && lobby_ready) weight = 0;
        if (name == "assets") weight *= 1.0 - (assets ? assets->progress() : 1.0);
    }
    _entry = std::make_unique<EntryProgress>(std::move(stages));
    if (assets) assets->warm_up();
}

void PlayerSelect::_stage(const std::string& stage, const std::string& message, StatusState state) {
    // Without an entry there is no bar to move, and the message is dropped too. The entry's value
    // is a fraction, so 0.4 is shown as 40.
    if (!_entry) return;
    _entry->enter(stage);
    show_status(message, state, false, _entry->value() * 100.0);
}

// Common end of a refused selection, channel or spawn. The entry is dropped first, so late lobby
// answers are ignored by the handlers that test for it, and the status comes last, after the list
// is back.
void PlayerSelect::_entry_failed(const std::string& message, const char* warning, const std::string& reason) {
    if (Log* log = Log::get()) log->warn(warning, {{"reason", reason}});
    _entry.reset();
    _select_button->set_disabled(false);
    _reveal_list();
    show_status(message, StatusState::ERROR);
}

void PlayerSelect::_on_player_selected(const Value& player) {
    if (!_entry) return;  // an in-game switch or an abandoned entry
    if (Log* log = Log::get()) log->info("character_selected", {{"player", get_string(player, "name")}});
    selected_player = player;
    const PlayerServiceNew* lobby = PlayerServiceNew::get();
    const std::int64_t held = lobby ? lobby->held_channel_id : 0;
    if (held > 0) {
        _lock_channel(held, lobby->held_seconds_left, lobby->held_in_dungeon);
        const std::string address = _channel_ws_url(held);
        const Global* global = Global::get();
        // The redirect needs a known address that differs from the current server, and happens
        // only once. If the second server also reports a channel held elsewhere, the entry goes on
        // there instead of bouncing between servers.
        if (!_held_channel_retry && !address.empty() && global && address != global->selected_ws_url) {
            _held_channel_retry = true;
            if (Log* log = Log::get()) log->info("character_held_redirect", {{"channel", held}});
            // select_action looks up the address by selected_channel_id, not by held, so the
            // redirect follows the channel that field names after the lock above.
            select_action();
            return;
        }
    }
    _held_channel_retry = false;
    PlayerServiceNew* service = PlayerServiceNew::get();
    // The channel list is then only a placeholder, so no channel is requested and the spawn
    // follows directly.
    if (channel_list_unavailable) {
        _stage("spawn", engine::tr("PS_ENTERING_WORLD"), StatusState::INFO);
        service->spawn_player();
        return;
    }
    if (Global* global = Global::get()) global->selected_channel_id = selected_channel_id;
    _stage("channel",
           engine::TextFormat::format(engine::tr("PS_SELECTING_CHANNEL"), Value::array({selected_channel_id})),
           StatusState::INFO);
    service->choose_channel(selected_channel_id);
}

void PlayerSelect::_on_selection_failed(const std::string& reason) {
    if (!_entry) return;
    _entry_failed(reason == "NOT_FOUND" ? engine::tr("PS_CHARACTER_NOT_EXIST") : with_lobby_text("PS_SELECT_ERROR", reason),
                  "character_select_failed", reason);
}

void PlayerSelect::_on_channels_loaded(const Value& channels) {
    // An answer that is not an array is treated as an empty list, so the field keeps its array
    // form for its readers.
    channel_list = channels.is_array() ? channels : Value::array();
    channel_list_unavailable = false;
    _build_channel_boxes(channel_list);
}

void PlayerSelect::_on_channel_load_failed(const std::string& reason) {
    if (Log* log = Log::get()) log->warn("channels_load_failed", {{"reason", reason}});
    channel_list_unavailable = true;
    // One made-up channel, number 1 with no players, keeps the selector filled. The flag above
    // tells _on_player_selected not to ask the server for it.
    channel_list = Value::array({{{"id", 1}, {"player_count", 0}}});
    _build_channel_boxes(channel_list);
}

// The answer's data is not needed, as the channel was stored before the request; the reply only
// releases the next step.
void PlayerSelect::_on_channel_chosen(const Value&) {
    if (!_entry) return;
    _stage("spawn", engine::tr("PS_ENTERING_WORLD"), StatusState::INFO);
    if (PlayerServiceNew* lobby = PlayerServiceNew::get()) lobby->spawn_player();
}

void PlayerSelect::_on_channel_choice_failed(const std::string& reason) {
    if (!_entry) return;
    _entry_failed(with_lobby_text("PS_CHANNEL_ERROR", reason), "channel_select_failed", reason);
}

void PlayerSelect::_on_spawn_failed(const std::string& reason) {
    if (!_entry) return;
    _entry_failed(with_lobby_text("PS_SPAWN_FAILED", reason), "spawn_failed", reason);
}

// Here the socket itself reports the hold, so the attempt ends and the button is freed for another
// try, unlike the hold found in _on_player_selected, which continues the entry. The channel is
// locked after the reveal.
void PlayerSelect::_on_character_held(std::int64_t channel, std::int64_t seconds_left, bool dungeon) {
    if (Log* log = Log::get()) log->info("character_held", {{"channel", channel}});
    _entry.reset();
    _select_button->set_disabled(false);
    _reveal_list();
    _lock_channel(channel, seconds_left, dungeon);
}

void PlayerSelect::_on_spawned(const Value& spawn) {
    if (!_entry) return;
    // The spawn answer wins over the fields from the character list, and fields it lacks keep
    // their list values. The position is then flattened: x 10, y 20, z 7 become pos_x 10, pos_y
    // 20, pos_z 7.
    for (const auto& [key, value] : engine::val::get_object(spawn, "player").items()) selected_player[key] = value;
    const Value& position = engine::val::get_object(spawn, "position");
    selected_player["pos_x"] = get_int(position, "x");
    selected_player["pos_y"] = get_int(position, "y");
    selected_player["pos_z"] = get_int(position, "z");
    // The global copy is filled from the merged data, and before _go_to_game. A character without
    // a level counts as level 1.
    if (Global* global = Global::get()) {
        global->selected_player_data = selected_player;
        global->player_id = get_int(selected_player, "id");
        global->player_name = get_string(selected_player, "name");
        global->player_level = get_int(selected_player, "level", 1);
    }
    _go_to_game();
}

}  // namespace game
