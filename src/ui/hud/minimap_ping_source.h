#pragma once
// What the minimap offers team pings: the tile under a point of its map area, on
// the floor it shows, in the current ping context; none off its map area, on its
// buttons, or while it is closed, collapsed, dragged or panned.

#include <optional>

#include "engine/core/Vector2.h"
#include "src/stores/team_pings.h"

namespace game {

class MinimapPingSource {
public:
    [[nodiscard]] virtual std::optional<PingTarget> get_ping_target_at_screen(engine::Vector2 screen_pos) const = 0;

protected:
    ~MinimapPingSource() = default;
};

}  // namespace game
