#include "src/map/atmosphere_region.h"

#include <array>

namespace game {

AtmosphereRegion::AtmosphereRegion(std::string name) : engine::Control(std::move(name)) {
    set_mouse_filter(MouseFilter::IGNORE);
}

void AtmosphereRegion::_draw() {
    const engine::Vector2 size = get_size();
    const std::array<engine::Vector2, 4> points{engine::Vector2{0, 0}, {size.x, 0}, size, {0, size.y}};
    static constexpr std::array<engine::Vector2, 4> uvs{engine::Vector2{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    draw_colored_polygon(points, {1, 1, 1, 1}, uvs);
}

}  // namespace game
