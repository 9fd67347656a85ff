#pragma once
// A stand-alone test body for developer scenes: walks one 32-pixel cell at a time in
// eight directions on the numeric keypad (held physical keys, 7 9 1 3 8 2 4 6, the
// first held winning) and plays "walk_" and "idle_" animations by facing. It moves
// itself, with no movement rules, collision, server or map; positions are never
// snapped to the grid.

#include <string>
#include <string_view>

#include "engine/core/Vector2.h"
#include "engine/physics/CharacterBody2D.h"

namespace engine {
class AnimatedSprite2D;
}

namespace game {

class StepTestBody : public engine::CharacterBody2D {
public:
    static constexpr float MOVE_SPEED = 40.0f;
    static constexpr int TILE_SIZE = 32;
    static constexpr std::string_view SPRITE = "sprite";

    explicit StepTestBody(std::string name = "StepTestBody");

    void start_move(engine::Vector2 direction);
    // The direction of the first held key in keypad order; (0, 0) when none is held.
    [[nodiscard]] static engine::Vector2 held_direction();

    engine::Vector2 target_position;
    bool moving = false;
    std::string last_direction = "down";

    void _enter_tree() override;
    void _physics_process(double delta) override;

private:
    void _play(std::string_view prefix);
};

}  // namespace game
