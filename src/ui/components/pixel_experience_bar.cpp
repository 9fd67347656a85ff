#include "src/ui/components/pixel_experience_bar.h"

#include <utility>

#include "src/core/ui_texture.h"

namespace game {

PixelExperienceBar::PixelExperienceBar(std::string name)
    : PixelStripBar(std::move(name), {NATIVE_HEIGHT, FILL_INSET, FILL_INSET}, UiTexture::get(TRACK_TEXTURE),
                    UiTexture::get(FRAME_TEXTURE), UiTexture::get(BASE_FILL), 2 * END_CAP_WIDTH) {
    set_step(0.0);
}

// Caps of 8 columns at both ends, whatever the width.
std::pair<int, int> PixelExperienceBar::end_widths(int) const { return {END_CAP_WIDTH, END_CAP_WIDTH}; }

}  // namespace game
