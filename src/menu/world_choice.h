#pragma once
// Keeping the world the player chose in `Global`: its worlds, the world, and
// the address and number of its first channel, which character select and the
// channel switch connect to with the player's token.
//
// The channel addresses come from an unauthenticated status answer, so only a
// channel the token may travel to (TLS or this machine) on the server set's own
// game host, or on a host the setting allows, is kept; any other is dropped
// with one warning that names its origin.

#include <string_view>

#include "engine/core/Value.h"

namespace game {

class WorldChoice {
public:
    // Extra hosts a channel may live on besides the set's game host (a list of names).
    static constexpr std::string_view CHANNEL_HOSTS_SETTING = "game/network/channel_hosts";

    // Whether a channel at `ws_url` may receive the token for the server set `entry`.
    [[nodiscard]] static bool is_channel_allowed(std::string_view ws_url, const engine::Value& entry);
    // `world` with only its allowed channels (a warning for each one dropped).
    [[nodiscard]] static engine::Value with_allowed_channels(const engine::Value& world, const engine::Value& entry);
    // Stores `world` (already filtered) and `worlds` in Global and writes "world_selected".
    static void store(const engine::Value& world, const engine::Value& worlds);
};

}  // namespace game
