#include "src/ui/components/pixel_resource_bar.h"

#include <algorithm>
#include <utility>

#include "src/core/ui_texture.h"

namespace game {

PixelResourceBar::PixelResourceBar(std::string name)
    : PixelStripBar(std::move(name), {NATIVE_HEIGHT, FILL_INSET, FILL_RIGHT_INSET}, UiTexture::get(TRACK_TEXTURE),
                    UiTexture::get(FRAME_TEXTURE), UiTexture::get(HP_FILL), MINIMUM_WIDTH) {}

// The two halves; a narrower bar keeps the outer parts of both.
std::pair<int, int> PixelResourceBar::end_widths(int width) const {
    const int left = std::min(HALF_WIDTH, width / 2);
    return {left, std::min(HALF_WIDTH, width - left)};
}

}  // namespace game
