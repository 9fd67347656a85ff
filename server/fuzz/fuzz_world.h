#pragma once
// The local world the fuzz targets play against: started once per process on ephemeral
// loopback ports with a store in a fresh temporary folder, quiet, with cheap password
// hashes and short request deadlines so that a cut-off input costs milliseconds.

#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "server/local_world.h"

namespace fuzzworld {

inline lw::LocalWorld& world() {
    static std::unique_ptr<lw::LocalWorld> started = [] {
        char folder[] = "/tmp/local-world-fuzz-XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        lw::LocalWorld::Options o;
        o.data_root = SOURCE_ROOT;
        o.database = std::filesystem::path(folder) / "local-world.db";
        o.port_base = 0;
        o.hash_cost = {1, 8192};
        o.populate = true;
        o.head_timeout_ms = 500;
        o.body_timeout_ms = 500;
        // The handlers are the target, not the rate limits: a player sends two messages an input.
        o.max_messages_per_s = 1'000'000;
        o.access_lifetime_s = 7 * 86400;
        auto made = std::make_unique<lw::LocalWorld>(o);
        if (const auto error = made->start()) {
            std::fprintf(stderr, "the local world did not start: %s\n", error->c_str());
            std::abort();
        }
        return made;
    }();
    return *started;
}

// "http://127.0.0.1:PORT/..." or "ws://127.0.0.1:PORT" -> PORT.
inline std::uint16_t port_of(const std::string& url) {
    const auto colon = url.rfind(':');
    return static_cast<std::uint16_t>(std::atoi(url.c_str() + colon + 1));
}

// Writes `bytes` to the port, ends the sending side and reads until the server closes or
// `wait_ms` pass; what came back (at most 64 KiB). Empty when nothing answered.
inline std::string exchange(std::uint16_t port, std::string_view bytes, int wait_ms) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return {};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
        char buffer[4096];
        while (answer.size() < 64 * 1024) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return answer;
}

// The world still answers a plain request: a crash or a hang of its listeners is a finding.
inline void check_alive() {
    const std::string answer =
        exchange(port_of(world().game_http()), "GET /players HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 5000);
    if (answer.rfind("HTTP/1.1 ", 0) != 0) {
        std::fprintf(stderr, "the local world stopped answering\n");
        std::abort();
    }
}

}  // namespace fuzzworld
