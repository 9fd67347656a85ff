#include "server/auth/login_limiter.h"

#include <algorithm>

namespace lw {

LoginLimiter::LoginLimiter() : LoginLimiter(Rules{}) {}

LoginLimiter::LoginLimiter(Rules rules) : _rules(rules) {}

std::int64_t LoginLimiter::wait_s(const std::string& username, std::int64_t now_ms) {
    std::lock_guard lock(_mutex);
    if (const auto it = _failures.find(username); it != _failures.end() && it->second.locked_until_ms > now_ms)
        return std::max<std::int64_t>(1, (it->second.locked_until_ms - now_ms + 999) / 1000);
    if (now_ms - _window_ms >= 1000) {
        _window_ms = now_ms;
        _attempts_in_window = 0;
    }
    if (_attempts_in_window >= _rules.attempts_per_s) return 1;
    ++_attempts_in_window;
    return 0;
}

void LoginLimiter::forget_stale(std::int64_t now_ms) {
    std::erase_if(_failures, [&](const auto& entry) {
        const Failures& f = entry.second;
        return f.locked_until_ms <= now_ms && now_ms - f.first_ms >= _rules.lock_ms;
    });
}

void LoginLimiter::failed(const std::string& username, std::int64_t now_ms) {
    std::lock_guard lock(_mutex);
    auto it = _failures.find(username);
    if (it == _failures.end()) {
        if (_failures.size() >= _rules.max_names) forget_stale(now_ms);
        // Still full: this name goes uncounted; the cap on all attempts still holds it back.
        if (_failures.size() >= _rules.max_names) return;
        it = _failures.emplace(username, Failures{now_ms, 0, 0}).first;
    }
    Failures& f = it->second;
    if (now_ms - f.first_ms >= _rules.lock_ms) f = Failures{now_ms, 0, 0};  // an old streak is over
    if (++f.count >= _rules.failures_allowed) {
        f.locked_until_ms = now_ms + _rules.lock_ms;
        f.first_ms = now_ms;
        f.count = 0;  // after the lock, a new streak of wrong passwords is needed
    }
}

void LoginLimiter::succeeded(const std::string& username) {
    std::lock_guard lock(_mutex);
    _failures.erase(username);
}

std::size_t LoginLimiter::names_remembered() const {
    std::lock_guard lock(_mutex);
    return _failures.size();
}

}  // namespace lw
