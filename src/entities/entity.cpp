#include "src/entities/entity.h"

#include <cmath>

#include "src/systems/tile_stack.h"

namespace game {

namespace {

float toward(float from, float to, float step) {
    if (std::abs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

}  // namespace

Entity::Entity(std::string name) : engine::Node2D(std::move(name)) { set_process(true); }

engine::Vector2i Entity::cell_at(engine::Vector2 point) {
    return {static_cast<int>(std::floor(point.x / TILE_SIZE)), static_cast<int>(std::floor(point.y / TILE_SIZE))};
}

void Entity::update_lift(double delta) {
    engine::AnimatedSprite2D* picture = anim();
    const TileStack* piles = TileStack::get();
    if (!picture || !piles) return;
    const engine::Vector2i cell = position_cell();
    const engine::Vector2i lift = piles->total_at({cell.x, cell.y, current_z});
    // The lift is x pixels to the left and y up.
    const engine::Vector2 target{static_cast<float>(-lift.x), static_cast<float>(-lift.y)};
    if (current_z != _lift_floor) {
        // A new floor is another pile altogether: no slide from the old one.
        _lift_floor = current_z;
        picture->set_position(target);
        return;
    }
    const float step = LIFT_SPEED * static_cast<float>(delta);
    const engine::Vector2 at = picture->get_position();
    picture->set_position({toward(at.x, target.x, step), toward(at.y, target.y, step)});
}

void Entity::_process(double delta) { update_lift(delta); }

}  // namespace game
