// The loopback server and the local world against hostile clients, over real sockets on
// 127.0.0.1: what a careless or malicious peer does, and what must still hold after it.
// Other loopback addresses (127.0.0.2, ...) stand for other machines.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "server/local_world.h"
#include "server/net/loopback_server.h"
#include "tests/server/local_world_fixture.h"
#include "tests/server/local_world_program.h"
#include "tests/server/world_bot.h"

namespace {

using engine::Value;
using worldtest::LocalWorldTest;
using worldtest::WorldBot;
namespace val = engine::val;
namespace http = worldtest::http;
using Clock = std::chrono::steady_clock;

// A plain TCP connection from `source` to 127.0.0.1:port; -1 when refused.
int connect_from(const char* source, std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    // The port stays 0, which lets the system pick a free one; only the source address is chosen.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The bind has to come before the connect, which would otherwise fix the source address
    // itself. The server counts connections by that address, so this is how one process plays
    // several machines.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Repeats until the whole string is out, as one send may take only part of it. It gives up
// silently on an error, because in these tests the server is often expected to hang up in the
// middle.
void send_all(int fd, const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Without MSG_NOSIGNAL, writing to a connection the server has closed would raise SIGPIPE
        // and end the test process.
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
    }
}

// Waits up to `ms` for the server to end the connection; the bytes it sent on the way.
struct Ending {
    // Stays false when the wait ran out with the connection still open.
    bool closed = false;
    int after_ms = 0;
    std::string received;
    int error = 0;  // errno of the end; 0 for an orderly one
};
// `meanwhile` runs once after each receive attempt that did not end the connection, so a caller
// can keep sending while it waits.
Ending wait_for_end(int fd, int ms, const std::function<void()>& meanwhile = {}) {
    const auto start = Clock::now();
    Ending end;
    // A receive gives up after 20 ms. That keeps the overall time limit honest and sets the pace
    // of `meanwhile` at roughly 50 calls a second against a silent server.
    timeval tick{0, 20'000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
    while (Clock::now() - start < std::chrono::milliseconds(ms)) {
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // Zero bytes is an orderly close. EAGAIN and EWOULDBLOCK are just the 20 ms tick passing;
        // other errors, such as a reset, count as the end too.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            end.closed = true;
            end.error = n == 0 ? 0 : errno;
            break;
        }
        if (n > 0) end.received.append(buffer, static_cast<std::size_t>(n));
        if (meanwhile) meanwhile();
    }
    end.after_ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    return end;
}

// The count takes in "." and ".." and the descriptor opendir itself holds, so it runs three above
// the number otherwise open. It is 0 if the folder cannot be read.
int open_descriptors() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir)) ++count;
        ::closedir(dir);
    }
    return count;
}

// Reads the status file word by word until the VmRSS label; the word after it is the size in kB.
// The result is cut to whole megabytes, and is 0 when the label is not found.
std::int64_t resident_mb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    std::int64_t kb = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> kb;
            break;
        }
    }
    return kb / 1024;
}

// Asks for the connection to be closed after the answer, so wait_for_end returns at once instead
// of using up its whole time.
std::string health_request() { return "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"; }

// A server with short deadlines and small caps, and one route of each kind.
lwnet::LoopbackServer::Options hostile_options() {
    lwnet::LoopbackServer::Options o;
    o.head_timeout_ms = 300;
    o.body_timeout_ms = 600;
    // With 8 in total and 4 per source, it takes two sources to fill the listener. That lets one
    // row hit the source's cap with room left overall, and another hit the total with a source
    // that has no connection yet.
    o.max_connections = 8;
    o.max_connections_per_source = 4;
    o.max_body_bytes = 16 * 1024;
    // Kept short so that accepting resumes well within the 3 seconds answers() waits after the
    // descriptors ran out.
    o.accept_retry_ms = 20;
    return o;
}

