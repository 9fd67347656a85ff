#pragma once
// The eight directions of the tile grid that swings, whirls and strikes point
// along: a delta or a facing word snapped to a row, a column or a diagonal, as a
// unit vector (a diagonal is (±0.7071, ±0.7071)).

#include <array>
#include <string_view>

#include "engine/core/Vector2.h"

namespace game {

class CombatVFXDirection {
public:
    // East, then clockwise on screen (y grows downward): entry k is centred on angle k·π/4.
    static constexpr std::array<engine::Vector2, 8> OCTANT_VECTORS = {{
        {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1},
    }};
    // A delta at most this long (squared) has no direction.
    static constexpr float MIN_LENGTH_SQUARED = 0.001f;

    // The delta snapped (a border between two octants goes away from zero); a delta
    // without direction takes the fallback, and a fallback without one east.
    [[nodiscard]] static engine::Vector2 from_delta(engine::Vector2 delta, engine::Vector2 fallback = {1, 0});
    // "e", "southeast", "Down-Right", "up_left" ...; (0, 0) for a word it does not know.
    [[nodiscard]] static engine::Vector2 from_facing(std::string_view facing);
};

}  // namespace game
