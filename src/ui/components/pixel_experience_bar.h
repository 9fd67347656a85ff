#pragma once
// The experience bar: an 8 px strip drawn from three images (track, fill,
// frame), each a left cap in columns 0-7, a repeatable middle tile in columns
// 80-95 and a right cap in columns 168-175, stretched to any width by
// repeating the tile. The fill is a whole number of pixels; the strip is
// never scaled and sits centred in a taller node.

#include <string>

#include "engine/render/Texture2D.h"
#include "engine/ui/ProgressBar.h"

namespace game {

class PixelExperienceBar : public engine::ProgressBar {
public:
    static constexpr const char* TRACK_TEXTURE = "assets/images/ui/experience_pixel/exp_track.png";
    static constexpr const char* FRAME_TEXTURE = "assets/images/ui/experience_pixel/exp_frame.png";
    static constexpr const char* BASE_FILL = "assets/images/ui/experience_pixel/base_fill.png";
    static constexpr const char* CLASS_FILL = "assets/images/ui/experience_pixel/class_fill.png";
    static constexpr int NATIVE_HEIGHT = 8;
    static constexpr int FILL_INSET = 3;
    static constexpr int END_CAP_WIDTH = 8;
    static constexpr int RIGHT_CAP_X = 168;
    static constexpr int CENTER_TILE_X = 80;
    static constexpr int CENTER_TILE_WIDTH = 16;

    explicit PixelExperienceBar(std::string name = "PixelExperienceBar");

    void set_fill_texture(engine::TextureRef texture);
    [[nodiscard]] const engine::TextureRef& get_fill_texture() const { return _fill; }
    [[nodiscard]] int get_fill_pixel_width() const;

protected:
    void _draw() override;

private:
    void _draw_layer(const engine::TextureRef& strip, int width, int clip, int top);

    engine::TextureRef _track, _frame, _fill;
};

}  // namespace game
