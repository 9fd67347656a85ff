#pragma once
// A stand-in game server on 127.0.0.1 for the client's game connection:
//   POST /ws-ticket   with "Authorization: Bearer <known token>" answers 200
//                     {"ticket": a one-time ticket}; any other token gets 401;
//   GET  /ws?ticket=&v=  opens the socket once per ticket, then sends the hello
//                     (binary or JSON mode) built from game_schema(), or a
//                     "version_refused" text frame and a close for a refused version;
//   "ping" is answered with "pong" carrying the same timestamp.
// Tests script further messages with send() and read what the client sent with
// received(), decoded by the server's own encoder. Handlers run on the server's
// thread; every accessor here is safe from the test thread.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Value.h"
#include "tests/support/game/server_wire.h"
#include "tests/support/net/LoopbackServer.h"

namespace testgame {

class StandInGameServer {
public:
    struct Options {
        bool binary = true;             // the hello's format
        bool hello_in_binary_frame = true;
        std::set<std::string> tokens{"token-1"};  // bearer tokens the ticket route accepts
        std::string refused_version;    // a client of this version is refused before the hello
        bool refusal_demands_update = false;
        bool silent = false;            // open the socket, then send nothing
        std::optional<std::pair<std::string, bool>> first_frame;  // sent instead of the hello (bytes, binary)
        int ticket_status = 0;          // answer the ticket request with this status (0: normal rules)
        std::string ticket_body;        // with ticket_status: this body
        bool auto_pong = true;
        std::string ticket_prefix = "t/+&=? ";  // tickets hold characters reserved in URLs
        // When set, decides on the ticket route's "Authorization" header instead of `tokens`.
        std::function<bool(const std::string& authorization)> authorize;
        // When set, answers every message a client sends (except "ping"): the
        // returned messages go back to that session in one frame.
        std::function<std::vector<std::pair<std::string, engine::Value>>(
            std::uint64_t session, const std::string& name, const engine::Value& data)>
            respond;
    };

    StandInGameServer();
    explicit StandInGameServer(Options options);

    // "ws://127.0.0.1:<port>": the base the client appends "/ws" to.
    [[nodiscard]] std::string ws_base() const { return _server.ws_url(""); }
    [[nodiscard]] testnet::LoopbackServer& loopback() { return _server; }
    [[nodiscard]] const ServerWire& wire() const { return _wire; }

    // Sends one frame with the messages to the newest open session; false without one.
    bool send(const std::vector<std::pair<std::string, engine::Value>>& messages);
    // The same, and how many messages that session was sent before them (answers and pongs
    // counted, the hello not): the place of the first of them in what the client reads.
    std::optional<std::size_t> send_counted(const std::vector<std::pair<std::string, engine::Value>>& messages);
    // A frame as it stands, not counted with the messages above.
    bool send_raw(const std::string& frame, bool binary);
    void close_socket(int code = 1000);
    void drop_socket();

    [[nodiscard]] std::vector<std::pair<std::string, engine::Value>> received() const;
    // The data of the last message of that name the client sent, if any.
    [[nodiscard]] std::optional<engine::Value> last(const std::string& name) const;
    [[nodiscard]] std::size_t count(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> issued_tickets() const;
    [[nodiscard]] std::vector<testnet::HttpExchange> ticket_requests() const;
    [[nodiscard]] std::vector<testnet::HttpExchange> socket_opens() const;
    [[nodiscard]] std::size_t open_sockets() const { return _server.open_websocket_count(); }

private:
    testnet::HttpReply answer_ticket(const testnet::HttpExchange& request);
    bool admit(const testnet::HttpExchange& request);
    void on_open(const testnet::WsSessionPtr& session);
    void on_message(const testnet::WsSessionPtr& session, const std::string& data, bool text);
    std::size_t send_to(testnet::WsSession& session, const std::vector<std::pair<std::string, engine::Value>>& messages);

    Options _options;
    ServerWire _wire;
    mutable std::mutex _mutex;
    std::vector<std::string> _issued;
    std::set<std::string> _unused;
    std::vector<testnet::HttpExchange> _ticket_requests;
    std::vector<testnet::HttpExchange> _opens;
    std::vector<std::pair<std::string, engine::Value>> _received;
    std::map<std::uint64_t, std::size_t> _sent_to;  // messages sent on each session, by its id
    testnet::LoopbackServer _server;  // last: its thread stops before the state above goes
};

}  // namespace testgame
