#pragma once
// How often the login route may be tried. Every client of the local world comes from
// 127.0.0.1, so the count is kept per user name (known or not, so a refusal tells
// nothing about which names exist): after a few wrong passwords in a row the name is
// locked for a while. A cap on all attempts together keeps the password hashing from
// taking every core. Safe to call from the server's threads.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace lw {

class LoginLimiter {
public:
    struct Rules {
        int failures_allowed = 5;        // wrong passwords within lock_ms before the lock
        std::int64_t lock_ms = 60'000;   // how long a name stays locked, and how long failures count
        int attempts_per_s = 20;         // every name together
        std::size_t max_names = 4096;    // names with failures remembered at once
    };

    LoginLimiter();
    explicit LoginLimiter(Rules rules);

    // 0 when an attempt for `username` may go ahead now (it is counted); otherwise the
    // whole seconds until one may, at least 1.
    [[nodiscard]] std::int64_t wait_s(const std::string& username, std::int64_t now_ms);
    void failed(const std::string& username, std::int64_t now_ms);
    void succeeded(const std::string& username);
    [[nodiscard]] std::size_t names_remembered() const;

private:
    struct Failures {
        std::int64_t first_ms = 0;
        int count = 0;
        std::int64_t locked_until_ms = 0;
    };
    void forget_stale(std::int64_t now_ms);

    Rules _rules;
    mutable std::mutex _mutex;
    std::map<std::string, Failures> _failures;
    std::int64_t _window_ms = 0;
    int _attempts_in_window = 0;
};

}  // namespace lw
