#pragma once
// The client's view of the own character during a game session: the live
// character record that every statistics update is merged into (and whose
// main values are copied into Global), the coarse session state, the finished
// spawn, the in-game channel switch (the game socket reconnected to the target
// channel's server and the lobby steps repeated for the same character) and
// the end of the whole session.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace game {

class PlayerServiceNew;
class WebSocketServiceNew;

class GameSessionServiceNew : public engine::Node {
public:
    using Value = engine::Value;

    // Only DISCONNECTED, CONNECTED and SPAWNED are ever entered; the others order the values.
    enum class SessionState { DISCONNECTED = 0, CONNECTING, CONNECTED, PLAYERS_LOADED, PLAYER_SELECTED, SPAWNED };

    GameSessionServiceNew();
    ~GameSessionServiceNew() override;

    [[nodiscard]] static GameSessionServiceNew* get();

    // The live record (never a copy: readers see every merge).
    [[nodiscard]] Value& get_player_data() { return player_data; }
    [[nodiscard]] std::int64_t get_player_id() const;
    [[nodiscard]] std::string get_player_name() const;
    void update_player_stats(const Value& stats);
    void switch_channel(std::int64_t new_channel_id, bool summoned = false);
    void abort_session();
    [[nodiscard]] bool is_session_active() const;
    [[nodiscard]] SessionState get_session_state() const { return current_state; }
    [[nodiscard]] bool is_switching_channel() const { return _switching; }

    // Uses these services instead of the ones found by name at start (tests, tools).
    void set_services(WebSocketServiceNew* socket, PlayerServiceNew* lobby);

    SessionState current_state = SessionState::DISCONNECTED;
    Value player_data = Value::object();
    Value current_player_data = Value::object();

    engine::Signal<> session_ready;
    engine::Signal<const Value&> player_stats_changed;
    engine::Signal<> channel_switch_completed;
    engine::Signal<const std::string&> channel_switch_failed;

    void _ready() override;

    // The connection and lobby handlers (public for the tests of their rules).
    void _on_player_spawned(const Value& spawn);
    void _on_connected();
    void _on_connection_failed(const std::string& reason);
    void _on_connection_lost();

private:
    void _listen_to(WebSocketServiceNew* socket, PlayerServiceNew* lobby);
    void _write(const std::string& key, const Value& value);
    void _update_global(bool with_gold);
    // Ends the switch and reports the failure with the lobby text of `reason`.
    void _fail_switch(const std::string& reason);
    // A switch that fails once the sockets were dropped leaves the world: the
    // login screen shows the message, as after a lost connection.
    void _fail_switch_offline(const std::string& reason);
    void _end_switch();
    void _on_token_answer(std::uint64_t epoch, bool ok);
    [[nodiscard]] bool _refused_by_character();

    engine::ObjectRef<WebSocketServiceNew> _socket;
    engine::ObjectRef<PlayerServiceNew> _lobby;
    bool _switching = false;
    bool _sockets_dropped = false;
    std::int64_t _switch_player_id = 0;
    // Bumped by every end of a switch and by abort_session: late answers of an ended switch are ignored.
    std::uint64_t _switch_epoch = 0;
};

}  // namespace game