// Sets up a listener with the options above unless a caller gives others, and adds its routes in
// the constructor, so a row can connect as soon as it exists.
struct Served {
    explicit Served(lwnet::LoopbackServer::Options o = hostile_options()) : server(o) {
        server.route("GET", "/health", [](const lwnet::HttpExchange&) { return lwnet::HttpReply::text(200, "ok"); });
        server.route("POST", "/login", [](const lwnet::HttpExchange& ex) {
            return lwnet::HttpReply::text(200, std::to_string(ex.body.size()));
        });
    }
    // Makes a full round trip over a new connection, which shows that the listener still accepts,
    // reads and replies, not merely that its port is open.
    [[nodiscard]] bool answers() const {
        const int fd = connect_from("127.0.0.1", server.port());
        if (fd < 0) return false;
        send_all(fd, health_request());
        const Ending end = wait_for_end(fd, 3000);
        ::close(fd);
        return end.received.starts_with("HTTP/1.1 200");
    }
    lwnet::LoopbackServer server;
};

// `run` makes its own checks against a server it can use up freely.
struct HostileCase {
    const char* what;
    std::function<void(Served&)> run;
};

TEST(HostileClients, TheLoopbackServerHoldsAndKeepsServing) {
    const std::vector<HostileCase> cases = {
        {"accept survives running out of file descriptors",
         [](Served& s) {
             // The client sockets are made before the limit drops, because client and server share
             // one process and one descriptor table.
             std::vector<int> fds;
             for (int i = 0; i < 6; ++i) fds.push_back(::socket(AF_INET, SOCK_STREAM, 0));
             rlimit old{};
             ::getrlimit(RLIMIT_NOFILE, &old);
             // Only the soft limit is lowered. The hard one is kept, so the old value can be put
             // back without special rights.
             rlimit low = old;
             int highest = 0;
             for (int fd : fds) highest = std::max(highest, fd);
             // The limit bounds descriptor numbers, not how many are open, so it must lie above
             // the highest socket made here.
             low.rlim_cur = static_cast<rlim_t>(std::max(highest + 1, open_descriptors()));
             ::setrlimit(RLIMIT_NOFILE, &low);  // no descriptor left for the server's accept
             std::vector<int> fillers;  // nor any gap below the limit
             // dup takes the lowest free number, so repeating it until it fails plugs the holes
             // left by descriptors closed earlier.
             for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) fillers.push_back(fd);
             sockaddr_in remote{};
             remote.sin_family = AF_INET;
             remote.sin_port = htons(s.server.port());
             remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
             // The kernel completes these connections in the listener's backlog, with no accept
             // needed. They give the server something to accept while it has no descriptor for it.
             for (int fd : fds) ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
             const bool failed = lwnet::wait_until([&] { return s.server.accept_failures() > 0; }, 3000);
             ::setrlimit(RLIMIT_NOFILE, &old);
             // The limit is back and the fillers go before the last check, as answers() needs a
             // descriptor for its socket and the server needs one to accept it.
             for (int fd : fillers) ::close(fd);
             for (int fd : fds) ::close(fd);
             EXPECT_TRUE(failed) << "the accept never ran out of descriptors";
             EXPECT_TRUE(s.answers()) << "the listener stopped after the failed accept";
         }},
        {"an idle connection is closed at the head's deadline",
         [](Served& s) {
             const int fd = connect_from("127.0.0.1", s.server.port());
             const Ending end = wait_for_end(fd, 3000);
             ::close(fd);
             EXPECT_TRUE(end.closed);
             // The deadline is 300 ms. The lower bound shows the connection was really given its
             // time, with some slack for timers; the upper one lies well below the 3 s wait.
             EXPECT_GE(end.after_ms, 250);
             EXPECT_LT(end.after_ms, 1500);
         }},
        {"a head sent a byte at a time is closed at the head's deadline",
         [](Served& s) {
             const int fd = connect_from("127.0.0.1", s.server.port());
             const std::string head = health_request();
             std::size_t at = 0;
             // The request is 60 bytes long, so at one byte per 20 ms tick it would take about 1.2
             // s. The 300 ms deadline falls after some 15 bytes, and bytes that keep coming must
             // not extend it.
             const Ending end = wait_for_end(fd, 3000, [&] {
                 if (at < head.size()) send_all(fd, head.substr(at++, 1));
             });
             ::close(fd);
             EXPECT_TRUE(end.closed);
             EXPECT_LT(end.after_ms, 1500) << "every byte kept it open";
             // The connection is just dropped: an unfinished head gets no HTTP answer.
             EXPECT_EQ(end.received, "");
         }},
        {"a body sent a byte at a time is closed at the body's deadline",
         [](Served& s) {
             const int fd = connect_from("127.0.0.1", s.server.port());
             send_all(fd, "POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n");
             // At this pace the 1000 promised bytes would need about 20 s, far beyond the 600 ms
             // allowed.
             const Ending end = wait_for_end(fd, 3000, [&] { send_all(fd, "x"); });
             ::close(fd);
             EXPECT_TRUE(end.closed);
             // This lies past the 300 ms head deadline, so it also shows that the body has a time
             // limit of its own once the head is complete.
             EXPECT_GE(end.after_ms, 500);
             EXPECT_LT(end.after_ms, 2000);
         }},
        {"a 60 MiB body is refused before it is read",
         [](Served& s) {
             const int fd = connect_from("127.0.0.1", s.server.port());
             ASSERT_GE(fd, 0) << std::strerror(errno);
             // 62914560 is 60 x 1024 x 1024. The size is merely announced, and the refusal has to
             // come from that number.
             send_all(fd, "POST /login HTTP/1.1\r\nHost: x\r\nContent-Length: 62914560\r\n\r\n");
             // Sends just 16 KiB, which is within the limit. A server that judged by the bytes
             // received would find nothing to refuse here and wait for the rest.
             send_all(fd, std::string(16 * 1024, 'x'));
             const Ending end = wait_for_end(fd, 3000);
             ::close(fd);
             EXPECT_TRUE(end.received.starts_with("HTTP/1.1 413"))
                 << "'" << end.received.substr(0, 40) << "' closed " << end.closed << " " << std::strerror(end.error) << " after " << end.after_ms << " ms";
             EXPECT_TRUE(end.closed);
         }},
        {"a chunked body past the route's limit is refused",
         [](Served& s) {
             const int fd = connect_from("127.0.0.1", s.server.port());
             send_all(fd, "POST /login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
             // Chunk sizes are hexadecimal, so 1000 means 4096 bytes. Four chunks reach the 16384
             // limit exactly and the fifth goes over it. No closing chunk is sent, so the refusal
             // cannot wait for the end of the body.
             for (int i = 0; i < 5; ++i) send_all(fd, "1000\r\n" + std::string(4096, 'x') + "\r\n");
             const Ending end = wait_for_end(fd, 3000);
             ::close(fd);
             EXPECT_TRUE(end.received.starts_with("HTTP/1.1 413")) << end.received.substr(0, 40);
         }},
        {"connections past the cap of one source are closed; another source is served",
         [](Served& s) {
             std::vector<int> held;
             for (int i = 0; i < 4; ++i) held.push_back(connect_from("127.0.0.2", s.server.port()));
             // A connect can succeed before the server has accepted it, so the row waits until
             // four are counted; otherwise the next one might not be the fifth.
             ASSERT_TRUE(lwnet::wait_until([&] { return s.server.connection_count() == 4; }));
             const int over = connect_from("127.0.0.2", s.server.port());
             // Being over the cap does not show as a failed connect: the connection is made first
             // and then closed by the server.
             EXPECT_TRUE(wait_for_end(over, 1000).closed) << "a fifth from the same address";
             ::close(over);
             // The other source brings the total to five of eight, so only a cap counted per
             // source can tell the two apart.
             EXPECT_TRUE(s.answers());
             for (int fd : held) ::close(fd);
         }},
        {"connections past the listener's cap are closed",
         [](Served& s) {
             std::vector<int> held;
             // Four from each of two sources fill the eight places without either going over its
             // own cap.
             for (const char* source : {"127.0.0.3", "127.0.0.4"})
                 for (int i = 0; i < 4; ++i) held.push_back(connect_from(source, s.server.port()));
             ASSERT_TRUE(lwnet::wait_until([&] { return s.server.connection_count() == 8; }));
             // A third source holds no connection yet, so the total is the one cap that can turn
             // it away.
             const int over = connect_from("127.0.0.5", s.server.port());
             EXPECT_TRUE(wait_for_end(over, 1000).closed);
             ::close(over);
             for (int fd : held) ::close(fd);
             // The server notices the closed sockets a little later. Asking before the count is
             // back to 0 could meet the cap again.
             ASSERT_TRUE(lwnet::wait_until([&] { return s.server.connection_count() == 0; }));
             EXPECT_TRUE(s.answers()) << "the slots come back when the connections end";
         }},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers' own runtime needs descriptors: the type check probes memory through a
        // pipe, and without one it reports the io_context's reactor as "invalid vptr, memory
        // cannot be printed"; its suppressions cannot match either (they symbolize through a
        // pipe too). A process with no descriptor left is outside what it can check, so the row
        // runs in the Release build.
        if (std::string_view(c.what).find("file descriptors") != std::string_view::npos) continue;
#endif
        // A new server for each row, so connection counts and accept failures start from zero.
        Served served;
        c.run(served);
    }
}

