#pragma once
// A stand-in chat service on 127.0.0.1 speaking the chat socket's JSON frames:
//   POST /ws-ticket (Authorization: Bearer <known token>) -> {"ticket": "..."}, a
//       one-time ticket (401 for an unknown token; 404 while `tickets` is off);
//   GET /ws?ticket=|token=&player_id=&player_name=&channel_id=  opens for an
//       unspent ticket or a known token,
//       a player id above 0 and a name (403 otherwise, or while refusing); on
//       open it sends the scripted early frames and then "chat_ready" with the
//       channels "global", "trade" and "channel.<channel_id>";
//   "chat_msg"   -> the message to every open session, with an id and the sender;
//   "chat_pm"    -> "chat_pm" to the sender and, when online, the recipient
//                   (by name), then "chat_pm_ack" ("delivered" or "offline");
//   "subscribe" / "unsubscribe" -> "chat_channels_update";
//   a second connection of the same player: the older one gets
//   "chat_error" "replaced" and is closed.
// The frames are the local world's chat protocol (lw::ChatRooms) in its lenient form;
// admission, scripted frames, refusals and the record of what was sent stay here.
// Handlers run on the server's thread; every accessor is safe from the test thread.

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "server/chat/chat_rooms.h"
#include "tests/support/net/LoopbackServer.h"

namespace testchat {

class StandInChatServer {
public:
    struct Options {
        std::set<std::string> tokens{"chat-token"};  // access tokens the socket accepts; empty: any
        bool auto_ready = true;                    // send "chat_ready" on open
        std::vector<engine::Value> before_ready;   // frames sent on open ahead of "chat_ready"
        bool tickets = true;                       // serve "/ws-ticket" (off: a server without tickets)
    };

    StandInChatServer();
    explicit StandInChatServer(Options options);

    // "ws://127.0.0.1:<port>": the base the client appends "/ws" to.
    [[nodiscard]] std::string base_url() const { return _server.ws_url(""); }
    [[nodiscard]] testnet::LoopbackServer& loopback() { return _server; }

    // While set, every upgrade is refused.
    void set_refusing(bool refusing);
    void set_tokens(std::set<std::string> tokens);
    // A frame to the newest open session; false without one.
    bool send(const engine::Value& frame);
    bool send_raw(const std::string& text);
    // "chat_ready" for the newest session (when auto_ready is off).
    bool send_ready();
    void close_all(int code = 1000);
    void drop_all();

    // Every frame the clients sent, with "_from" (the sender's player id) added.
    [[nodiscard]] std::vector<engine::Value> received() const;
    [[nodiscard]] std::size_t count(const std::string& type) const;
    // Tickets handed out, and ticket requests refused.
    [[nodiscard]] std::size_t tickets_issued() const;
    [[nodiscard]] std::size_t tickets_refused() const;
    // Every upgrade request, admitted or not.
    [[nodiscard]] std::vector<testnet::HttpExchange> handshakes() const;
    [[nodiscard]] std::size_t open_sessions() const { return _server.open_websocket_count(); }

private:

    bool admit(const testnet::HttpExchange& request);
    [[nodiscard]] bool known_token(const std::string& token) const;  // under _mutex
    testnet::HttpReply ticket_request(const testnet::HttpExchange& request);
    void on_open(const testnet::WsSessionPtr& session);
    void on_message(const testnet::WsSessionPtr& session, const std::string& data);
    void on_close(const testnet::WsSessionPtr& session);
    void send_frames(const lw::ChatRooms::Frames& frames);
    static void send_to(const testnet::WsSessionPtr& session, const engine::Value& frame);

    Options _options;
    mutable std::mutex _mutex;
    bool _refusing = false;
    std::set<std::string> _unspent_tickets;
    std::size_t _tickets_issued = 0;
    std::size_t _tickets_refused = 0;
    std::vector<testnet::HttpExchange> _handshakes;
    std::vector<engine::Value> _received;
    lw::ChatRooms _rooms;  // the local world's chat protocol, in its lenient form
    testnet::LoopbackServer _server;  // last: its thread stops before the state above goes
};

}  // namespace testchat
