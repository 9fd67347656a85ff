#pragma once
// How far a change in a picture a shader samples reaches into what the shader draws. A view
// that only samples pictures of other views then redraws only where their changes can show:
// a changed rectangle of the sampled picture (its pixels) is scaled and moved into this view's
// pixels, swept along `sweep` (a march that reads that far back) and grown by `grow`.

#include "engine/core/Rect2.h"

namespace engine {

struct TextureReach {
    Vector2 scale{1.0f, 1.0f};
    Vector2 offset{};
    Vector2 sweep{};
    float grow = 1.0f;
    // The shader reads the picture only to skip work that could not change its pixels (a
    // bound, say): the drawn pixels are the same whatever it holds, so its changes show nowhere.
    bool unseen = false;

    [[nodiscard]] Rect2 of(const Rect2& changed) const {
        const Rect2 placed{changed.position * scale + offset, changed.size * scale};
        const Rect2 moved{placed.position + sweep, placed.size};
        return placed.merge(moved).grow(grow);
    }
    bool operator==(const TextureReach&) const = default;
};

}  // namespace engine