// A peer that sends but never reads: every message it sends makes the server answer a
// megabyte. The server drops it at its queue's cap instead of holding the backlog.
TEST(HostileClients, ANonReadingPeerIsDroppedAtItsQueueCapWithTheServerFlat) {
    lwnet::LoopbackServer server;
    lwnet::WsEndpoint echo;
    // The cap is 1 MiB, and one message already brings four answers of 256 KiB, so a single round
    // can fill it.
    echo.max_queued_bytes = 1u << 20;
    const std::string answer(256 * 1024, 'a');
    std::atomic<std::size_t> most_queued{0};
    echo.on_message = [&](const lwnet::WsSessionPtr& s, const std::string&, bool) {
        for (int i = 0; i < 4; ++i) s->send_text(answer);
        most_queued = std::max(most_queued.load(), s->queued_bytes());
    };
    server.websocket("/ws", echo);
    boost::asio::io_context io;
    worldtest::websocket::stream<worldtest::tcp::socket> ws(io);
    ws.next_layer().open(worldtest::tcp::v4());
    // Set before the connect, because the size of the receive window is settled when the
    // connection is made. A small window makes the server's output pile up in its own queue
    // sooner.
    ws.next_layer().set_option(boost::asio::socket_base::receive_buffer_size(4096));
    ws.next_layer().connect({boost::asio::ip::make_address("127.0.0.1"), server.port()});
    ws.handshake("127.0.0.1", "/ws");
    // Taken after the handshake, so the cost of setting up the connection is not counted as
    // backlog.
    const std::int64_t before = resident_mb();
    int sent = 0;
    boost::beast::error_code ec;
    // Nothing is ever read from this socket. The loop ends early once the server has dropped the
    // connection and a write fails.
    for (; sent < 512 && !ec; ++sent) ws.write(boost::asio::buffer(std::string("more")), ec);  // 512 MiB asked for
    EXPECT_TRUE(lwnet::wait_until([&] { return server.open_websocket_count() == 0; }, 5000)) << "still open";
    // The allowance above the cap is one message's worth of answers, 4 x 256 KiB, which makes 2
    // MiB in all.
    EXPECT_LE(most_queued.load(), (1u << 20) + 4 * answer.size());
    EXPECT_LT(resident_mb() - before, 64) << "the server held the backlog";
}

