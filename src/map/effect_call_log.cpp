/*
 * Appends calls to a bounded vector, while a separate total keeps counting calls already dropped.
 */
#include "src/map/effect_call_log.h"

#include <algorithm>

namespace game {

void EffectCallLog::add(std::string name, std::string arg) {
    ++_total;
    // At 4096 entries the oldest 2048 go together, leaving 2049 after the push.
    if (_calls.size() >= LIMIT) _calls.erase(_calls.begin(), _calls.begin() + LIMIT / 2);
    _calls.push_back({std::move(name), std::move(arg)});
}

std::size_t EffectCallLog::count(std::string_view name) const {
    return static_cast<std::size_t>(
        std::count_if(_calls.begin(), _calls.end(), [&](const EffectCall& call) { return call.name == name; }));
}

}  // namespace game
