#pragma once
// The experience bar: an 8 px strip drawn from three images (track, fill,
// frame), each a left cap in columns 0-7, a repeatable middle tile in columns
// 80-95 and a right cap in columns 168-175, stretched to any width by
// repeating the tile. The fill is a whole number of pixels; the strip is
// never scaled and sits centred in a taller node.

#include <string>

#include "src/ui/components/pixel_strip_bar.h"

namespace game {

class PixelExperienceBar : public PixelStripBar {
public:
    static constexpr const char* TRACK_TEXTURE = "assets/images/ui/experience_pixel/exp_track.png";
    static constexpr const char* FRAME_TEXTURE = "assets/images/ui/experience_pixel/exp_frame.png";
    static constexpr const char* BASE_FILL = "assets/images/ui/experience_pixel/base_fill.png";
    static constexpr const char* CLASS_FILL = "assets/images/ui/experience_pixel/class_fill.png";
    static constexpr int NATIVE_HEIGHT = 8;
    static constexpr int FILL_INSET = 3;
    static constexpr int END_CAP_WIDTH = 8;
    static constexpr int RIGHT_CAP_X = 168;
    static_assert(RIGHT_CAP_X == STRIP_WIDTH - END_CAP_WIDTH);

    explicit PixelExperienceBar(std::string name = "PixelExperienceBar");

protected:
    [[nodiscard]] std::pair<int, int> end_widths(int width) const override;
};

}  // namespace game
