#pragma once
// Where a waterfall meets the pool below it: a line in world pixels and the unit
// direction in which its foam spreads ((0, 1) below a bottom edge, (1, 0) right of
// a right edge).

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"

namespace game {

struct LandingSegment {
    engine::Vector2 a;
    engine::Vector2 b;
    engine::Vector2 normal{0, 1};
    bool operator==(const LandingSegment&) const = default;
};

// One water tile redrawn by a foam patch.
struct TileDraw {
    engine::Rect2 rect;    // where to draw; a negative width or height mirrors on that axis
    engine::Rect2 bounds;  // the footprint
    bool transpose = false;
    engine::Color color{1, 1, 1, 1};
};

}  // namespace game
