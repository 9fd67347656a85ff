#pragma once
// The resource bar (health, mana): a 20 px strip drawn from two half-bar
// images per layer (columns 0-87 and 88-175) with the tile in columns 80-95
// repeated between them on a wider bar; a narrower bar keeps the outer parts
// of both halves. At least 144 px wide; the fill is whole pixels.

#include <string>

#include "src/ui/components/pixel_strip_bar.h"

namespace game {

class PixelResourceBar : public PixelStripBar {
public:
    static constexpr const char* TRACK_TEXTURE = "assets/images/ui/party_panel_refined/bar_track.png";
    static constexpr const char* FRAME_TEXTURE = "assets/images/ui/party_panel_refined/bar_frame.png";
    static constexpr const char* HP_FILL = "assets/images/ui/party_panel_refined/hp_fill.png";
    static constexpr const char* MANA_FILL = "assets/images/ui/party_panel_refined/mana_fill.png";
    static constexpr int NATIVE_WIDTH = 176;
    static constexpr int MINIMUM_WIDTH = 144;
    static constexpr int NATIVE_HEIGHT = 20;
    static constexpr int FILL_INSET = 8;
    static constexpr int FILL_RIGHT_INSET = 9;
    static constexpr int HALF_WIDTH = 88;
    static_assert(NATIVE_WIDTH == STRIP_WIDTH && 2 * HALF_WIDTH == STRIP_WIDTH);

    explicit PixelResourceBar(std::string name = "PixelResourceBar");

protected:
    [[nodiscard]] std::pair<int, int> end_widths(int width) const override;
};

}  // namespace game
