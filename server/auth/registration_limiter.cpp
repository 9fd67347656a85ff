/*
 * Keeps one shared fixed window and one per remembered source under a single mutex. A request must
 * pass both before either counts it, so a refusal uses up no allowance.
 */
#include "server/auth/registration_limiter.h"

#include <algorithm>

namespace lw {

RegistrationLimiter::RegistrationLimiter() : RegistrationLimiter(Rules{}) {}

RegistrationLimiter::RegistrationLimiter(Rules rules) : _rules(rules) {}

std::int64_t RegistrationLimiter::full(Window& w, int allowed, std::int64_t now_ms) const {
    if (now_ms - w.start_ms >= _rules.window_ms) w = Window{now_ms, 0};
    if (w.count < allowed) return 0;
    // Rounds up to whole seconds: with 1500 ms left, (1500 + 999) / 1000 gives 2, so a caller who
    // waits that long reaches the next window.
    return std::max<std::int64_t>(1, (w.start_ms + _rules.window_ms - now_ms + 999) / 1000);
}

std::int64_t RegistrationLimiter::wait_s(const std::string& source, std::int64_t now_ms) {
    std::lock_guard lock(_mutex);
    if (const std::int64_t wait = full(_all, _rules.in_all, now_ms)) return wait;
    if (_sources.size() >= _rules.max_sources && !_sources.contains(source))
        std::erase_if(_sources, [&](const auto& s) { return now_ms - s.second.start_ms >= _rules.window_ms; });
    Window* mine = nullptr;
    if (_sources.size() < _rules.max_sources || _sources.contains(source)) mine = &_sources[source];
    if (mine)
        if (const std::int64_t wait = full(*mine, _rules.per_source, now_ms)) return wait;
    ++_all.count;
    if (mine) ++mine->count;
    return 0;
}

}  // namespace lw
