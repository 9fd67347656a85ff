#pragma once
// Base of every character drawn on the map (players, monsters, NPCs): the cell and
// floor it stands on and its one animated body picture. For now only what the map's
// object layer reads of a character; the full character (facing, outfit, steps,
// death and the rest) grows from here.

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

    explicit Entity(std::string name = "Entity") : engine::Node2D(std::move(name)) {}

    [[nodiscard]] engine::AnimatedSprite2D* anim() const {
        return dynamic_cast<engine::AnimatedSprite2D*>(find_child(ANIM_NODE, false));
    }
    // The centre of a cell, where a standing character's origin is.
    [[nodiscard]] static engine::Vector2 cell_centre(engine::Vector2i cell) {
        return {cell.x * TILE_SIZE + TILE_SIZE * 0.5f, cell.y * TILE_SIZE + TILE_SIZE * 0.5f};
    }

    int current_z = 0;               // the floor it stands on
    engine::Vector2i target_grid;    // the cell it walks to, or last arrived on
};

}  // namespace game
