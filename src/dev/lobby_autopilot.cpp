/*
 * Runs the way from login to spawn as a chain of signal handlers, each answer sending the next
 * request. Login leads to the socket, the socket to the player list, then character selection, the
 * channel list, the channel choice and the spawn. All lobby handlers are connected before the
 * socket is opened. `_spawned` closes the chain, so that later answers do not start it again, and
 * `_failed` limits failure reports to one.
 */
#include "src/dev/lobby_autopilot.h"

#include <utility>

#include "src/services/auth_service.h"
#include "src/services/player_service_new.h"
#include "src/services/web_socket_service_new.h"

namespace game {

using engine::Value;
namespace val = engine::val;

LobbyAutopilot::LobbyAutopilot(std::string username, std::string password)
    : engine::Node("LobbyAutopilot"), _username(std::move(username)), _password(std::move(password)) {}

void LobbyAutopilot::fail(const std::string& reason) {
    // Only the first failure is emitted; errors that follow from it stay silent.
    if (_failed) return;
    _failed = true;
    failed.emit(reason);
}

void LobbyAutopilot::_ready() {
    AuthService* auth = AuthService::get();
    if (!auth) return fail("the client's services are missing");
    // Both outcomes are connected before the login is sent, so an early answer cannot be missed.
    auth->login_success.connect(this, [this](const Value&) { on_logged_in(); });
    auth->login_failed.connect(this, [this](const std::string& text) { fail("login: " + text); });
    auth->login(_username, _password);
}

void LobbyAutopilot::on_logged_in() {
    logged_in.emit();
    WebSocketServiceNew* socket = WebSocketServiceNew::get();
    PlayerServiceNew* lobby = PlayerServiceNew::get();
    const AuthService* auth = AuthService::get();
    if (!socket || !lobby || !auth) return fail("the game services are missing");
    socket->connection_failed.connect(this, [this](const std::string& reason) { fail("socket: " + reason); });
    socket->connected_successfully.connect(this, [lobby] { lobby->load_players(); });
    lobby->players_loaded.connect(this, [this](const Value& players) {
        if (!_spawned) on_players(players);
    });
    lobby->players_load_failed.connect(this, [this](const std::string& r) { fail("players: " + r); });
    // One road only: once spawned, a later lobby answer (a channel switch makes its own) is not ours.
    lobby->player_selected.connect(this, [this, lobby](const Value&) {
        if (!_spawned) lobby->load_channels();
    });
    lobby->player_selection_failed.connect(this, [this](const std::string& r) { fail("select: " + r); });
    lobby->channels_loaded.connect(this, [this, lobby](const Value& channels) {
        if (_spawned) return;
        // 0 stands for no channel: an empty list, or an answer that is no array, ends in the
        // failure below without a request being sent. The id is kept because the confirmation
        // handler emits it.
        _channel_id = channels.is_array() && !channels.empty() ? val::get_int(channels[0], "channel_id") : 0;
        if (_channel_id == 0 || !lobby->choose_channel(_channel_id)) fail("no channel to choose");
    });
    lobby->channel_chosen.connect(this, [this, lobby](const Value&) {
        if (_spawned) return;
        channel_chosen.emit(_channel_id);
        if (!lobby->spawn_player()) fail("spawn request not sent");
    });
    lobby->player_spawn_failed.connect(this, [this](const std::string& r) {
        if (!_spawned) fail("spawn: " + r);
    });
    lobby->player_spawned.connect(this, [this](const Value& spawn) {
        if (_spawned) return;
        // Set before emitting, so a listener that triggers lobby traffic already finds the chain
        // closed.
        _spawned = true;
        spawned.emit(spawn);
    });
    // Opening the socket comes last because its success sets off the handlers above.
    socket->connect_to_game_server(auth->access_token);
}

void LobbyAutopilot::on_players(const Value& players) {
    PlayerServiceNew* lobby = PlayerServiceNew::get();
    if (!players.is_array() || players.empty()) return fail("the account has no character");
    character_picked.emit(players[0]);
    // The pick has already been announced at this point, so listeners hear of it even if the
    // request then fails to go out.
    if (!lobby || !lobby->select_player(val::get_int(players[0], "id"))) fail("select not sent");
}

}  // namespace game
