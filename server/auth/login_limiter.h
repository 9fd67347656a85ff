#pragma once
// How often the login route may be tried. Wrong passwords are counted per source address
// and user name (known or not, so a refusal tells nothing about which names exist): after
// a few in a row that name is locked for a while, for that source only, so nobody can lock
// another person out. A source is also held to a rate of attempts and of failures over
// all names (a spray of names), and a cap on the password checks of every source together
// keeps the hashing from taking every core; only attempts that reach a hash count there.
// Safe to call from the server's threads.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace lw {

class LoginLimiter {
public:
    struct Rules {
        int failures_allowed = 5;        // wrong passwords for a name within lock_ms before its lock
        std::int64_t lock_ms = 60'000;   // how long a name (or a source) stays locked, and how long failures count
        int attempts_per_s = 20;         // password checks a second, every source together
        std::size_t max_names = 4096;    // streaks (source and name) remembered at once
        int source_attempts_per_s = 10;  // attempts a second from one source, any names
        int source_failures_allowed = 30;  // failed attempts from one source within lock_ms before it is locked
        std::size_t max_sources = 4096;  // sources remembered at once
    };

    LoginLimiter();
    explicit LoginLimiter(Rules rules);

    // 0 when an attempt from `source` for `username` may go ahead now (it is counted against
    // the source's rate); otherwise the whole seconds until one may, at least 1.
    [[nodiscard]] std::int64_t wait_s(const std::string& source, const std::string& username, std::int64_t now_ms);
    // True when a password check may run now (it is counted); false: every source together is at the cap.
    [[nodiscard]] bool may_hash(std::int64_t now_ms);
    void failed(const std::string& source, const std::string& username, std::int64_t now_ms);
    void succeeded(const std::string& source, const std::string& username);
    // The same for attempts with no known source.
    [[nodiscard]] std::int64_t wait_s(const std::string& username, std::int64_t now_ms) { return wait_s("", username, now_ms); }
    void failed(const std::string& username, std::int64_t now_ms) { failed("", username, now_ms); }
    void succeeded(const std::string& username) { succeeded("", username); }
    [[nodiscard]] std::size_t names_remembered() const;

private:
    struct Failures {
        std::int64_t first_ms = 0;
        int count = 0;
        std::int64_t locked_until_ms = 0;
    };
    struct Source {
        Failures failures;
        std::int64_t window_ms = 0;
        int attempts = 0;
    };
    using Key = std::pair<std::string, std::string>;  // (source, name)

    void forget_stale(std::int64_t now_ms);
    // Adds one failure to the streak; true when it reached `allowed` and locked.
    bool add_failure(Failures& f, int allowed, std::int64_t now_ms) const;

    Rules _rules;
    mutable std::mutex _mutex;
    std::map<Key, Failures> _failures;
    std::map<std::string, Source> _sources;
    std::int64_t _window_ms = 0;
    int _hashes_in_window = 0;
};

}  // namespace lw
