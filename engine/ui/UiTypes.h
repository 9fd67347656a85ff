#pragma once
// Small shared words of the interface toolkit: sides, corners, alignments.

#include "engine/render/Font.h"

namespace engine {

enum Side : int { SIDE_LEFT = 0, SIDE_TOP = 1, SIDE_RIGHT = 2, SIDE_BOTTOM = 3 };
enum Corner : int { CORNER_TOP_LEFT = 0, CORNER_TOP_RIGHT = 1, CORNER_BOTTOM_RIGHT = 2, CORNER_BOTTOM_LEFT = 3 };
enum class VerticalAlignment { TOP, CENTER, BOTTOM, FILL };
enum class Orientation { HORIZONTAL, VERTICAL };

// How far along the free space an alignment puts something (0 begin, 0.5 centre, 1 end).
[[nodiscard]] constexpr float alignment_factor(HorizontalAlignment a) {
    return a == HorizontalAlignment::CENTER ? 0.5f : (a == HorizontalAlignment::RIGHT ? 1.0f : 0.0f);
}
[[nodiscard]] constexpr float alignment_factor(VerticalAlignment a) {
    return a == VerticalAlignment::CENTER ? 0.5f : (a == VerticalAlignment::BOTTOM ? 1.0f : 0.0f);
}

}  // namespace engine
