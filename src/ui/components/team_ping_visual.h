#pragma once
// How team pings look, shared by the world markers and the minimap: the colour
// and caption key of each kind, the pulsing marker and the kind's symbol. The
// marker fades over its last second; with reduced motion its ring stands still.

#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace engine {
class CanvasItem;
}

namespace game {

class TeamPingVisual {
public:
    static constexpr float DEFAULT_RADIUS = 10.0f;
    static constexpr int CIRCLE_POINTS = 32;

    // White for a kind of no known colour.
    [[nodiscard]] static engine::Color color_for(std::string_view kind);
    // "TEAM_PING_" and the kind in upper case.
    [[nodiscard]] static std::string label_key(std::string_view kind);
    // The marker's colour fades with the last second of `remaining`; its ring pulses once a second.
    static void draw_marker(engine::CanvasItem& canvas, engine::Vector2 centre, std::string_view kind, double age,
                            double remaining, float radius = DEFAULT_RADIUS);
    // Nothing for an unknown kind.
    static void draw_symbol(engine::CanvasItem& canvas, engine::Vector2 centre, std::string_view kind, float size,
                            const engine::Color& colour);
    // The opacity a marker with this much time left is drawn at.
    [[nodiscard]] static float fade(double remaining);
    // The ring's growth 0..1 at this age (0 with reduced motion).
    [[nodiscard]] static float pulse(double age);
};

}  // namespace game
