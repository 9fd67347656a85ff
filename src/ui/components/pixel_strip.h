#pragma once
// What the pixel-art bars share: the filled fraction of a range (0 for an
// empty range, never a division by zero) and drawing one piece of an image
// strip copied column for column, cut at a layer's clip.

#include <algorithm>

#include "engine/render/CanvasItem.h"
#include "engine/ui/Range.h"

namespace game::pixel_strip {

[[nodiscard]] inline double ratio(const engine::Range& range) {
    const double span = range.get_max() - range.get_min();
    if (!(span > 0.0)) return 0.0;
    return std::clamp((range.get_value() - range.get_min()) / span, 0.0, 1.0);
}

// Columns src_x .. src_x + columns - 1 of `strip` at x, only the part left of `clip`.
inline void draw_piece(engine::CanvasItem& item, const engine::TextureRef& strip, int x, int src_x, int columns,
                       int clip, int top, int height) {
    const int shown = std::min(columns, clip - x);
    if (!strip || shown <= 0) return;
    const auto w = static_cast<float>(shown), h = static_cast<float>(height);
    item.draw_texture_rect_region(strip, {static_cast<float>(x), static_cast<float>(top), w, h},
                                  {static_cast<float>(src_x), 0.0f, w, h});
}

}  // namespace game::pixel_strip