// The local world: a spraying source, a crowded frame, a logout, a deleted character.
TEST_F(LocalWorldTest, ANameSprayFromOneSourceLeavesAnotherAccountsRightPassword) {
    world->ensure_account("alice", "the right one 1", "Alice Walker");
    const auto port = static_cast<std::uint16_t>(std::stoi(worldtest::port_of(world->auth_url())));
    // Returns the three digits of the status: "HTTP/1.1 " is nine characters, so the code begins
    // at index 9. An answer shorter than 12 bytes gives "none".
    const auto login = [&](const char* source, const std::string& name, const std::string& password) {
        const int fd = connect_from(source, port);
        const std::string body = Value({{"username", name}, {"password", password}}).dump();
        send_all(fd, "POST /auth/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nConnection: close\r\n"
                     "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        const Ending end = wait_for_end(fd, 5000);
        ::close(fd);
        return end.received.size() >= 12 ? end.received.substr(9, 3) : std::string("none");
    };
    int refused = 0;
    // Forty different names with one guess each: a limit kept per account would not notice, so the
    // source has to be counted. The six guesses at alice that follow test whether her account
    // suffers from it.
    for (int i = 0; i < 40; ++i) refused += login("127.0.0.2", "nobody" + std::to_string(i), "guess") == "429";
    for (int i = 0; i < 6; ++i) refused += login("127.0.0.2", "alice", "a wrong guess") == "429";
    EXPECT_GT(refused, 0) << "the sprayer is held back";
    // Comes from another source, so it shows that neither the sprayer's limit nor the wrong
    // guesses at her name shut the owner out.
    EXPECT_EQ(login("127.0.0.1", "alice", "the right one 1"), "200");
}

TEST_F(LocalWorldTest, EveryMessageOfAFrameCountsAndACrowdedFrameEndsTheSocket) {
    ASSERT_TRUE(world->ensure_account("pinger", "long enough 1", "Pinger"));
    // Packs several messages into one frame as a JSON array, with the index as the timestamp.
    const auto frame_of = [](int pings) {
        Value frame = Value::array();
        for (int i = 0; i < pings; ++i) frame.push_back({{"type", "ping"}, {"data", {{"timestamp", i}}}});
        return frame.dump();
    };
    struct FrameCase {
        const char* what;
        std::vector<int> frames;  // pings in each frame, sent at once
        bool closed;
    };
    const FrameCase cases[] = {
        {"a few pings in a frame are each answered", {10}, false},
        {"a frame of 1,300 pings counts 1,300", {1300}, true},
        {"frames within the per-frame cap still add up to the rate", {15, 15, 15, 15, 15}, true},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<WorldBot> player = bot();
        // The account was made above, so this signs in without registering; the tests that start
        // without an account pass true.
        ASSERT_TRUE(player->sign_in("pinger", "long enough 1", false));
        ASSERT_TRUE(player->connect());
        // The frames go out back to back with no wait for answers, so five of 15 arrive as a burst
        // of 75.
        for (int pings : c.frames) ASSERT_TRUE(player->send_raw(frame_of(pings), false));
        // Counting stops after a second without a pong, which also gives the server time to close
        // the socket before that is checked.
        int pongs = 0;
        while (player->wait_for("pong", 1000)) ++pongs;
        EXPECT_EQ(player->closed(), c.closed);
        if (!c.closed) {
            EXPECT_EQ(pongs, c.frames[0]);
        } else if (c.frames.size() == 1) {
            // Checked for the single large frame only. With several frames the first ones may be
            // answered before the rate is passed, so their number of pongs is left open.
            EXPECT_EQ(pongs, 0) << "a crowded frame is not answered";
        }
    }
}

TEST_F(LocalWorldTest, ALogoutEndsTheAccountsTicketsAndSockets) {
    std::unique_ptr<WorldBot> player = bot();
    ASSERT_TRUE(player->sign_in("leaver", "long enough 1", true));
    const std::int64_t id = player->create_character("Leaver");
    ASSERT_TRUE(player->connect());
    ASSERT_TRUE(player->enter(id));
    const std::string game = worldtest::port_of(world->game_ws());
    const std::string chat = worldtest::port_of(world->chat_ws());
    // Game and chat hand out tickets on their own ports, both against the same account token.
    const auto ticket_of = [&](const std::string& port) {
        return val::get_string(worldtest::http_call(port, http::verb::post, "/ws-ticket", Value::object(), player->token).body,
                               "ticket");
    };
    // Tells only whether the server accepts the handshake. The socket ends with the call, so a
    // ticket tried here is used up without leaving a connection behind.
    const auto open = [&](const std::string& port, const std::string& target) {
        boost::asio::io_context io;
        auto ws = std::make_unique<worldtest::websocket::stream<worldtest::tcp::socket>>(io);
        ws->next_layer().connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<std::uint16_t>(std::stoi(port))});
        boost::beast::error_code ec;
        ws->handshake("127.0.0.1", target, ec);
        return !ec;
    };
    const std::string chat_target = "/ws?player_id=" + std::to_string(id) + "&channel_id=1&ticket=";
    // Used twice below: the first opening spends it, and the second must be refused for that
    // reason alone.
    const std::string spent = ticket_of(chat);
    EXPECT_TRUE(open(chat, chat_target + spent)) << "the chat admits by its ticket";
    EXPECT_FALSE(open(chat, chat_target + spent)) << "once";
    boost::asio::io_context io;
    // Stays open across the logout, unlike the sockets made by open(). It needs a fresh ticket, as
    // the one above is spent.
    worldtest::websocket::stream<worldtest::tcp::socket> chat_socket(io);
    chat_socket.next_layer().connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<std::uint16_t>(std::stoi(chat))});
    chat_socket.handshake("127.0.0.1", chat_target + ticket_of(chat));
    // Both tickets are fetched before the logout and never used, so a refusal later comes from the
    // logout and not from an earlier use.
    const std::string game_ticket = ticket_of(game);
    const std::string chat_ticket = ticket_of(chat);
    ASSERT_FALSE(game_ticket.empty());
    ASSERT_EQ(worldtest::http_call(worldtest::port_of(world->auth_url()), http::verb::post, "/auth/logout", Value::object(),
                                   player->token).status,
              200);
    int late_updates = 0;  // those already on their way
    while (late_updates < 5 && player->wait_for("aoi_update", 1500)) ++late_updates;
    EXPECT_TRUE(player->closed()) << "the game socket outlived the logout";
    boost::beast::flat_buffer buffer;
    boost::beast::error_code ec;
    // Messages sent before the logout may still be waiting, so up to ten are read until the error
    // that marks the end shows.
    for (int i = 0; i < 10 && !ec; ++i) chat_socket.read(buffer, ec);
    EXPECT_TRUE(ec) << "the chat socket outlived the logout";
    EXPECT_FALSE(open(game, "/ws?ticket=" + game_ticket)) << "a game ticket fetched before the logout";
    EXPECT_FALSE(open(chat, chat_target + chat_ticket)) << "a chat ticket fetched before the logout";
    EXPECT_EQ(world->players_in_world(), 0u);
}

