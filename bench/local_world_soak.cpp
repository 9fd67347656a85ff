// The local-world program under a crowd of hostile connections for a minute while two
// players play: 500 connections from many loopback addresses that stay idle, send their
// request a byte a second, pipeline requests without ever reading the answers, or flood
// bytes, each opened again as soon as the server drops it. The two players walk back and
// forth and read their world updates; the gaps between those updates, the server's peak
// resident memory (from /proc) and the hostile connections it ended are the counters;
// each player steps again as soon as its last step is confirmed, and the time from the
// request to that confirmation is counted too. Argument 0 is the same two players alone:
// the floor the crowd's figures compare with (updates come when something in view changes,
// so even alone a gap is about a step's length).
//   update_gap_p95_ms   goal <= 250 (or the floor)
//   peak_rss_mb         goal <= 200
// The program is the real one (its own process, threads, sockets and store).

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/Paths.h"
#include "tests/server/world_bot.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto SOAK = std::chrono::seconds(60);
// SOAK_SECONDS shortens a trial run.
std::chrono::seconds soak_time() {
    const char* set = std::getenv("SOAK_SECONDS");
    return set ? std::chrono::seconds(std::atoi(set)) : SOAK;
}

bool port_free(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return bound;
}

// Three free ports above the kernel's ephemeral range.
int free_port_base() {
    int low = 32768, high = 60999;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low >> high;
    for (int base = high + 1 + (::getpid() % 300) * 3; base + 2 <= 65535; base += 3)
        if (port_free(base) && port_free(base + 1) && port_free(base + 2)) return base;
    return 0;
}

