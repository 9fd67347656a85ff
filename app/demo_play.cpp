#include "app/demo_play.h"

#include <fstream>
#include <iterator>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "src/game/game_root.h"
#include "src/services/auth_service.h"
#include "src/services/player_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/singletons/log.h"

namespace client {

using engine::Value;
namespace val = engine::val;

DemoPlay::DemoPlay() : engine::Node("DemoPlay") {}

std::int64_t DemoPlay::lap() {
    const std::uint64_t now = engine::Clock::ticks_usec();
    const auto ms = static_cast<std::int64_t>((now - _lap_usec) / 1000);
    _lap_usec = now;
    return ms;
}

void DemoPlay::fail(const std::string& reason) {
    if (game::Log* log = game::Log::get()) log->error("play_demo_failed", {{"reason", reason}});
    if (engine::SceneTree* tree = get_tree()) tree->quit(1);
}

void DemoPlay::_ready() {
    _started_usec = _lap_usec = engine::Clock::ticks_usec();
    const std::optional<std::filesystem::path> file = engine::Paths::user_path(ACCOUNT_FILE);
    std::ifstream in(file.value_or(""), std::ios::binary);
    const Value account = val::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    const std::string username = val::get_string(account, "username");
    const std::string password = val::get_string(account, "password");
    game::AuthService* auth = game::AuthService::get();
    if (username.empty() || password.empty() || !auth) {
        fail("no demo account in the user data folder (start the local world with ./run.sh)");
        return;
    }
    auth->login_success.connect(this, [this](const Value&) { on_logged_in(); });
    auth->login_failed.connect(this, [this](const std::string& text) { fail("login: " + text); });
    auth->login(username, password);
}

void DemoPlay::on_logged_in() {
    _timing["login_ms"] = lap();
    game::WebSocketServiceNew* socket = game::WebSocketServiceNew::get();
    game::PlayerServiceNew* lobby = game::PlayerServiceNew::get();
    const game::AuthService* auth = game::AuthService::get();
    if (!socket || !lobby || !auth) return fail("the game services are missing");
    socket->connection_failed.connect(this, [this](const std::string& reason) { fail("socket: " + reason); });
    socket->connected_successfully.connect(this, [lobby] { lobby->load_players(); });
    lobby->players_loaded.connect(this, [this](const Value& players) { on_players(players); });
    lobby->players_load_failed.connect(this, [this](const std::string& r) { fail("players: " + r); });
    lobby->player_selected.connect(this, [lobby](const Value&) { lobby->load_channels(); });
    lobby->player_selection_failed.connect(this, [this](const std::string& r) { fail("select: " + r); });
    lobby->channels_loaded.connect(this, [this, lobby](const Value& channels) {
        const std::int64_t id = channels.is_array() && !channels.empty() ? val::get_int(channels[0], "channel_id") : 0;
        _timing["channel_id"] = id;
        if (id == 0 || !lobby->choose_channel(id)) fail("no channel to choose");
    });
    lobby->channel_chosen.connect(this, [this, lobby](const Value&) {
        _timing["lobby_ms"] = lap();
        if (!lobby->spawn_player()) fail("spawn request not sent");
    });
    lobby->player_spawn_failed.connect(this, [this](const std::string& r) { fail("spawn: " + r); });
    lobby->player_spawned.connect(this, [this](const Value& spawn) { on_spawned(spawn); });
    socket->world_update_received.connect(this, [this](const Value&) { on_first_update(); });
    socket->connect_to_game_server(auth->access_token);
}

void DemoPlay::on_players(const Value& players) {
    game::PlayerServiceNew* lobby = game::PlayerServiceNew::get();
    if (!players.is_array() || players.empty()) return fail("the demo account has no character");
    _player_name = val::get_string(players[0], "name");
    if (!lobby || !lobby->select_player(val::get_int(players[0], "id"))) fail("select not sent");
}

void DemoPlay::on_spawned(const Value&) {
    _timing["spawn_ms"] = lap();
    // The game scene's root streams the map around the spawn and sends client_ready itself.
    engine::SceneTree* tree = get_tree();
    if (!tree || !tree->change_scene_to_file(game::GameRoot::SCENE)) return fail("no game scene");
}

void DemoPlay::on_first_update() {
    if (_entered || !_timing.contains("spawn_ms")) return;
    _entered = true;
    _timing["world_ms"] = lap();
    _timing["total_ms"] = static_cast<std::int64_t>((engine::Clock::ticks_usec() - _started_usec) / 1000);
    _timing["player"] = _player_name;
    if (game::Log* log = game::Log::get()) log->info("world_entry_timing", _timing);
}

}  // namespace client
