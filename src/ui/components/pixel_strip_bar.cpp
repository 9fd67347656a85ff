/*
 * Draws a progress bar as three image layers laid over each other. _draw sets the vertical
 * position and how far the fill shows, and _draw_layer lays out one layer from the widths
 * end_widths gives. All layers are laid out for the full width and the fill is merely cut at its
 * clip, so its pattern stays in line with track and frame while the value changes.
 */
#include "src/ui/components/pixel_strip_bar.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/ui/StyleBoxEmpty.h"
#include "src/ui/components/pixel_strip.h"

namespace game {

PixelStripBar::PixelStripBar(std::string name, Layout layout, engine::TextureRef track, engine::TextureRef frame,
                             engine::TextureRef fill, int minimum_width)
    : engine::ProgressBar(std::move(name)),
      _layout(layout),
      _track(std::move(track)),
      _frame(std::move(frame)),
      _fill(std::move(fill)) {
    set_show_percentage(false);
    add_theme_stylebox_override("background", std::make_shared<engine::StyleBoxEmpty>());
    add_theme_stylebox_override("fill", std::make_shared<engine::StyleBoxEmpty>());
    set_texture_filter(engine::TextureFilter::NEAREST);
    set_custom_minimum_size({static_cast<float>(minimum_width), static_cast<float>(_layout.height)});
}

void PixelStripBar::set_fill_texture(engine::TextureRef texture) {
    _fill = std::move(texture);
    queue_redraw();
}

int PixelStripBar::get_fill_pixel_width() const {
    const int inner =
        std::max(0, static_cast<int>(std::floor(get_size().x)) - _layout.fill_left - _layout.fill_right);
    // Rounded down, so the bar looks full only at the maximum: 200 px with insets of 3 and 3
    // leaves 194 columns, and half the range fills 97.
    return static_cast<int>(std::floor(inner * pixel_strip::ratio(*this)));
}

void PixelStripBar::_draw_layer(const engine::TextureRef& strip, int width, int clip, int top) {
    using pixel_strip::draw_piece;
    const auto [left, right] = end_widths(width);
    const int height = _layout.height;
    draw_piece(*this, strip, 0, 0, left, clip, top, height);
    // The last tile is cut to what remains: a width of 200 with ends of 8 leaves 184 columns,
    // which is eleven tiles of 16 and one of 8.
    for (int x = left; x < width - right && x < clip;) {
        const int columns = std::min(CENTER_TILE_WIDTH, width - right - x);
        draw_piece(*this, strip, x, CENTER_TILE_X, columns, clip, top, height);
        x += columns;
    }
    draw_piece(*this, strip, width - right, STRIP_WIDTH - right, right, clip, top, height);
}

void PixelStripBar::_draw() {
    const int width = static_cast<int>(std::floor(get_size().x));
    // Floored to a whole pixel: a 20 px strip in a 33 px node starts at 6. A node lower than the
    // strip starts it at 0.
    const int top = std::max(0, static_cast<int>(std::floor((get_size().y - _layout.height) / 2.0f)));
    _draw_layer(_track, width, width, top);
    const int filled = get_fill_pixel_width();
    // The clip counts from the bar's left edge, so the inset is added: 40 filled columns after an
    // inset of 8 end at column 48.
    if (_fill && filled > 0) _draw_layer(_fill, width, _layout.fill_left + filled, top);
    _draw_layer(_frame, width, width, top);
}

}  // namespace game
