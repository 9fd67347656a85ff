#pragma once
// A scripted player for the local world's tests: plain HTTP for the account and the
// ticket, a WebSocket for the game, and the client's own codec for every frame, so
// the server's encoder is read by the reader the game uses.

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "src/services/wire/wire_schema.h"

namespace worldtest {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;
using engine::Value;

// "http://127.0.0.1:PORT/..." or "ws://127.0.0.1:PORT" -> PORT.
inline std::string port_of(const std::string& url) {
    const auto colon = url.rfind(':');
    const auto slash = url.find('/', colon);
    return url.substr(colon + 1, slash == std::string::npos ? std::string::npos : slash - colon - 1);
}

struct HttpAnswer {
    int status = 0;
    Value body;
};

inline HttpAnswer http_call(const std::string& port, http::verb verb, const std::string& target, const Value& body,
                            const std::string& token = "") {
    boost::asio::io_context io;
    tcp::socket socket(io);
    tcp::resolver resolver(io);
    boost::asio::connect(socket, resolver.resolve("127.0.0.1", port));
    http::request<http::string_body> request(verb, target, 11);
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::content_type, "application/json");
    if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
    if (!body.is_null()) request.body() = body.dump();
    request.prepare_payload();
    http::write(socket, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    return {static_cast<int>(response.result_int()), engine::val::parse(response.body())};
}

class WorldBot {
public:
    WorldBot(std::string auth_url, std::string game_ws) : _auth(port_of(auth_url)), _game(port_of(game_ws)) {}

    // Registers (or logs in) and keeps the access token; true on success.
    bool sign_in(const std::string& user, const std::string& password, bool register_first) {
        if (register_first) {
            const HttpAnswer reg = http_call(_auth, http::verb::post, "/auth/register",
                                             {{"username", user}, {"email", user + "@example.org"}, {"password", password}});
            if (reg.status != 201) return false;
        }
        const HttpAnswer login = http_call(_auth, http::verb::post, "/auth/login", {{"username", user}, {"password", password}});
        if (login.status != 200) return false;
        token = engine::val::get_string(login.body, "access_token");
        players = engine::val::get_array(login.body, "players");
        return !token.empty();
    }
    std::int64_t create_character(const std::string& name, const std::string& outfit_id = "") {
        Value body = {{"name", name}, {"gender", 0}};
        if (!outfit_id.empty()) body["outfit_id"] = outfit_id;
        const HttpAnswer created = http_call(_game, http::verb::post, "/players", body, token);
        return created.status == 201 ? engine::val::get_int(created.body, "id") : 0;
    }
    // Ticket, socket, hello; true when the codec is ready. `channel_path` is the channel's
    // prefix of the game server's paths ("" for the first channel, "/channel/2" for the second).
    bool connect(const std::string& channel_path = "") {
        const HttpAnswer ticket = http_call(_game, http::verb::post, channel_path + "/ws-ticket", Value::object(), token);
        if (ticket.status != 200) return false;
        _ws = std::make_unique<websocket::stream<tcp::socket>>(_io);
        tcp::resolver resolver(_io);
        boost::asio::connect(_ws->next_layer(), resolver.resolve("127.0.0.1", _game));
        _ws->handshake("127.0.0.1", channel_path + "/ws?ticket=" + engine::val::get_string(ticket.body, "ticket") + "&v=v0.0.1");
        beast::flat_buffer buffer;
        _ws->read(buffer);
        _codec = game::WireSchema::read_hello(beast::buffers_to_string(buffer.data()), _ws->got_binary());
        return _codec != nullptr;
    }
    bool send(const std::string& type, const Value& data = nullptr) {
        const std::string frame = _codec->encode(type, data);
        if (frame.empty()) return false;
        beast::error_code ec;
        _ws->binary(_codec->binary);
        _ws->write(boost::asio::buffer(frame), ec);
        return !ec;
    }
    bool send_raw(const std::string& bytes, bool binary) {
        beast::error_code ec;
        _ws->binary(binary);
        _ws->write(boost::asio::buffer(bytes), ec);
        return !ec;
    }
    // Reads frames until a message of that type arrives (kept in `inbox` on the way);
    // nullopt when the socket ends or `ms` pass.
    std::optional<Value> wait_for(const std::string& type, int ms = 5000,
                                  const std::function<bool(const Value&)>& accept = {}) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline) {
            for (std::size_t i = _seen; i < inbox.size(); ++i) {
                if (inbox[i].type == type && (!accept || accept(inbox[i].data))) {
                    _seen = i + 1;
                    return inbox[i].data;
                }
            }
            _seen = inbox.size();
            if (!read_one(deadline)) return std::nullopt;
        }
        return std::nullopt;
    }
    // True once the world has handled everything sent before: its answer to a ping comes
    // after theirs. A test on a manual clock calls it before time moves on, so a request
    // meets the tick it was meant for however late the world's thread would read it.
    // What arrives meanwhile stays unread for wait_for.
    bool handled(int ms = 3000) {
        const std::int64_t mark = ++_handled_marks;
        if (!send("ping", {{"timestamp", -mark}})) return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (std::size_t from = _seen;;) {
            for (; from < inbox.size(); ++from)
                if (inbox[from].type == "pong" && engine::val::get_int(inbox[from].data, "timestamp") == -mark) return true;
            if (!read_one(deadline)) return false;
        }
    }
    // Lobby to world: select the character, the channel, spawn, ready; the spawn answer, once
    // the world has handled the ready. Sockets are served on several threads, so without that
    // wait another bot's request sent next could be handled before this one stands in the world.
    std::optional<Value> enter(std::int64_t character_id, std::int64_t channel_id = 1) {
        if (!send("select_player", {{"player_id", character_id}}) || !wait_for("player_ready")) return std::nullopt;
        if (!send("select_channel", {{"channel_id", channel_id}}) || !wait_for("channel_selected")) return std::nullopt;
        if (!send("spawn_request")) return std::nullopt;
        std::optional<Value> spawned = wait_for("player_spawned");
        if (!spawned || !send("client_ready") || !handled()) return std::nullopt;
        return spawned;
    }
    // The own entry of the next world update that reports seq `seq` as processed.
    std::optional<Value> confirmation(std::int64_t self, std::int64_t seq, int ms = 3000) {
        std::optional<Value> own;
        wait_for("aoi_update", ms, [&](const Value& update) {
            for (const Value& p : engine::val::get_array(update, "players"))
                if (engine::val::get_int(p, "id") == self && engine::val::get_int(p, "last_processed_seq") >= seq) {
                    own = p;
                    return true;
                }
            return false;
        });
        return own;
    }
    [[nodiscard]] bool closed() const { return _closed; }

    std::string token;
    Value players = Value::array();
    std::vector<game::WireMessage> inbox;

