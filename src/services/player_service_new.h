#pragma once
// The lobby over the game socket: lists the account's characters, selects one,
// lists and chooses channels and asks for the spawn. One request of each kind
// may be in flight (a busy flag per kind; a second one is ignored), and every
// answer or lobby error becomes a success or failure signal with a reason code.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace game {

class WebSocketServiceNew;

class PlayerServiceNew : public engine::Node {
public:
    using Value = engine::Value;
    using ReasonSignal = engine::Signal<const std::string&>;

    PlayerServiceNew();
    ~PlayerServiceNew() override;

    [[nodiscard]] static PlayerServiceNew* get();

    // --- requests (each fails with "NOT_CONNECTED" at once without a connection) ---
    void load_players();
    bool select_player(std::int64_t player_id);
    bool spawn_player();
    void load_channels();
    bool choose_channel(std::int64_t channel_id);

    // Empties the character cache and the selection and clears every busy flag.
    void clear_cache();
    // Uses this socket service and listens to it (once per service).
    void set_websocket_service(WebSocketServiceNew* service);

    [[nodiscard]] const Value& get_cached_players() const { return cached_players; }
    [[nodiscard]] const Value& get_selected_player() const { return selected_player; }
    [[nodiscard]] bool has_cached_players() const { return !cached_players.empty(); }
    [[nodiscard]] std::size_t get_player_count() const { return cached_players.size(); }
    [[nodiscard]] bool is_loading() const { return is_loading_players; }
    [[nodiscard]] bool is_selecting() const { return is_selecting_player; }
    [[nodiscard]] bool is_waiting_spawn() const { return is_spawning; }
    [[nodiscard]] WebSocketServiceNew* websocket_service() const { return ws_service.get(); }

    // The character-select screen replaces this with its own prefetched list.
    Value cached_players = Value::array();
    Value selected_player = Value::object();
    std::int64_t held_channel_id = 0;
    std::int64_t held_seconds_left = 0;
    bool held_in_dungeon = false;

    bool is_loading_players = false;
    bool is_selecting_player = false;
    bool is_spawning = false;
    bool is_loading_channels = false;
    bool is_choosing_channel = false;

    engine::ObjectRef<WebSocketServiceNew> ws_service;

    engine::Signal<const Value&> players_loaded;
    ReasonSignal players_load_failed;
    engine::Signal<const Value&> player_selected;
    ReasonSignal player_selection_failed;
    engine::Signal<const Value&> player_spawned;
    ReasonSignal player_spawn_failed;
    engine::Signal<const Value&> channels_loaded;
    ReasonSignal channel_load_failed;
    engine::Signal<const Value&> channel_chosen;
    ReasonSignal channel_choice_failed;

    void _ready() override;

    // The lobby's reading of a server "error" (public for the dispatch tests).
    void _on_error(const std::string& code, const std::string& message);

private:
    // A busy flag with its failure signal, for the error routing and the send failures.
    struct Kind {
        bool PlayerServiceNew::*busy;
        ReasonSignal PlayerServiceNew::*failed;
    };
    static const Kind CHANNEL_LIST;
    static const Kind CHANNEL_CHOICE;
    static const Kind PLAYER_LIST;
    static const Kind SELECTION;
    static const Kind SPAWN;

    void _find_socket_service();
    [[nodiscard]] WebSocketServiceNew* _connected_service();
    // Clears the kind's flag and emits its failure with `reason`.
    void _fail(const Kind& kind, const std::string& reason);
    void _clear_busy_flags();
    void _disconnect_from_service();

    engine::ObjectRef<WebSocketServiceNew> _listened_to;
    // The socket's connection generation last announced, to tell a new connection from a repeat.
    std::optional<std::uint64_t> _announced_connection;
};

}  // namespace game
