#pragma once
// The wording and colour of a player's presence: online on a channel, or how long
// ago the player was last seen (a time in the future reads as just now).

#include <cstdint>
#include <string>

#include "engine/core/Color.h"

namespace game {

class PresenceText {
public:
    static constexpr engine::Color COLOR_ONLINE{0.45f, 0.8f, 0.45f};
    static constexpr engine::Color COLOR_OFFLINE{0.55f, 0.55f, 0.55f};

    [[nodiscard]] static std::string status(bool online, std::int64_t channel_id, std::int64_t last_seen_unix);
    [[nodiscard]] static std::string last_seen(std::int64_t last_seen_unix);
    [[nodiscard]] static engine::Color color(bool online) { return online ? COLOR_ONLINE : COLOR_OFFLINE; }
};

}  // namespace game
