#pragma once
// The local-world program run as a child process on three free ports, to be killed
// without warning in the middle of a session, and how those ports are picked.

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/server/local_world_fixture.h"
#include "tests/server/world_bot.h"

namespace worldtest {

// The program takes three fixed ports. They are picked outside the kernel's ephemeral range, so no other
// test's connection can be handed one of them between this check and the program's start, and each is
// checked free by binding it once.
inline bool port_is_free(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

inline int unclaimed_port_base() {
    int ephemeral_low = 32768, ephemeral_high = 60999;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> ephemeral_low >> ephemeral_high;
    std::vector<int> bases;
    for (int base = ephemeral_high + 1; base + 2 <= 65535; base += 3) bases.push_back(base);
    for (int base = 20000; base + 2 < ephemeral_low; base += 3) bases.push_back(base);
    if (bases.empty()) return 0;
    const std::size_t start = static_cast<std::size_t>(::getpid()) % bases.size();
    for (std::size_t i = 0; i < bases.size(); ++i) {
        const int base = bases[(start + i) % bases.size()];
        if (port_is_free(base) && port_is_free(base + 1) && port_is_free(base + 2)) return base;
    }
    return 0;
}

// The program itself, killed without warning in the middle of a session.
class LocalWorldProgram {
public:
    LocalWorldProgram(const std::filesystem::path& db, int port_base) : _port_base(port_base) {
        const std::string base = std::to_string(port_base);
        const std::string db_text = db.string();
        const std::vector<std::string> args = {LOCAL_WORLD_PROGRAM, "--port-base", base, "--db", db_text, "--data-root",
                                               SOURCE_ROOT, "--map", "radezedore"};
        _pid = ::fork();
        if (_pid == 0) {
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~LocalWorldProgram() { kill(); }
    [[nodiscard]] bool healthy() const {
        return pump_until([&] {
            try {
                return worldtest::http_call(std::to_string(_port_base), worldtest::http::verb::get, "/auth/health", nullptr)
                           .status == 200;
            } catch (const std::exception&) {
                return false;
            }
        }, 10000);
    }
    void kill() {
        if (_pid <= 0) return;
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
        _pid = 0;
    }
    [[nodiscard]] std::string auth_url() const { return "http://127.0.0.1:" + std::to_string(_port_base) + "/auth/"; }
    [[nodiscard]] std::string game_ws() const { return "ws://127.0.0.1:" + std::to_string(_port_base + 1); }

private:
    int _port_base;
    pid_t _pid = 0;
};

}  // namespace worldtest
