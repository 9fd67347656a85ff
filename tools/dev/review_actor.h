#pragma once
// The player the review tools stand in the world: an entity in the review outfit, idle facing
// down and drawn on its cell as the game draws a character of that outfit, on the floor's draw
// band, processing off, shown only when the map draws its floor. The outfit's sheet may still
// be loading when the actor is made.

#include <string_view>

#include "engine/core/Vector2i.h"

namespace engine {
class AnimatedSprite2D;
class Node;
}  // namespace engine

namespace game {
class Entity;
class GameMap;
}  // namespace game

namespace tools {

class ReviewActor {
public:
    static constexpr std::string_view OUTFIT = "Knight_Male";
    static constexpr std::string_view ANIMATION = "idle_down";

    // Gives the outfit service a catalog of the one review outfit, adds the actor under
    // `world` and places it.
    static game::Entity* build(engine::Node& world, const game::GameMap& map, std::string_view name,
                               engine::Vector2i cell, int floor);
    static void place(game::Entity& actor, const game::GameMap& map, engine::Vector2i cell, int floor);
    // Hands the sprite its outfit once the sheet is in; true when it wears it (or there is no
    // sprite or outfit service to wait for).
    [[nodiscard]] static bool dress(engine::AnimatedSprite2D* sprite);
};

}  // namespace tools
