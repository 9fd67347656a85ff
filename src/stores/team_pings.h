#pragma once
// Short-lived markers that players put on world tiles for their team. Keeps
// the live markers of the map and channel the own character is on (at most 64,
// each for at most 6 seconds from its arrival on the client's clock), sends
// the player's own pings and relays the server's refusals. Every change of map
// or channel, the loss of the game socket and the end of the game scene empty it.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace game {

class WebSocketServiceNew;

struct PingContext {
    std::string map_id;  // decimal text; "" before the first context
    std::int64_t channel_id = 0;
};

struct PingTarget {
    PingContext context;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t z = 0;
};

class TeamPings : public engine::Node {
public:
    using Value = engine::Value;

    static constexpr std::array<std::string_view, 4> KINDS = {"assist", "danger", "on_my_way", "retreat"};
    static constexpr std::size_t MAX_MARKERS = 64;
    static constexpr double LIFETIME = 6.0;
    static constexpr std::string_view ACTION = "team_ping";

    TeamPings();

    [[nodiscard]] static TeamPings* get();
    // Takes the socket's pings and refusals, clears on its loss, sends through it.
    void connect_to_socket(WebSocketServiceNew* socket);

    void set_context(std::string_view map_id, std::int64_t channel_id);
    [[nodiscard]] const PingContext& get_current_context() const { return _context; }
    void clear();
    void receive_ping(const Value& data);
    // The live `TeamPing` markers, oldest first.
    [[nodiscard]] std::deque<Value> get_active_markers();
    bool request_ping(std::string_view kind, const PingTarget& target);
    [[nodiscard]] bool is_activation_held() const;
    [[nodiscard]] bool is_gesture_active() const { return gesture_active; }
    [[nodiscard]] static bool is_kind(std::string_view kind);
    // The decimal text of a map id's integer value ("" stays "", junk gives "").
    [[nodiscard]] static std::string normalize_map_id(std::string_view map_id);

    // Written by the ping controller while its wheel runs.
    bool gesture_active = false;

    // Sends `team_ping`; installed by connect_to_socket (tests set their own).
    std::function<bool(const std::string& kind, std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t map_id)>
        send_team_ping;

    engine::Signal<const Value&> ping_added;
    engine::Signal<const std::string&> ping_rejected;

    void _ready() override;

private:
    [[nodiscard]] static double now();
    void drop_expired();

    PingContext _context;
    std::deque<Value> _markers;
};

}  // namespace game
