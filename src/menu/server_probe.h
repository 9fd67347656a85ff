#pragma once
// Asks the account service of every shown server for its worlds ("worlds"),
// which tells the login screen whether the server is up, what its world is
// called and which channels it has with their players. One reusable request
// per server, never two at once; the owner decides when to probe.
//
// What a server answers is outside input: the body is bounded, world names are
// cleaned for display, and the channel list is capped.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace engine {
class HttpRequest;
}

namespace game {

class ServerProbe : public engine::Node {
public:
    enum class Status { CHECKING = 0, ONLINE = 1, OFFLINE = 2 };

    static constexpr double REQUEST_TIMEOUT = 5.0;
    static constexpr double INTERVAL_WAITING = 3.0;
    static constexpr double INTERVAL_ONLINE = 15.0;
    static constexpr std::int64_t BODY_LIMIT = 1 << 20;
    static constexpr std::size_t MAX_CHANNELS = 64;
    static constexpr std::size_t WORLD_NAME_MAX_CHARS = 64;

    ServerProbe();
    ~ServerProbe() override;

    void probe_all();
    // Starts the request of one server entry unless one is in flight for it.
    void probe(const engine::Value& entry);
    // 3.0 while any shown server is not online, else 15.0.
    [[nodiscard]] double next_interval() const;
    [[nodiscard]] Status status_of(std::string_view server_id) const;
    // The worlds of an online server as answered (cleaned); empty otherwise.
    [[nodiscard]] engine::Value worlds_of(std::string_view server_id) const;
    [[nodiscard]] engine::Value world_of(std::string_view server_id) const;
    [[nodiscard]] bool is_in_flight(std::string_view server_id) const;

    // A world name fit for display: no control characters, at most 64 characters.
    [[nodiscard]] static std::string clean_world_name(std::string_view name);

    engine::Signal<const std::string&, Status, const engine::Value&> probed;

    void _ready() override;

private:
    struct Server {
        engine::HttpRequest* request = nullptr;  // child, owned by the tree
        bool in_flight = false;
        Status status = Status::CHECKING;
        engine::Value worlds = engine::Value::array();
    };

    void _store(const std::string& server_id, Status status, engine::Value worlds);
    void _on_completed(const std::string& server_id, int result, int http_status, const std::string& body);

    std::map<std::string, Server, std::less<>> _servers;
};

}  // namespace game
