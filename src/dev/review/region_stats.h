#pragma once
// How much of a rectangle of a picture is drawn: the pixels that are not transparent, the
// largest alpha and the sum of their alpha. The telegraph probe judges its picture by these.

#include <string>

#include "engine/core/Rect2i.h"

namespace engine {
class Image;
}

namespace game {

struct RegionStats {
    static constexpr float TRANSPARENT_BELOW = 0.001f;  // alpha at or under this counts as nothing
    // A telegraph that reaches the picture covers this many pixels of its region at this opacity.
    static constexpr int MIN_TELEGRAPH_PIXELS = 1000;
    static constexpr float MIN_TELEGRAPH_ALPHA = 0.25f;
    static constexpr int PASSED = 0;
    static constexpr int NOT_DRAWN = 4;

    int nontransparent = 0;
    float max_alpha = 0.0f;
    double alpha_sum = 0.0;

    // The part of `rect` inside the picture is read; the rest counts as nothing.
    [[nodiscard]] static RegionStats of(const engine::Image& picture, engine::Rect2i rect);
    // {"alpha_sum":…,"max_alpha":…,"nontransparent":…}, keys sorted.
    [[nodiscard]] std::string to_json() const;
    // PASSED when the telegraph region is covered enough and the control square was drawn at
    // all (a view that draws nothing fails on both); else NOT_DRAWN.
    [[nodiscard]] static int probe_status(const RegionStats& telegraph, const RegionStats& control);
};

}  // namespace game