private:
    // One frame, waiting at most until the deadline; a read still pending then stays pending.
    bool read_one(std::chrono::steady_clock::time_point deadline) {
        if (_closed) return false;
        if (!_reading) {
            _reading = true;
            _arrived = false;
            _ws->async_read(_buffer, [this](beast::error_code ec, std::size_t) {
                _arrived = true;
                _read_error = ec;
            });
        }
        _io.restart();
        _io.run_until(deadline);
        if (!_arrived) return false;
        _reading = false;
        if (_read_error) {
            _closed = true;
            return false;
        }
        for (game::WireMessage& m : _codec->decode_frame(beast::buffers_to_string(_buffer.data()), _ws->got_binary()))
            inbox.push_back(std::move(m));
        _buffer.consume(_buffer.size());
        return true;
    }

    std::string _auth, _game;
    boost::asio::io_context _io;
    std::unique_ptr<websocket::stream<tcp::socket>> _ws;
    std::unique_ptr<game::WireSchema> _codec;
    beast::flat_buffer _buffer;
    beast::error_code _read_error;
    std::size_t _seen = 0;
    std::int64_t _handled_marks = 0;
    bool _reading = false;
    bool _arrived = false;
    bool _closed = false;
};

// The chat socket's JSON frames, for the chat's tests.
class ChatBot {
public:
    bool connect(const std::string& chat_ws, const std::string& token, std::int64_t player_id) {
        const HttpAnswer ticket = http_call(port_of(chat_ws), http::verb::post, "/ws-ticket", Value::object(), token);
        if (ticket.status != 200) return false;
        return connect_with(chat_ws, "ticket=" + engine::val::get_string(ticket.body, "ticket"), player_id);
    }
    // `credential`: "ticket=..." or "token=..." as it goes in the address.
    bool connect_with(const std::string& chat_ws, const std::string& credential, std::int64_t player_id) {
        _ws = std::make_unique<websocket::stream<tcp::socket>>(_io);
        tcp::resolver resolver(_io);
        boost::asio::connect(_ws->next_layer(), resolver.resolve("127.0.0.1", port_of(chat_ws)));
        beast::error_code ec;
        _ws->handshake("127.0.0.1", "/ws?" + credential + "&player_id=" + std::to_string(player_id) +
                                        "&player_name=Someone+Else&channel_id=1", ec);
        return !ec;
    }
    bool send(const Value& frame) {
        beast::error_code ec;
        _ws->text(true);
        _ws->write(boost::asio::buffer(frame.dump()), ec);
        return !ec;
    }
    std::optional<Value> wait_for(const std::string& type, int ms = 3000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline) {
            for (std::size_t i = _seen; i < inbox.size(); ++i)
                if (engine::val::get_string(inbox[i], "type") == type) {
                    _seen = i + 1;
                    return inbox[i];
                }
            _seen = inbox.size();
            if (!_reading) {
                _reading = true;
                _arrived = false;
                _ws->async_read(_buffer, [this](beast::error_code ec, std::size_t) {
                    _arrived = true;
                    _error = ec;
                });
            }
            _io.restart();
            _io.run_until(deadline);
            if (!_arrived) return std::nullopt;
            _reading = false;
            if (_error) return std::nullopt;
            inbox.push_back(engine::val::parse(beast::buffers_to_string(_buffer.data())));
            _buffer.consume(_buffer.size());
        }
        return std::nullopt;
    }
    std::vector<Value> inbox;

private:
    boost::asio::io_context _io;
    std::unique_ptr<websocket::stream<tcp::socket>> _ws;
    beast::flat_buffer _buffer;
    beast::error_code _error;
    std::size_t _seen = 0;
    bool _reading = false;
    bool _arrived = false;
};

}  // namespace worldtest
