/*
 * Joins each light to the group on entering the tree, gives the rectangle its picture covers and
 * paints radial gradient pictures. A painted gradient affects a light only once it is made into a
 * texture and set on it.
 */
#include "engine/render/PointLight2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

void PointLight2D::_enter_tree() {
    Node2D::_enter_tree();
    add_to_group(GROUP);
}

Rect2 PointLight2D::get_light_rect() const {
    if (!_texture) return {};
    const Vector2 size = _texture->get_size() * _texture_scale;
    return {_offset - size / 2.0f, size};
}

Image PointLight2D::make_radial_image(int size, std::span<const GradientStop> stops) {
    size = std::clamp(size, 1, 4096);
    Image image(size, size, Image::Format::RGBA8);
    auto alpha_at = [&stops](float t) {
        if (stops.empty()) return 0.0f;
        if (t <= stops.front().offset) return stops.front().alpha;
        // Stops must come in rising offset order, as the first at or past t ends the span. With
        // alpha 1 at 0 and 0 at 1, t = 0.25 gives 0.75.
        for (std::size_t i = 1; i < stops.size(); ++i) {
            if (t <= stops[i].offset) {
                const float span = stops[i].offset - stops[i - 1].offset;
                const float k = span > 0.0f ? (t - stops[i - 1].offset) / span : 1.0f;
                return stops[i - 1].alpha + (stops[i].alpha - stops[i - 1].alpha) * k;
            }
        }
        return stops.back().alpha;
    };
    const float half = static_cast<float>(size) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from the pixel's centre: with size 4, column 0 gives -0.75. Corner pixels
            // can lie past the last stop and then take its alpha.
            const float dx = (static_cast<float>(x) + 0.5f - half) / half;
            const float dy = (static_cast<float>(y) + 0.5f - half) / half;
            image.set_pixel(x, y, Color{1, 1, 1, alpha_at(std::sqrt(dx * dx + dy * dy))});
        }
    return image;
}

}  // namespace engine
