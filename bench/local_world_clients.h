#pragma once
// Many players of the local world over loopback for its benchmark: each signs in over HTTP,
// takes a ticket, opens the game socket and enters the world through the lobby (all on the
// calling thread); then a few reader threads, each owning a share of the sockets, read them
// all at once and send what they are handed. Each frame is stamped when it was read; the
// client's codec decodes it when settle() asks, after the tick, as each real client does on
// a machine of its own: four threads decoding 200 clients' frames during the tick would
// compete with the server for the cores and hold back the frames still to be read.

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Value.h"
#include "src/services/wire/wire_schema.h"

namespace benchworld {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

class LoopbackPlayers {
public:
    LoopbackPlayers(std::string auth_port, std::string game_port)
        : _auth(std::move(auth_port)), _game(std::move(game_port)) {}
    ~LoopbackPlayers() { stop(); }

    // Signs in, opens the socket and enters with the account's first character; its id, or 0.
    std::int64_t join(const std::string& user, const std::string& password) {
        const engine::Value login = call(_auth, "/auth/login", {{"username", user}, {"password", password}});
        const std::string token = engine::val::get_string(login, "access_token");
        const engine::Value& characters = engine::val::get_array(login, "players");
        if (token.empty() || characters.empty()) return 0;
        const std::int64_t id = engine::val::get_int(characters[0], "id");
        const engine::Value ticket = call(_game, "/ws-ticket", engine::Value::object(), token);
        auto player = std::make_unique<Player>(_io[_players.size() % READERS], _players.size() % READERS);
        tcp::resolver resolver(player->io);
        boost::asio::connect(player->ws.next_layer(), resolver.resolve("127.0.0.1", _game));
        player->ws.handshake("127.0.0.1", "/ws?ticket=" + engine::val::get_string(ticket, "ticket") + "&v=v0.0.1");
        player->ws.read(player->buffer);
        player->codec = game::WireSchema::read_hello(beast::buffers_to_string(player->buffer.data()), player->ws.got_binary());
        player->buffer.consume(player->buffer.size());
        if (!player->codec) return 0;
        player->ws.binary(player->codec->binary);
        const std::pair<const char*, const char*> lobby[] = {
            {"select_player", "player_ready"}, {"select_channel", "channel_selected"}, {"spawn_request", "player_spawned"}};
        for (const auto& [request, answer] : lobby) {
            const engine::Value data = std::string(request) == "select_player"    ? engine::Value{{"player_id", id}}
                                       : std::string(request) == "select_channel" ? engine::Value{{"channel_id", 1}}
                                                                                  : engine::Value(nullptr);
            player->ws.write(boost::asio::buffer(player->codec->encode(request, data)));
            if (!read_until(*player, answer)) return 0;
        }
        player->ws.write(boost::asio::buffer(player->codec->encode("client_ready")));
        _players.push_back(std::move(player));
        return id;
    }
    // Sends a message on the setup thread, before start().
    void send_now(std::size_t player, const std::string& type, const engine::Value& data) {
        Player& p = *_players[player];
        p.ws.write(boost::asio::buffer(p.codec->encode(type, data)));
    }
    // From here on the reader threads own the sockets.
    void start() {
        for (auto& p : _players) read_next(*p);
        for (boost::asio::io_context& io : _io) _readers.emplace_back([&io] { io.run(); });
    }
    // Queues a message for the player's reader thread to send.
    void send(std::size_t player, const std::string& type, const engine::Value& data) {
        boost::asio::post(_players[player]->io, [this, player, type, data] {
            Player& p = *_players[player];
            p.outbox.push_back(p.codec->encode(type, data));
            if (!p.writing) write_next(p);
        });
    }
    void stop() {
        if (_readers.empty()) return;
        for (auto& p : _players)
            boost::asio::post(p->io, [&p] {
                beast::error_code ignored;
                p->ws.next_layer().close(ignored);
            });
        for (std::thread& reader : _readers) reader.join();
        _readers.clear();
    }
    [[nodiscard]] std::size_t size() const { return _players.size(); }
    // From here on frames count as the tick's: each read one, and their bytes.
    void begin_tick(std::chrono::steady_clock::time_point start) {
        // The count first: a frame read between the two is then counted against the new start.
        _arrived = 0;
        _tick_start = start.time_since_epoch().count();
    }
    [[nodiscard]] std::size_t arrived() const { return _arrived.load(); }
    [[nodiscard]] std::size_t bytes() const { return _bytes.load(); }
    // Decodes every frame read so far on the reader threads and waits for them. Of those read
    // since begin_tick(): the world's tick sent all but the lone answers to refused requests
    // (`refusals`), and the last of them was read at `last`.
    struct Settled {
        std::size_t frames = 0, refusals = 0;
        std::chrono::steady_clock::time_point last;
    };
    Settled settle() {
        std::latch done(READERS);
        std::atomic<std::size_t> frames{0}, refusals{0};
        std::atomic<std::int64_t> last{0};
        const std::int64_t since = _tick_start.load();
        for (std::size_t r = 0; r < READERS; ++r)
            boost::asio::post(_io[r], [this, r, since, &done, &frames, &refusals, &last] {
                for (Arrival& a : _pending[r]) {
                    const auto messages = a.player->codec->decode_frame(a.bytes, a.binary);
                    const std::int64_t at = a.at.time_since_epoch().count();
                    if (at < since) continue;
                    if (messages.size() == 1 && messages[0].type == "error") {
                        ++refusals;
                        continue;
                    }
                    ++frames;
                    for (std::int64_t seen = last.load(); at > seen && !last.compare_exchange_weak(seen, at);) {}
                }
                _pending[r].clear();
                done.count_down();
            });
        done.wait();
        return {frames.load(), refusals.load(), std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(last.load()))};
    }

private:
    struct Player {
        Player(boost::asio::io_context& context, std::size_t reader_index) : io(context), ws(context), reader(reader_index) {}
        boost::asio::io_context& io;
        websocket::stream<tcp::socket> ws;
        std::size_t reader;  // the reader thread that owns it
        std::unique_ptr<game::WireSchema> codec;
        beast::flat_buffer buffer;
        std::deque<std::string> outbox;
        bool writing = false;
    };

