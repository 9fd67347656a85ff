// What moves on every fixed-rate step: the character's steps from the held keys, the
// monsters' wandering inside their area, and the fading of trees the character stands behind.

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/SpriteFrames.h"
#include "src/dev/render_compare_scene.h"
#include "src/dev/render_compare_sort_lines.h"
#include "src/entities/entity.h"
#include "src/entities/movement_speed.h"

namespace game::render_compare {

using engine::Key;
using engine::Rect2;
using engine::Vector2;
using engine::Vector2i;
using R = RenderCompareRules;

namespace {

// Monsters shuffle a copy of this list to pick a direction.
constexpr std::array<std::string_view, 8> DIRECTIONS{"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
// Box centred on the drawn position; a tree's picture has to overlap it before the tree fades.
constexpr Vector2 BODY_SIZE{22.0f, 30.0f};

// t is not clamped. Both callers pass a progress below 1.0, because a finished step sets the exact
// end position instead.
Vector2 lerp(Vector2 a, Vector2 b, double t) { return a + (b - a) * static_cast<float>(t); }

bool held(const engine::Input& input, Key a, Key b) { return input.is_key_pressed(a) || input.is_key_pressed(b); }

}  // namespace

// An override replaces the keyboard altogether. Opposite keys cancel out: D with A gives x = 0.
// Down is +1 because y grows southwards on the plot.
Vector2i RenderCompare::_held_direction() const {
    if (held_override) return *held_override;
    const engine::Input& input = engine::Input::get();
    return {(held(input, Key::D, Key::RIGHT) ? 1 : 0) - (held(input, Key::A, Key::LEFT) ? 1 : 0),
            (held(input, Key::S, Key::DOWN) ? 1 : 0) - (held(input, Key::W, Key::UP) ? 1 : 0)};
}

bool RenderCompare::_shift_held() const {
    if (shift_override) return *shift_override;
    return engine::Input::get().is_key_pressed(Key::SHIFT);
}

// The character steps first, so monsters test their destinations against its new cell, and fading
// uses the position drawn on this tick. Without a character nothing moves, monsters included.
void RenderCompare::_physics_process(double delta) {
    if (!_entity) return;
    _step_character(delta, _held_direction(), _shift_held());
    _step_monsters(delta);
    _update_fading();
    if (_show_lines) _redraw_anchor_overlay();
    _update_hud();
}

// Advances a running step, then starts a new one if a direction is held, then picks the animation.
// The first two happen in one call, so with a key held one step follows another without an idle
// tick between them.
void RenderCompare::_step_character(double delta, Vector2i held_keys, bool shift) {
    const std::string direction =
        Entity::_input_to_direction({static_cast<float>(held_keys.x), static_cast<float>(held_keys.y)});
    const bool none_held = direction.empty();
    if (_player.stepping) {
        // Progress is a fraction of the step: with step_ms 200, a delta of 0.02 s adds 20 / 200 =
        // 0.1. The floor of 1 keeps a zero duration from dividing by zero.
        _player.progress += delta * 1000.0 / std::max(1, _player.step_ms);
        if (_player.progress >= 1.0) {
            _player.progress = 0.0;
            // Cleared before the position is applied, so the vote made there already sorts the
            // character by its arrival cell alone.
            _player.stepping = false;
            if (none_held) _player.was_idle = true;
            _apply_player_position(_player.step_to);
        } else {
            _apply_player_position(lerp(_player.step_from, _player.step_to, _player.progress));
        }
    }
    // _begin_step may refuse because the cell is taken; stepping then stays false and the idle
    // branch below applies.
    if (!_player.stepping && !none_held) _begin_step(direction, shift);
    engine::AnimatedSprite2D* sprite = _entity->anim();
    if (!sprite || !sprite->get_sprite_frames()) return;
    if (_player.stepping) {
        _entity->_set_walk_frame("walk_" + _entity->facing(), _player.progress, _player.lead_in, none_held);
    } else {
        const std::string idle = "idle_" + _entity->facing();
        // A look without this idle animation keeps the picture it has. One already running is left
        // alone.
        if (sprite->get_sprite_frames()->has_animation(idle) && (sprite->get_animation() != idle || !sprite->is_playing()))
            sprite->play(idle);
    }
}

// Starts a step of one cell and returns false if the destination is blocked. The logical cell
// changes at once, while the drawn position follows over step_ms.
bool RenderCompare::_begin_step(const std::string& direction, bool shift) {
    const Vector2i step = Entity::_direction_to_vector(direction);
    const std::string facing = Entity::_vec_to_facing(step);
    const bool turned = facing != _entity->facing();
    // Set before the blocked check, so walking against a wall still turns the character towards
    // it.
    _entity->set_facing(facing);
    const Vector2i destination = _player.grid + step;
    if (_collide && _is_blocked(destination)) return false;
    // Both ends of the step are kept: grid is already the destination, which monsters avoid, and
    // start_cell lets _character_cell and _span take the cell being left into account.
    _player.start_cell = _player.grid;
    _player.grid = destination;
    _player.step_from = _player.drawn;
    _player.step_to = _entity->_grid_to_world(destination);
    double points = MovementSpeed::speed_points_for_level(R::PLAYER_LEVEL);
    if (shift) points = MovementSpeed::apply_terrain(points, 0, R::RUN_HASTE_PERCENT);
    // The second argument marks a diagonal: a step of (1, 1) counts as one, a step of (1, 0) does
    // not.
    _player.step_ms = MovementSpeed::step_duration_ms_for_points(points, step.x != 0 && step.y != 0);
    _player.progress = 0.0;
    _player.stepping = true;
    // True only for a step that begins from rest and also changes the facing. was_idle is cleared
    // right after, so the following steps of an unbroken walk get no lead-in.
    _player.lead_in = _player.was_idle && turned;
    _player.was_idle = false;
    return true;
}

// Seconds, between 0.4 and 2.5. The draw comes from the same generator that shuffles the
// directions, so an extra call anywhere shifts the later random choices.
double RenderCompare::_random_wait() {
    return std::uniform_real_distribution<double>(R::MOB_PAUSE_MIN, R::MOB_PAUSE_MAX)(_random);
}

// Takes the first frame of the current animation as the size, or 32 × 32 if there is none.
// Position plus offset is the picture's centre: (464, 336) with offset (0, -16) and a 64 × 64
// frame gives a rectangle starting at (432, 288). Call it after the sprite has moved.
void RenderCompare::_measure_monster(Monster& monster) {
    const auto& frames = monster.sprite->get_sprite_frames();
    const std::string& animation = monster.sprite->get_animation();
    Vector2 size{32.0f, 32.0f};
    if (frames && frames->get_frame_count(animation) > 0)
        if (auto texture = frames->get_frame_texture(animation, 0)) size = texture->get_size();
    const Vector2 centre = monster.sprite->get_position() + monster.sprite->get_offset();
    monster.rect = {centre - size * 0.5f, size};
}

// Tries the eight directions in random order and takes the first cell that is inside the area, not
// blocked and not the character's. If none fits, the monster waits for another random pause.
bool RenderCompare::_start_monster_step(Monster& monster) {
    std::array<std::string_view, 8> order = DIRECTIONS;
    std::shuffle(order.begin(), order.end(), _random);
    for (std::string_view name : order) {
        const Vector2i step = Entity::_direction_to_vector(name);
        const Vector2i destination = monster.cell + step;
        // The character's cell needs its own test, as _begin_step does not enter it among the
        // blocked cells.
        if (!R::in_mob_area(destination) || _is_blocked(destination) || destination == _player.grid) continue;
        monster.facing = Entity::_vec_to_facing(step);
        // The new cell is taken when the step begins, not when it ends, so no other monster can
        // choose it meanwhile. The old cell is free from the same moment.
        _unblock(monster.cell);
        _block(destination);
        monster.cell = destination;
        monster.from = monster.sprite->get_position();
        monster.to = Entity::cell_centre(destination);
        monster.step_ms = MovementSpeed::compute_step_duration_ms(R::PLAYER_LEVEL, step.x != 0 && step.y != 0);
        monster.progress = 0.0;
        monster.stepping = true;
        return true;
    }
    monster.wait = _random_wait();
    return false;
}

void RenderCompare::_step_monsters(double delta) {
    bool reorder = false;
    for (Monster& monster : _monsters) {
        bool moved = false;
        if (monster.stepping) {
            monster.progress += delta * 1000.0 / std::max(1, monster.step_ms);
            if (monster.progress >= 1.0) {
                monster.stepping = false;
                monster.progress = 0.0;
                // A fresh pause is drawn at each arrival, so a monster rests between two steps.
                monster.wait = _random_wait();
                monster.sprite->set_position(monster.to);
            } else {
                monster.sprite->set_position(lerp(monster.from, monster.to, monster.progress));
            }
            moved = true;
        } else {
            monster.wait -= delta;
            if (monster.wait <= 0.0) _start_monster_step(monster);
        }
        // Chosen after the state change above, so a step begun on this tick shows its walk at
        // once.
        const std::string wanted = (monster.stepping ? "walk_" : "idle_") + monster.facing;
        const auto& frames = monster.sprite->get_sprite_frames();
        if (monster.sprite->get_animation() != wanted && frames && frames->has_animation(wanted))
            monster.sprite->play(wanted);
        if (!moved) continue;
        _measure_monster(monster);
        const Vector2 at = monster.sprite->get_position();
        // The cell under the drawn position, unlike monster.cell, which is already the
        // destination. Going from x = 464 to 496, it changes from 14 to 15 at 480, halfway
        // through. floor keeps negative coordinates in the right cell, where a plain cast would
        // round towards zero.
        const Vector2i key_cell{static_cast<int>(std::floor(at.x / R::TILE)), static_cast<int>(std::floor(at.y / R::TILE))};
        if (key_cell != monster.key_cell) {
            monster.key_cell = key_cell;
            monster.key = R::order_key(key_cell);
            // The copy in the node's metadata is the one _sort_props reads, so both have to change
            // together.
            monster.sprite->set_meta("key", monster.key);
            reorder = true;
        }
    }
    // One sort serves all monsters that changed cell on this tick. The vote has to be forgotten,
    // because the character's own cells may be unchanged and _resolve_occlusion would then return
    // early.
    if (reorder && _resolve) {
        _needs_sort = false;
        _sort_props();
        _forget_vote();
        _resolve_occlusion();
    }
}

// An object fades when its kind allows it, its picture overlaps the character's body and the
// character is not the one in front. Otherwise it eases back to full opacity.
void RenderCompare::_update_fading() {
    const Rect2 body{_player.drawn - BODY_SIZE * 0.5f, BODY_SIZE};
    const Vector2i sort = _character_cell();
    for (PlacedObject& object : _objects) {
        if (!object.rect.has_area()) continue;
        const ObjectProps props = props_of(object);
        const std::array<Vector2i, 1> cells{object.key_cell};
        const bool fades = _fade && props.fade && object.rect.intersects(body) &&
                           !SpriteObjectOrder::actor_covers(sort, cells, props.stance);
        engine::Color modulate = object.sprite->get_modulate();
        const double target = fades ? R::FADE_ALPHA : 1.0;
        // Closes a quarter of the remaining gap on each tick: fading from 1.0 towards 0.45 gives
        // 0.8625, then about 0.759.
        modulate.a = static_cast<float>(modulate.a + (target - modulate.a) * 0.25);
        object.sprite->set_modulate(modulate);
    }
}

}  // namespace game::render_compare
