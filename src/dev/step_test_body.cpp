/*
 * Walks a body from cell to cell, driven by the physics step. At rest, each step polls the keypad
 * and a held key sets a target one tile away; until that target is reached the keys are ignored,
 * so a move can't be turned or cut short. `moving` switches between the two states, and
 * `last_direction` outlives the move so the idle animation keeps its facing.
 */
#include "src/dev/step_test_body.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/SpriteFrames.h"

namespace game {

namespace {

struct KeyStep {
    engine::Key key;
    engine::Vector2 direction;
};
// Diagonals first, so a diagonal beats any straight direction held with it.
constexpr KeyStep KEYPAD[] = {
    {engine::Key::KP_7, {-1, -1}}, {engine::Key::KP_9, {1, -1}}, {engine::Key::KP_1, {-1, 1}},
    {engine::Key::KP_3, {1, 1}},   {engine::Key::KP_8, {0, -1}}, {engine::Key::KP_2, {0, 1}},
    {engine::Key::KP_4, {-1, 0}},  {engine::Key::KP_6, {1, 0}},
};

}  // namespace

StepTestBody::StepTestBody(std::string name) : engine::CharacterBody2D(std::move(name)) { set_physics_process(true); }

void StepTestBody::_enter_tree() {
    engine::CharacterBody2D::_enter_tree();
    target_position = get_global_position();
}

// The table's order is the priority: with 7 and 8 both held, 7 is found first and the body goes up
// and left.
engine::Vector2 StepTestBody::held_direction() {
    const engine::Input& input = engine::Input::get();
    for (const KeyStep& step : KEYPAD)
        if (input.is_physical_key_pressed(step.key)) return step.direction;
    return {};
}

void StepTestBody::_physics_process(double delta) {
    if (moving) {
        const engine::Vector2 at = get_global_position();
        const engine::Vector2 to_go = target_position - at;
        const float distance = to_go.length();
        const float step = MOVE_SPEED * static_cast<float>(delta);
        // At 60 steps a second the body covers 40 / 60, about 0.67 pixels a step. Taking the
        // target itself once it is within one step prevents overshooting, and also keeps a
        // distance of zero out of the division.
        const engine::Vector2 next = distance <= step ? target_position : at + to_go * (step / distance);
        set_global_position(next);
        // The last pixel is skipped: a 32-pixel walk at that rate ends on step 47, with 0.67 left,
        // and lands exactly on the target so no remainder adds up over many moves.
        if ((target_position - next).length() < 1.0f) {
            set_global_position(target_position);
            moving = false;
            _play("idle_");
        }
        return;  // no keys are read during a step
    }
    const engine::Vector2 direction = held_direction();
    if (direction.x != 0.0f || direction.y != 0.0f) start_move(direction);
}

// The direction is not normalised: a diagonal target lies 32 pixels off on both axes, about 45 in
// all, and takes longer at the same speed. Sideways wins the facing, so (-1, -1) faces left.
void StepTestBody::start_move(engine::Vector2 direction) {
    moving = true;
    target_position = get_global_position() + direction * static_cast<float>(TILE_SIZE);
    if (direction.x > 0.0f) last_direction = "right";
    else if (direction.x < 0.0f) last_direction = "left";
    else if (direction.y < 0.0f) last_direction = "up";
    else if (direction.y > 0.0f) last_direction = "down";
    _play("walk_");
}

// A missing sprite, frame set or animation leaves the picture as it was; the movement does not
// depend on it.
void StepTestBody::_play(std::string_view prefix) {
    auto* sprite = dynamic_cast<engine::AnimatedSprite2D*>(find_child(SPRITE, false));
    const std::string name = std::string(prefix) + last_direction;
    if (sprite && sprite->get_sprite_frames() && sprite->get_sprite_frames()->has_animation(name)) sprite->play(name);
}

}  // namespace game