TEST_F(LocalWorldTest, ADeletedCharactersIdIsNeverGivenAgainNorItsHotbar) {
    std::unique_ptr<WorldBot> alice = bot();
    ASSERT_TRUE(alice->sign_in("alice", "long enough 1", true));
    const std::int64_t first = alice->create_character("Alice First");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(alice->connect());
    ASSERT_TRUE(alice->enter(first));
    // Thirteen slots with a recognisable text in the first, so it can be searched for in another
    // character's data.
    Value bar = Value::array();
    for (int i = 0; i < 13; ++i) bar.push_back(i == 0 ? "secret-of-alice" : "");
    ASSERT_TRUE(alice->send("update_hotbar", {{"hotbar", bar}}));
    // The ping follows the bar on the same socket, so its pong shows the server has got past that
    // message. Storing it happens later, hence the wait below.
    ASSERT_TRUE(alice->send("ping", {{"timestamp", 1}}));
    ASSERT_TRUE(alice->wait_for("pong"));
    // The bar is stored with the character's progress, in the next tick's batch.
    EXPECT_TRUE(worldtest::pump_until([&] {
        const std::optional<lw::ProgressRow> progress = world->database().progress(first);
        // Compares the serialized text, so the bar must be stored in the same form as it was sent.
        return progress && progress->hotbar_json == bar.dump();
    }, 3000)) << "kept with the character";
    // Dropping the bot ends its connection. The wait lets the character leave the world before it
    // is deleted.
    alice.reset();
    ASSERT_TRUE(worldtest::pump_until([&] { return world->players_in_world() == 0; }));
    alice = bot();
    ASSERT_TRUE(alice->sign_in("alice", "long enough 1", false));
    const std::string game = worldtest::port_of(world->game_ws());
    ASSERT_EQ(worldtest::http_call(game, http::verb::delete_, "/players/" + std::to_string(first), nullptr, alice->token).status,
              204);
    EXPECT_FALSE(world->database().progress(first)) << "gone with it";

    std::unique_ptr<WorldBot> bob = bot();
    ASSERT_TRUE(bob->sign_in("bob", "long enough 1", true));
    const std::int64_t second = bob->create_character("Bob Second");
    // Greater, not merely different: ids have to keep rising past a deleted one, or rows still
    // tied to the old id could pass to a new owner.
    EXPECT_GT(second, first) << "the deleted character's id was given again";
    ASSERT_TRUE(bob->connect());
    const std::optional<Value> spawned = bob->enter(second);
    ASSERT_TRUE(spawned);
    // Looks in the data sent on entering the world, which is where a leftover bar would reach the
    // new player.
    EXPECT_EQ(val::get_array(val::get_object(*spawned, "player"), "hotbar").dump().find("secret-of-alice"), std::string::npos);
}

