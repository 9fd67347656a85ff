/*
 * Runs the lobby steps over the game socket: listing and choosing channels, listing and selecting
 * characters, and spawning. A request method checks the connection, raises the busy flag of its
 * kind and sends; the answer arrives later as a signal of the socket service, whose handler lowers
 * the flag, stores what later steps need and emits the lobby's own signal. Errors are matched to a
 * request by their code and by which flags are up. A lost, failed or new connection lowers the
 * flags, since the answers they waited for belong to the old one.
 */
#include "src/services/player_service_new.h"
#include "src/core/autoload.h"

#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/log.h"

namespace game {

using engine::Value;
namespace val = engine::val;
using Self = PlayerServiceNew;

// Each kind pairs a busy flag with its failure signal as pointers to members, which lets _fail and
// _on_error treat the five kinds with the same code.
const Self::Kind Self::CHANNEL_LIST{&Self::is_loading_channels, &Self::channel_load_failed};
const Self::Kind Self::CHANNEL_CHOICE{&Self::is_choosing_channel, &Self::channel_choice_failed};
const Self::Kind Self::PLAYER_LIST{&Self::is_loading_players, &Self::players_load_failed};
const Self::Kind Self::SELECTION{&Self::is_selecting_player, &Self::player_selection_failed};
const Self::Kind Self::SPAWN{&Self::is_spawning, &Self::player_spawn_failed};

namespace {
constexpr std::string_view NOT_CONNECTED = "NOT_CONNECTED";
}  // namespace

PlayerServiceNew::PlayerServiceNew() : engine::Node("PlayerServiceNew") {}
// The handlers below capture a plain this, so they must be disconnected before the object goes
// away.
PlayerServiceNew::~PlayerServiceNew() { _disconnect_from_service(); }

PlayerServiceNew* PlayerServiceNew::get() { return autoload_as<PlayerServiceNew>("PlayerServiceNew"); }

void PlayerServiceNew::_ready() {
    // At the end of the frame, so that every process-wide service exists.
    const engine::ObjectRef<PlayerServiceNew> self(this);
    get_tree()->call_deferred([self] {
        // A service handed in before this deferred call runs is kept; the lookup only fills a gap.
        if (PlayerServiceNew* lobby = self.get(); lobby && !lobby->ws_service) lobby->_find_socket_service();
    });
}

void PlayerServiceNew::_find_socket_service() {
    engine::SceneTree* tree = get_tree();
    auto* service = tree ? dynamic_cast<WebSocketServiceNew*>(tree->get_autoload("WebSocketServiceNew")) : nullptr;
    if (!service) {
        if (Log* log = Log::get()) log->error("service_missing", {{"name", "WebSocketServiceNew"}});
        return;
    }
    set_websocket_service(service);
}

void PlayerServiceNew::set_websocket_service(WebSocketServiceNew* service) {
    ws_service = service;
    // Setting the same service again must not connect twice, or each answer would be handled
    // twice. A null clears ws_service, so requests fail as not connected, but leaves the existing
    // handlers in place.
    if (!service || _listened_to.get() == service) return;
    _disconnect_from_service();
    _listened_to = service;
    // The world update keeps the outfits of these lists current.
    const engine::ObjectRef<PlayerServiceNew> self(this);
    // Hands out pointers to the members themselves, so changes are made in place.
    // _disconnect_from_service does not remove this link, which is why it holds a reference that
    // can turn null, unlike the handlers below.
    service->links.lobby_players = [self]() -> GameSocketLinks::LobbyPlayers {
        PlayerServiceNew* lobby = self.get();
        if (!lobby) return {};
        return {&lobby->cached_players, &lobby->selected_player};
    };
    service->players_list_received.connect(this, [this](const Value& players) {
        // The flag goes down before the signal, so a listener may ask for the list again at once.
        is_loading_players = false;
        cached_players = players;
        players_loaded.emit(cached_players);
    });
    service->player_ready.connect(this, [this](const Value& player, std::int64_t held_channel, std::int64_t held_seconds,
                                               bool held_dungeon) {
        is_selecting_player = false;
        // Replaces the list entry that select_player stored provisionally with the record from the
        // answer.
        selected_player = player;
        // Stored before the signal: its listeners read them.
        held_channel_id = held_channel;
        held_seconds_left = held_seconds;
        held_in_dungeon = held_dungeon;
        player_selected.emit(selected_player);
    });
    service->player_spawned.connect(this, [this](const Value& spawn) {
        is_spawning = false;
        player_spawned.emit(spawn);
    });
    service->channels_list_received.connect(this, [this](const Value& channels) {
        is_loading_channels = false;
        channels_loaded.emit(channels);
    });
    service->channel_selected_response.connect(this, [this](const Value& channel) {
        is_choosing_channel = false;
        channel_chosen.emit(channel);
    });
    service->error_received.connect(this, &PlayerServiceNew::_on_error);
    // A fresh connection (after "character_held", or a reconnect) starts with no request in
    // flight; an open one announcing itself again still has its requests under way.
    service->connected_successfully.connect(this, [this] {
        const WebSocketServiceNew* socket = _listened_to.get();
        const std::uint64_t generation = socket ? socket->connection_generation() : 0;
        // The first announcement of generation 3 clears the flags, a second one for 3 returns
        // here, and one for 4 clears them again.
        if (_announced_connection && *_announced_connection == generation) return;
        _announced_connection = generation;
        _clear_busy_flags();
    });
    service->connection_lost.connect(this, [this] { _clear_busy_flags(); });
    service->connection_failed.connect(this, [this](const std::string&) { _clear_busy_flags(); });
}

void PlayerServiceNew::_disconnect_from_service() {
    WebSocketServiceNew* old = _listened_to.get();
    _listened_to = nullptr;
    // Forgotten with the old service, so the first announcement of the next one counts even if its
    // generation number is the same.
    _announced_connection.reset();
    if (!old) return;
    // This list must match the connections made in set_websocket_service: a signal missing here
    // would keep calling a handler whose lobby may be gone.
    old->players_list_received.disconnect_receiver(this);
    old->player_ready.disconnect_receiver(this);
    old->player_spawned.disconnect_receiver(this);
    old->channels_list_received.disconnect_receiver(this);
    old->channel_selected_response.disconnect_receiver(this);
    old->error_received.disconnect_receiver(this);
    old->connected_successfully.disconnect_receiver(this);
    old->connection_lost.disconnect_receiver(this);
    old->connection_failed.disconnect_receiver(this);
}

// Null stands for both a missing service and a closed connection; callers report either as
// NOT_CONNECTED.
WebSocketServiceNew* PlayerServiceNew::_connected_service() {
    WebSocketServiceNew* service = ws_service.get();
    return service && service->is_connected_to_server() ? service : nullptr;
}

void PlayerServiceNew::_fail(const Kind& kind, const std::string& reason) {
    this->*kind.busy = false;
    (this->*kind.failed).emit(reason);
}

// Emits nothing: requests cut off by a connection change end without a failure signal from here.
void PlayerServiceNew::_clear_busy_flags() {
    is_loading_players = false;
    is_selecting_player = false;
    is_spawning = false;
    is_loading_channels = false;
    is_choosing_channel = false;
}

void PlayerServiceNew::clear_cache() {
    cached_players = Value::array();
    // An empty object means no selection, and spawn_player refuses it with "NO_PLAYER".
    selected_player = Value::object();
    _clear_busy_flags();
}

// --- requests ---
// A send that fails clears its flag and reports it: otherwise that kind of
// request would be ignored until the connection changed.

void PlayerServiceNew::load_players() {
    WebSocketServiceNew* service = _connected_service();
    // Tested before the busy flag, so a call without a connection gets a failure signal, while a
    // repeated call during a load is ignored silently.
    if (!service) return players_load_failed.emit(std::string(NOT_CONNECTED));
    if (is_loading_players) return;
    // Raised before sending: if the answer were handled inside the call, raising it afterwards
    // would leave it up for good.
    is_loading_players = true;
    if (!service->request_players_list()) _fail(PLAYER_LIST, std::string(NOT_CONNECTED));
}

// True means the request was sent; the selection itself is confirmed later by player_selected.
// False comes without a signal when a selection is already under way.
bool PlayerServiceNew::select_player(std::int64_t player_id) {
    WebSocketServiceNew* service = _connected_service();
    if (!service) {
        player_selection_failed.emit(std::string(NOT_CONNECTED));
        return false;
    }
    if (is_selecting_player) return false;
    const Value* entry = nullptr;
    // Only characters in the cached list can be selected, so load_players must have been answered
    // first. If two entries share an id, the first is taken.
    if (cached_players.is_array()) {
        for (const Value& candidate : cached_players) {
            if (candidate.is_object() && val::get_int(candidate, "id") == player_id) {
                entry = &candidate;
                break;
            }
        }
    }
    if (!entry) {
        player_selection_failed.emit("NOT_FOUND");
        return false;
    }
    is_selecting_player = true;
    // Copied, because entry points into cached_players, which the next list replaces.
    selected_player = *entry;
    if (!service->select_player(player_id)) {
        _fail(SELECTION, std::string(NOT_CONNECTED));
        return false;
    }
    return true;
}

bool PlayerServiceNew::spawn_player() {
    WebSocketServiceNew* service = _connected_service();
    if (!service) {
        player_spawn_failed.emit(std::string(NOT_CONNECTED));
        return false;
    }
    if (!selected_player.is_object() || selected_player.empty()) {
        player_spawn_failed.emit("NO_PLAYER");
        return false;
    }
    if (is_spawning) return false;
    is_spawning = true;
    if (!service->request_spawn()) {
        _fail(SPAWN, std::string(NOT_CONNECTED));
        return false;
    }
    return true;
}

void PlayerServiceNew::load_channels() {
    WebSocketServiceNew* service = _connected_service();
    if (!service) return channel_load_failed.emit(std::string(NOT_CONNECTED));
    if (is_loading_channels) return;
    is_loading_channels = true;
    if (!service->request_channels_list()) _fail(CHANNEL_LIST, std::string(NOT_CONNECTED));
}

// The id is not compared with a list here. An "INVALID_CHANNEL" error from the socket service ends
// in channel_choice_failed.
bool PlayerServiceNew::choose_channel(std::int64_t channel_id) {
    WebSocketServiceNew* service = _connected_service();
    if (!service) {
        channel_choice_failed.emit(std::string(NOT_CONNECTED));
        return false;
    }
    if (is_choosing_channel) return false;
    is_choosing_channel = true;
    if (!service->select_channel(channel_id)) {
        _fail(CHANNEL_CHOICE, std::string(NOT_CONNECTED));
        return false;
    }
    return true;
}

// --- lobby errors ---

void PlayerServiceNew::_on_error(const std::string& code, const std::string&) {
    if (Log* log = Log::get()) log->info("lobby_error", {{"code", code}});
    // Codes with a row of their own: the kinds they may fail, tried in order
    // (only a busy one fails), or the one kind they always fail.
    struct Route {
        std::string_view code;
        std::vector<const Kind*> if_busy;
        const Kind* always;
    };
    // With a selection and a player list both pending, "NOT_FOUND" fails the selection and leaves
    // the list waiting. The rows with a fixed kind emit their signal even when that flag is down.
    static const Route ROUTES[] = {
        {"NOT_FOUND", {&SELECTION, &PLAYER_LIST}, nullptr},
        {"INVALID_REQUEST", {&SELECTION}, nullptr},
        {"NO_PLAYER", {}, &SPAWN},
        {"INVALID_CHANNEL", {}, &CHANNEL_CHOICE},
    };
    // The order settles ties for unlisted codes: with a player list and a spawn pending, the
    // player list fails.
    static const std::vector<const Kind*> ANY_OTHER = {&CHANNEL_LIST, &CHANNEL_CHOICE, &PLAYER_LIST, &SELECTION, &SPAWN};
    const std::vector<const Kind*>* order = &ANY_OTHER;
    for (const Route& route : ROUTES) {
        if (route.code != code) continue;
        if (route.always) return _fail(*route.always, code);
        order = &route.if_busy;
        break;
    }
    // At most one kind fails per error. If no candidate is busy, the log line is the only trace.
    for (const Kind* kind : *order) {
        if (this->*kind->busy) return _fail(*kind, code);
    }
}

}  // namespace game
