#pragma once
// What the pixel-art strip bars share: three layers (track, fill, frame) cut from
// 176-column image strips, each drawn as a run of columns from the strip's start,
// its middle tile (columns 80-95) repeated, and a run from the strip's end. The fill
// is a whole number of pixels; the strip is never scaled and sits centred in a
// taller node. A bar says how many columns each end takes at its width.

#include <string>
#include <utility>

#include "engine/render/Texture2D.h"
#include "engine/ui/ProgressBar.h"

namespace game {

class PixelStripBar : public engine::ProgressBar {
public:
    static constexpr int STRIP_WIDTH = 176;
    static constexpr int CENTER_TILE_X = 80;
    static constexpr int CENTER_TILE_WIDTH = 16;

    void set_fill_texture(engine::TextureRef texture);
    [[nodiscard]] const engine::TextureRef& get_fill_texture() const { return _fill; }
    [[nodiscard]] int get_fill_pixel_width() const;

protected:
    // The strip's height, and the columns the fill leaves free at its left and right.
    struct Layout {
        int height = 0;
        int fill_left = 0;
        int fill_right = 0;
    };
    PixelStripBar(std::string name, Layout layout, engine::TextureRef track, engine::TextureRef frame,
                  engine::TextureRef fill, int minimum_width);
    // Columns taken from the strip's start and from its end for a bar this wide.
    [[nodiscard]] virtual std::pair<int, int> end_widths(int width) const = 0;
    void _draw() override;

private:
    void _draw_layer(const engine::TextureRef& strip, int width, int clip, int top);

    Layout _layout;
    engine::TextureRef _track, _frame, _fill;
};

}  // namespace game