    static engine::Value call(const std::string& port, const std::string& target, const engine::Value& body,
                              const std::string& token = "") {
        boost::asio::io_context io;
        tcp::socket socket(io);
        tcp::resolver resolver(io);
        boost::asio::connect(socket, resolver.resolve("127.0.0.1", port));
        http::request<http::string_body> request(http::verb::post, target, 11);
        request.set(http::field::host, "127.0.0.1");
        request.set(http::field::content_type, "application/json");
        if (!token.empty()) request.set(http::field::authorization, "Bearer " + token);
        request.body() = body.dump();
        request.prepare_payload();
        http::write(socket, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(socket, buffer, response);
        return engine::val::parse(response.body());
    }
    static bool read_until(Player& p, const std::string& type) {
        for (int frames = 0; frames < 64; ++frames) {
            p.ws.read(p.buffer);
            const auto messages = p.codec->decode_frame(beast::buffers_to_string(p.buffer.data()), p.ws.got_binary());
            p.buffer.consume(p.buffer.size());
            for (const game::WireMessage& m : messages)
                if (m.type == type) return true;
        }
        return false;
    }
    void read_next(Player& p) {
        p.ws.async_read(p.buffer, [this, &p](beast::error_code ec, std::size_t size) {
            if (ec) return;
            _pending[p.reader].push_back({&p, beast::buffers_to_string(p.buffer.data()), p.ws.got_binary(), std::chrono::steady_clock::now()});
            p.buffer.consume(p.buffer.size());
            _bytes += size;
            if (_pending[p.reader].back().at.time_since_epoch().count() >= _tick_start.load()) ++_arrived;
            read_next(p);
        });
    }
    void write_next(Player& p) {
        p.writing = true;
        p.ws.async_write(boost::asio::buffer(p.outbox.front()), [this, &p](beast::error_code ec, std::size_t) {
            p.outbox.pop_front();
            p.writing = false;
            if (!ec && !p.outbox.empty()) write_next(p);
        });
    }

    static constexpr std::size_t READERS = 4;
    std::string _auth, _game;
    boost::asio::io_context _io[READERS];
    std::vector<std::unique_ptr<Player>> _players;
    std::vector<std::thread> _readers;
    // Frames read and not yet decoded, by reader thread (each touches only its own).
    struct Arrival {
        Player* player;
        std::string bytes;
        bool binary;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<Arrival> _pending[READERS];
    std::atomic<std::size_t> _arrived{0}, _bytes{0};
    std::atomic<std::int64_t> _tick_start{0};
};

}  // namespace benchworld
