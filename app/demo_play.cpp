/*
 * Drives the entry into the world from signals: the autopilot's steps each record a lap, and its
 * spawn answer starts a wait that _process polls every frame. When the wait ends the game scene is
 * opened, and the first world update after the spawn logs the collected timing. A failure on the
 * way is logged and quits the tree with exit code 1.
 */
#include "app/demo_play.h"

#include <fstream>
#include <iterator>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/Viewport.h"
#include "src/game/game_root.h"
#include "src/dev/lobby_autopilot.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/log.h"

namespace client {

using engine::Value;
namespace val = engine::val;

DemoPlay::DemoPlay() : engine::Node("DemoPlay") {}

// Moves the mark as it reads it, so each lap starts where the previous one ended. Whole
// milliseconds only: 1999 microseconds give 1, and the rest is dropped, so the laps can add up to
// slightly less than the total.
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
    // With no such file the stream stays unopened and the text empty; the test on name and
    // password below then ends the run with a reason.
    std::ifstream in(file.value_or(""), std::ios::binary);
    const Value account = val::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    const std::string username = val::get_string(account, "username");
    const std::string password = val::get_string(account, "password");
    if (username.empty() || password.empty()) {
        fail("no demo account in the user data folder (start the local world with ./run.sh)");
        return;
    }
    auto* road = add_new<game::LobbyAutopilot>(username, password);
    road->failed.connect(this, [this](const std::string& reason) { fail(reason); });
    road->logged_in.connect(this, [this] { _timing["login_ms"] = lap(); });
    road->character_picked.connect(this, [this](const Value& player) { _player_name = val::get_string(player, "name"); });
    road->channel_chosen.connect(this, [this](std::int64_t id) {
        _timing["channel_id"] = id;
        _timing["lobby_ms"] = lap();
    });
    road->spawned.connect(this, [this](const Value& spawn) { on_spawned(spawn); });
    if (game::WebSocketServiceNew* socket = game::WebSocketServiceNew::get())
        socket->world_update_received.connect(this, [this](const Value&) { on_first_update(); });
}

// Processing is needed only for the warm-up wait, so it is switched on here and off again when the
// wait ends.
void DemoPlay::on_spawned(const Value&) {
    _timing["spawn_ms"] = lap();
    _waiting_warm_up = true;
    _warm_up.restart();
    set_process(true);
}

void DemoPlay::_process(double delta) {
    if (!_waiting_warm_up) return;
    if (_warm_up.still(get_tree(), delta)) return;
    // Cleared before the scene change, so the change is asked for once.
    _waiting_warm_up = false;
    set_process(false);
    // The game scene's root streams the map around the spawn and sends client_ready itself.
    engine::SceneTree* tree = get_tree();
    if (!tree || !tree->change_scene_to_file(game::GameRoot::SCENE)) fail("no game scene");
}

void DemoPlay::on_first_update() {
    // Updates may arrive before the spawn answer; the "spawn_ms" entry, written by on_spawned,
    // marks the first one that counts. `_entered` keeps later ones from logging again.
    if (_entered || !_timing.contains("spawn_ms")) return;
    _entered = true;
    _timing["world_ms"] = lap();
    _timing["total_ms"] = static_cast<std::int64_t>((engine::Clock::ticks_usec() - _started_usec) / 1000);
    _timing["player"] = _player_name;
    if (game::Log* log = game::Log::get()) log->info("world_entry_timing", _timing);
}

}  // namespace client
