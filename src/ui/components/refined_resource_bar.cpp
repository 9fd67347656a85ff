/*
 * Draws a progress bar as the same region of two images, the fill laid over the track and cut off
 * at the current fraction. The setters store their value and queue a redraw, and the drawing reads
 * it back.
 */
#include "src/ui/components/refined_resource_bar.h"

#include <cmath>

#include "engine/ui/StyleBoxEmpty.h"
#include "src/ui/components/pixel_strip.h"

namespace game {

RefinedResourceBar::RefinedResourceBar(std::string name) : engine::ProgressBar(std::move(name)) {
    set_show_percentage(false);
    add_theme_stylebox_override("background", std::make_shared<engine::StyleBoxEmpty>());
    add_theme_stylebox_override("fill", std::make_shared<engine::StyleBoxEmpty>());
    set_texture_filter(engine::TextureFilter::NEAREST);
    set_source_region(DEFAULT_REGION);
}

void RefinedResourceBar::set_track_texture(engine::TextureRef texture) {
    _track = std::move(texture);
    queue_redraw();
}

void RefinedResourceBar::set_fill_texture(engine::TextureRef texture) {
    _fill = std::move(texture);
    queue_redraw();
}

void RefinedResourceBar::set_source_region(const engine::Rect2& region) {
    // Flooring keeps the region on whole texture pixels, so 117.6 becomes 117.
    _region = {std::floor(region.position.x), std::floor(region.position.y), std::floor(region.size.x),
               std::floor(region.size.y)};
    set_custom_minimum_size(_region.size);
    queue_redraw();
}

int RefinedResourceBar::get_fill_pixel_width() const {
    // Rounds down: a 173 pixel region at one half gives 86, and the last pixel column appears only
    // at the full ratio.
    return static_cast<int>(std::floor(_region.size.x * pixel_strip::ratio(*this)));
}

void RefinedResourceBar::_draw() {
    if (_track) draw_texture_rect_region(_track, {engine::Vector2{}, _region.size}, _region);
    const int filled = get_fill_pixel_width();
    if (_fill && filled > 0) {
        // Source and target share this size, so the fill is cropped and never stretched.
        const engine::Vector2 size{static_cast<float>(filled), _region.size.y};
        draw_texture_rect_region(_fill, {engine::Vector2{}, size}, {_region.position, size});
    }
}

}  // namespace game
