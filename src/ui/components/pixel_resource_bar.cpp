#include "src/ui/components/pixel_resource_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/StyleBoxEmpty.h"
#include "src/ui/components/pixel_strip.h"
#include "src/ui/components/ui_texture.h"

namespace game {

PixelResourceBar::PixelResourceBar(std::string name)
    : engine::ProgressBar(std::move(name)),
      _track(UiTexture::get(TRACK_TEXTURE)),
      _frame(UiTexture::get(FRAME_TEXTURE)),
      _fill(UiTexture::get(HP_FILL)) {
    set_show_percentage(false);
    add_theme_stylebox_override("background", std::make_shared<engine::StyleBoxEmpty>());
    add_theme_stylebox_override("fill", std::make_shared<engine::StyleBoxEmpty>());
    set_texture_filter(engine::TextureFilter::NEAREST);
    set_custom_minimum_size({static_cast<float>(MINIMUM_WIDTH), static_cast<float>(NATIVE_HEIGHT)});
}

void PixelResourceBar::set_fill_texture(engine::TextureRef texture) {
    _fill = std::move(texture);
    queue_redraw();
}

int PixelResourceBar::get_fill_pixel_width() const {
    const int inner = std::max(0, static_cast<int>(std::floor(get_size().x)) - FILL_INSET - FILL_RIGHT_INSET);
    return static_cast<int>(std::floor(inner * pixel_strip::ratio(*this)));
}

void PixelResourceBar::_draw_layer(const engine::TextureRef& strip, int width, int clip, int top) {
    using pixel_strip::draw_piece;
    const int left = std::min(HALF_WIDTH, width / 2);
    const int right = std::min(HALF_WIDTH, width - left);
    draw_piece(*this, strip, 0, 0, left, clip, top, NATIVE_HEIGHT);
    for (int x = left; x < width - right && x < clip;) {
        const int columns = std::min(CENTER_TILE_WIDTH, width - right - x);
        draw_piece(*this, strip, x, CENTER_TILE_X, columns, clip, top, NATIVE_HEIGHT);
        x += columns;
    }
    draw_piece(*this, strip, width - right, NATIVE_WIDTH - right, right, clip, top, NATIVE_HEIGHT);
}

void PixelResourceBar::_draw() {
    const int width = static_cast<int>(std::floor(get_size().x));
    const int top = std::max(0, static_cast<int>(std::floor((get_size().y - NATIVE_HEIGHT) / 2.0f)));
    _draw_layer(_track, width, width, top);
    const int filled = get_fill_pixel_width();
    if (_fill && filled > 0) _draw_layer(_fill, width, FILL_INSET + filled, top);
    _draw_layer(_frame, width, width, top);
}

}  // namespace game
