#pragma once
// Base of every character drawn on the map (players, monsters, NPCs): the cell and
// floor it stands on and its one animated body picture, lifted by whatever lies in
// the pile of the cell it stands on. For now only what the map's object layer and
// the tile piles need of a character; the full character (facing, outfit, steps,
// death and the rest) grows from here.

#include <climits>
#include <string_view>

#include "engine/core/Vector2i.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Node2D.h"

namespace game {

class Entity : public engine::Node2D {
public:
    static constexpr int TILE_SIZE = 32;
    // The body picture is the child of this name.
    static constexpr std::string_view ANIM_NODE = "anim";
    // How fast the picture follows a change of the pile under it, pixels per second and axis.
    static constexpr float LIFT_SPEED = 160.0f;

    explicit Entity(std::string name = "Entity");

    [[nodiscard]] engine::AnimatedSprite2D* anim() const {
        return dynamic_cast<engine::AnimatedSprite2D*>(find_child(ANIM_NODE, false));
    }
    // The centre of a cell, where a standing character's origin is.
    [[nodiscard]] static engine::Vector2 cell_centre(engine::Vector2i cell) {
        return {cell.x * TILE_SIZE + TILE_SIZE * 0.5f, cell.y * TILE_SIZE + TILE_SIZE * 0.5f};
    }
    // The cell a point of the world lies in.
    [[nodiscard]] static engine::Vector2i cell_at(engine::Vector2 point);
    // The cell its position is in (during a step, the one it is drawn over).
    [[nodiscard]] engine::Vector2i position_cell() const { return cell_at(get_position()); }

    // Moves the picture toward the lift of the pile under it; at once after a floor
    // change. A subclass that has its own per-frame work calls Entity::_process too.
    void update_lift(double delta);
    void _process(double delta) override;

    int current_z = 0;               // the floor it stands on
    engine::Vector2i target_grid;    // the cell it walks to, or last arrived on

private:
    int _lift_floor = INT_MIN;  // the floor the picture's lift was last taken on
};

}  // namespace game
