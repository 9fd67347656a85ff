#pragma once
// The team pings drawn over the minimap's map area: of the four kinds, on the
// map, channel and floor shown, still alive, and within 14 px of the area. A
// ping without a channel is never drawn. Drawn over every marker.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Control.h"
#include "src/stores/team_pings.h"

namespace game {

class MinimapPingOverlay : public engine::Control {
public:
    static constexpr float TILE_SIZE = 32.0f;
    static constexpr float MARKER_RADIUS = 10.0f;
    static constexpr std::size_t MAX_SHOWN = TeamPings::MAX_MARKERS;

    struct Shown {
        std::string kind;
        engine::Vector2 position;  // map-area pixels
        double age = 0.0;
        double remaining = 0.0;
    };

    MinimapPingOverlay();

    void update_markers(const std::deque<engine::Value>& markers, engine::Vector2 world_center, double zoom,
                        engine::Vector2 aperture_size, const PingContext& context, int floor_z, double now_seconds);
    void clear();

    [[nodiscard]] const std::vector<Shown>& shown() const { return _shown; }

    void _draw() override;

private:
    std::vector<Shown> _shown;
};

}  // namespace game
