/*
 * Redraws a group of water tiles with the foam material and, on each process step, hands that
 * material the impact rectangle in canvas coordinates.
 */
#include "src/map/water_impact_patch.h"

#include "engine/render/ShaderValue.h"

namespace game {

WaterImpactPatch::WaterImpactPatch(engine::TextureRef texture, std::shared_ptr<engine::ShaderMaterial> foam,
                                   engine::Rect2 impact_rect)
    : engine::Node2D(NODE_NAME), _texture(std::move(texture)), _foam(std::move(foam)), _impact_rect(impact_rect) {
    set_material(_foam);
    set_process(true);
}

void WaterImpactPatch::_draw() {
    // Draws and regions are paired by index, which holds because add_draw appends to both.
    for (std::size_t i = 0; i < _draws.size(); ++i) {
        const TileDraw& d = _draws[i];
        draw_texture_rect_region(_texture, d.rect, _regions[i], d.color, d.transpose);
    }
}

void WaterImpactPatch::_process(double /*delta*/) {
    // The shader places the mask by where the view draws it, so follow the camera.
    if (!_foam) return;
    const engine::Transform2D to_view = get_canvas_transform();
    const engine::Vector2 a = to_view.xform(_impact_rect.position);
    const engine::Vector2 b = to_view.xform(_impact_rect.end());
    // The size is taken between the transformed corners, so zoom is included: at scale 2 a width
    // of 100 is sent as 200.
    const engine::Vector4f rect{a.x, a.y, b.x - a.x, b.y - a.y};
    // Comparing first avoids writing the parameter again while the view stands still.
    if (_foam->get_shader_parameter("impact_view_rect") != engine::ShaderValue(rect))
        _foam->set_shader_parameter("impact_view_rect", rect);
}

}  // namespace game
