/*
 * Decides whether a login attempt may go ahead, from failure streaks per source and name, a streak
 * and a rate per source, and one shared rate of password checks. A caller asks for the wait first,
 * then for a hash slot, and reports the outcome afterwards. Time comes in as milliseconds from the
 * caller, and one mutex guards all the counters.
 */
#include "server/auth/login_limiter.h"

#include <algorithm>

namespace lw {

namespace {

// Rounds up so that a client does not come back early: 1500 ms left gives (1500 + 999) / 1000 = 2.
std::int64_t seconds_until(std::int64_t until_ms, std::int64_t now_ms) {
    return std::max<std::int64_t>(1, (until_ms - now_ms + 999) / 1000);
}

}  // namespace

LoginLimiter::LoginLimiter() : LoginLimiter(Rules{}) {}

LoginLimiter::LoginLimiter(Rules rules) : _rules(rules) {}

// Locks are tested before the rate, and an attempt refused by a lock or by the rate is not
// counted.
std::int64_t LoginLimiter::wait_s(const std::string& source, const std::string& username, std::int64_t now_ms) {
    std::lock_guard lock(_mutex);
    if (const auto it = _failures.find({source, username}); it != _failures.end() && it->second.locked_until_ms > now_ms)
        return seconds_until(it->second.locked_until_ms, now_ms);
    auto it = _sources.find(source);
    if (it == _sources.end()) {
        if (_sources.size() >= _rules.max_sources) forget_stale(now_ms);
        // Still full: this source goes uncounted; the cap on password checks still holds it back.
        if (_sources.size() >= _rules.max_sources) return 0;
        it = _sources.emplace(source, Source{}).first;
    }
    Source& s = it->second;
    if (s.failures.locked_until_ms > now_ms) return seconds_until(s.failures.locked_until_ms, now_ms);
    // Starts a new one-second window. With 10 attempts allowed, the eleventh in the same window is
    // told to wait 1 s.
    if (now_ms - s.window_ms >= 1000) {
        s.window_ms = now_ms;
        s.attempts = 0;
    }
    if (s.attempts >= _rules.source_attempts_per_s) return 1;
    ++s.attempts;
    return 0;
}

bool LoginLimiter::may_hash(std::int64_t now_ms) {
    std::lock_guard lock(_mutex);
    if (now_ms - _window_ms >= 1000) {
        _window_ms = now_ms;
        _hashes_in_window = 0;
    }
    if (_hashes_in_window >= _rules.attempts_per_s) return false;
    ++_hashes_in_window;
    return true;
}

// The caller must already hold the mutex; it is not recursive, so locking it here would deadlock.
void LoginLimiter::forget_stale(std::int64_t now_ms) {
    // Dropping such an entry loses nothing, as the next failure would start a new streak anyway.
    const auto stale = [&](const Failures& f) { return f.locked_until_ms <= now_ms && now_ms - f.first_ms >= _rules.lock_ms; };
    std::erase_if(_failures, [&](const auto& entry) { return stale(entry.second); });
    // A source must also be past its rate window, or forgetting it would hand it a fresh allowance
    // within the same second.
    std::erase_if(_sources, [&](const auto& entry) {
        return stale(entry.second.failures) && now_ms - entry.second.window_ms >= 1000;
    });
}

bool LoginLimiter::add_failure(Failures& f, int allowed, std::int64_t now_ms) const {
    if (now_ms - f.first_ms >= _rules.lock_ms) f = Failures{now_ms, 0, 0};  // an old streak is over
    // With 5 allowed, the first four failures only count; the fifth locks the entry for lock_ms.
    if (++f.count < allowed) return false;
    f.locked_until_ms = now_ms + _rules.lock_ms;
    // Dates the streak from the lock, so the entry becomes stale just when the lock ends.
    f.first_ms = now_ms;
    f.count = 0;  // after the lock, a new streak is needed
    return true;
}

void LoginLimiter::failed(const std::string& source, const std::string& username, std::int64_t now_ms) {
    std::lock_guard lock(_mutex);
    // Sources are added only by the wait check, so a source that never went through it, or was not
    // remembered there, is skipped.
    if (const auto s = _sources.find(source); s != _sources.end())
        add_failure(s->second.failures, _rules.source_failures_allowed, now_ms);
    auto it = _failures.find({source, username});
    if (it == _failures.end()) {
        if (_failures.size() >= _rules.max_names) forget_stale(now_ms);
        // Still full: this name goes uncounted; the source's own limits still hold it back.
        if (_failures.size() >= _rules.max_names) return;
        // Starts at a count of 0 because the shared call below adds this failure.
        it = _failures.emplace(Key{source, username}, Failures{now_ms, 0, 0}).first;
    }
    add_failure(it->second, _rules.failures_allowed, now_ms);
}

void LoginLimiter::succeeded(const std::string& source, const std::string& username) {
    std::lock_guard lock(_mutex);
    // Only this pair's streak goes. The source's own failures stay, so one good login does not
    // wipe out a run of failures over other names.
    _failures.erase({source, username});
}

std::size_t LoginLimiter::names_remembered() const {
    std::lock_guard lock(_mutex);
    return _failures.size();
}

}  // namespace lw