// The local-world program as a child process.
class Program {
public:
    Program(const std::filesystem::path& db, int port_base) {
        const std::vector<std::string> args = {LOCAL_WORLD_PROGRAM, "--port-base", std::to_string(port_base), "--db",
                                               db.string(), "--data-root", engine::Paths::data_root().string()};
        _pid = ::fork();
        if (_pid == 0) {
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Program() {
        if (_pid <= 0) return;
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
    }
    // VmHWM of the program, in MB.
    [[nodiscard]] double peak_rss_mb() const {
        std::ifstream status("/proc/" + std::to_string(_pid) + "/status");
        std::string key;
        while (status >> key) {
            if (key == "VmHWM:") {
                double kb = 0;
                status >> kb;
                return kb / 1024.0;
            }
        }
        return 0;
    }

private:
    pid_t _pid = 0;
};

// One hostile connection: its kind, socket and what it has sent.
struct Hostile {
    enum Kind { IDLE, SLOW, NON_READING, FLOOD } kind = IDLE;
    int fd = -1;
    std::size_t sent = 0;
    Clock::time_point next_byte;
};

class Crowd {
public:
    Crowd(int port_base, int size) : _port_base(port_base), _size(size) {}

    void run(const std::atomic<bool>& stop) {
        std::vector<Hostile> crowd(static_cast<std::size_t>(_size));
        for (int i = 0; i < _size; ++i) {
            crowd[static_cast<std::size_t>(i)].kind = static_cast<Hostile::Kind>(i % 4);
            open(crowd[static_cast<std::size_t>(i)], i);
        }
        std::vector<pollfd> polls(crowd.size());
        const std::string slow_head = "POST /auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 999\r\n\r\n";
        const std::string pipelined(2048, 'x');
        std::string request;
        for (int i = 0; i < 64; ++i) request += "GET /auth/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        char sink[65536];
        while (!stop) {
            for (std::size_t i = 0; i < crowd.size(); ++i)
                polls[i] = {crowd[i].fd, static_cast<short>(crowd[i].kind == Hostile::NON_READING ? 0 : POLLIN), 0};
            ::poll(polls.data(), polls.size(), 10);
            const auto now = Clock::now();
            for (std::size_t i = 0; i < crowd.size(); ++i) {
                Hostile& h = crowd[i];
                bool closed = (polls[i].revents & (POLLHUP | POLLERR)) != 0;
                if (!closed && (polls[i].revents & POLLIN)) closed = ::recv(h.fd, sink, sizeof sink, MSG_DONTWAIT) <= 0;
                if (!closed) {
                    ssize_t n = 0;
                    switch (h.kind) {
                        case Hostile::IDLE: break;
                        case Hostile::SLOW:
                            if (now >= h.next_byte) {
                                n = ::send(h.fd, slow_head.data() + h.sent % slow_head.size(), 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                                h.next_byte = now + std::chrono::seconds(1);
                            }
                            break;
                        case Hostile::NON_READING:
                            n = ::send(h.fd, request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                            break;
                        case Hostile::FLOOD:
                            if (h.sent == 0) {
                                const std::string head = "POST /auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 62914560\r\n\r\n";
                                n = ::send(h.fd, head.data(), head.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                            } else {
                                n = ::send(h.fd, pipelined.data(), pipelined.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                            }
                            break;
                    }
                    if (n > 0) h.sent += static_cast<std::size_t>(n);
                    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) closed = true;
                }
                if (closed) {
                    ::close(h.fd);
                    ++closed_count;
                    open(h, static_cast<int>(i));
                }
            }
        }
        for (Hostile& h : crowd) ::close(h.fd);
    }

    std::size_t closed_count = 0;

private:
    // From 127.0.0.2 up, 40 to an address, to the three listeners in turn.
    void open(Hostile& h, int index) {
        h.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        h.sent = 0;
        h.next_byte = Clock::now();
        sockaddr_in source{};
        source.sin_family = AF_INET;
        source.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1 + static_cast<std::uint32_t>(index / 40));
        ::bind(h.fd, reinterpret_cast<const sockaddr*>(&source), sizeof source);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<std::uint16_t>(_port_base + index % 3));
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(h.fd, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    }

    int _port_base;
    int _size;
};

// What a player saw: the gaps between its world updates, and how long each step took from
// its request to the update that confirmed it.
struct Seen {
    std::vector<double> gaps_ms;
    std::vector<double> confirm_ms;
};

double percentile(std::vector<double> values, int p) {
    if (values.empty()) return -1.0;
    std::sort(values.begin(), values.end());
    return values[values.size() * static_cast<std::size_t>(p) / 100];
}

// A player walking back and forth, a step as soon as the last one is confirmed.
Seen play(worldtest::WorldBot& bot, std::int64_t character, const std::atomic<bool>& stop) {
    Seen seen;
    if (!bot.enter(character)) return seen;
    auto last = Clock::now();
    auto sent_at = last;
    bool east = true, waiting = false;
    std::int64_t seq = 0;
    while (!stop) {
        if (!waiting) {
            bot.send("move", {{"direction", east ? "E" : "W"}, {"seq", ++seq}});
            east = !east;
            waiting = true;
            sent_at = Clock::now();
        }
        const auto update = bot.wait_for("aoi_update", 100);
        if (update) {
            const auto now = Clock::now();
            seen.gaps_ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            for (const engine::Value& p : engine::val::get_array(*update, "players"))
                if (engine::val::get_int(p, "id") == character && engine::val::get_int(p, "last_processed_seq") >= seq &&
                    waiting) {
                    seen.confirm_ms.push_back(std::chrono::duration<double, std::milli>(now - sent_at).count());
                    waiting = false;
                }
        } else if (bot.closed()) {
            break;
        }
        // A step the world refused is never confirmed: ask again after a while.
        if (waiting && Clock::now() - sent_at > std::chrono::seconds(2)) waiting = false;
        if (bot.inbox.size() > 4096) bot.inbox.clear();
    }
    return seen;
}

void BM_LocalWorldSoak(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_local_world_soak";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const int base = free_port_base();
    if (base == 0) {
        state.SkipWithError("no free ports");
        return;
    }
    for (auto _ : state) {
        Program program(folder / "w.db", base);
        const std::string auth = "http://127.0.0.1:" + std::to_string(base) + "/auth/";
        const std::string game = "ws://127.0.0.1:" + std::to_string(base + 1);
        bool up = false;
        for (int i = 0; i < 200 && !up; ++i) {
            try {
                up = worldtest::http_call(std::to_string(base), worldtest::http::verb::get, "/auth/health", nullptr).status == 200;
            } catch (const std::exception&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        if (!up) {
            state.SkipWithError("the local world did not start");
            return;
        }
        worldtest::WorldBot ann(auth, game), bo(auth, game);
        std::int64_t ann_id = 0, bo_id = 0;
        if (!ann.sign_in("soakann", "long enough 1", true) || !bo.sign_in("soakbo", "long enough 2", true) ||
            (ann_id = ann.create_character("Soak Ann")) == 0 || (bo_id = bo.create_character("Soak Bo")) == 0 ||
            !ann.connect() || !bo.connect()) {
            state.SkipWithError("the players could not sign in");
            return;
        }
        std::atomic<bool> stop{false};
        Crowd crowd(base, static_cast<int>(state.range(0)));
        std::thread hostile([&] { crowd.run(stop); });
        Seen ann_seen, bo_seen;
        std::thread bo_thread([&] { bo_seen = play(bo, bo_id, stop); });
        std::thread ann_thread([&] { ann_seen = play(ann, ann_id, stop); });
        std::this_thread::sleep_for(soak_time());
        stop = true;
        ann_thread.join();
        bo_thread.join();
        hostile.join();
        std::vector<double> gaps = ann_seen.gaps_ms, confirms = ann_seen.confirm_ms;
        gaps.insert(gaps.end(), bo_seen.gaps_ms.begin(), bo_seen.gaps_ms.end());
        confirms.insert(confirms.end(), bo_seen.confirm_ms.begin(), bo_seen.confirm_ms.end());
        state.counters["update_gap_p95_ms"] = percentile(gaps, 95);
        state.counters["update_gap_max_ms"] = gaps.empty() ? -1.0 : *std::max_element(gaps.begin(), gaps.end());
        state.counters["step_confirm_p95_ms"] = percentile(confirms, 95);
        state.counters["steps"] = static_cast<double>(confirms.size());
        state.counters["clients_closed"] = static_cast<double>(crowd.closed_count);
        state.counters["peak_rss_mb"] = program.peak_rss_mb();
    }
    std::filesystem::remove_all(folder);
}
// 0: the same two players alone, the floor the crowd's figures compare with.
BENCHMARK(BM_LocalWorldSoak)->Arg(0)->Arg(500)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