// A kill at any moment of a first start: the next start always comes up.
TEST(HostileClients, AKillAtAnyMomentOfAFirstStartLeavesAStoreThatStarts) {
    const auto dir = testfixture::open_user_folder("local_world_first_kill");
    const int base = worldtest::unclaimed_port_base();
    ASSERT_GT(base, 0);
    // Forty kills at 0 to 156 ms after the start, spread over the time in which the store is first
    // set up.
    for (int at_ms = 0; at_ms < 160; at_ms += 4) {
        SCOPED_TRACE(at_ms);
        // A store of its own for each moment, so every kill hits a first start and not one that
        // finds a finished store.
        const auto db = dir / ("first-" + std::to_string(at_ms) + ".db");
        {
            // The inner block ends this program object before the second start, which uses the
            // same ports and the same store.
            worldtest::LocalWorldProgram first(db, base);
            std::this_thread::sleep_for(std::chrono::milliseconds(at_ms));
            first.kill();
        }
        worldtest::LocalWorldProgram again(db, base);
        EXPECT_TRUE(again.healthy()) << "the store left by the kill is refused";
    }
    testfixture::close_user_folder(dir);
}

// The program's options: a port base that is not a port is refused, and --help lists them.
TEST(HostileClients, LocalWorldChecksItsOptions) {
    struct OptionCase {
        std::string args;
        int status;
        const char* says;
    };
    // The port rows cover text, zero, a number above 65535 and digits followed by a letter. 1001
    // bots is a proper number and gets the same message, so that message stands for the range too.
    const OptionCase cases[] = {
        {"--port-base abc", 2, "--port-base must be a number"},
        {"--port-base 0", 2, "--port-base must be a number"},
        {"--port-base 70000", 2, "--port-base must be a number"},
        {"--port-base 12x", 2, "--port-base must be a number"},
        {"--bots abc", 2, "--bots must be a number"},
        {"--bots 1001", 2, "--bots must be a number"},
        {"--help", 0, "--port-base N"},
        {"--no-such-option", 2, "unknown option"},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.args);
        // popen hands over standard output alone, so errors are sent there as well to have their
        // text checked.
        const std::string command = std::string(LOCAL_WORLD_PROGRAM) + " " + c.args + " 2>&1";
        FILE* out = ::popen(command.c_str(), "r");
        ASSERT_NE(out, nullptr);
        std::string text;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
        // pclose waits for the program and returns its wait status; the exit code has to be taken
        // out of it with WEXITSTATUS.
        const int status = ::pclose(out);
        EXPECT_EQ(WEXITSTATUS(status), c.status) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
}

}  // namespace
