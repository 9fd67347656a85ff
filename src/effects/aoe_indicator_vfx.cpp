#include "src/effects/aoe_indicator_vfx.h"

#include <algorithm>

#include "src/map/sprite_object_layer.h"

namespace game {

using engine::Color;
using engine::Vector2;

AoEIndicatorVFX::AoEIndicatorVFX() : engine::Node2D(std::string(NODE_NAME)) { set_visible(false); }

bool AoEIndicatorVFX::supports_scope(std::string_view scope) {
    return std::find(SUPPORTED_SCOPES.begin(), SUPPORTED_SCOPES.end(), scope) != SUPPORTED_SCOPES.end();
}

bool AoEIndicatorVFX::configure_aim_preview(const std::string& skill_id, Vector2 center_world, int floor,
                                            const std::string& scope, int radius, int max_targets) {
    if (skill_id.empty() || !supports_scope(scope) || radius <= 0) return false;
    _skill_id = skill_id;
    _scope = scope;
    _radius = radius;
    _max_targets = std::max(0, max_targets);
    _valid = true;
    set_aim_preview_center(center_world, floor);
    set_visible(true);
    queue_redraw();
    return true;
}

void AoEIndicatorVFX::set_aim_preview_center(Vector2 center_world, int floor) {
    set_position(center_world);
    set_z_as_relative(false);
    set_z_index(floor * SpriteObjectLayer::FLOOR_Z_BAND + FLOOR_BAND_OFFSET);
}

void AoEIndicatorVFX::set_aim_valid(bool valid) {
    if (valid == _valid) return;
    _valid = valid;
    queue_redraw();
}

void AoEIndicatorVFX::_draw() {
    if (_radius <= 0) return;
    const Color line = _valid ? AIM_VALID : AIM_INVALID;
    const float half = (static_cast<float>(_radius) + 0.5f) * CELL;
    const engine::Rect2 square{{-half, -half}, {2.0f * half, 2.0f * half}};
    draw_rect(square, {line.r, line.g, line.b, FILL_ALPHA}, true);
    const Color grid{line.r, line.g, line.b, GRID_ALPHA};
    for (int i = 1; i < 2 * _radius + 1; ++i) {
        const float at = -half + static_cast<float>(i) * CELL;
        draw_line({at, -half}, {at, half}, grid, 1.0f);
        draw_line({-half, at}, {half, at}, grid, 1.0f);
    }
    draw_rect(square, line, false, 2.0f);
}

}  // namespace game
