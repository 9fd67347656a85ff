/*
 * Turns an entity's facing, flags, steps and actions into the animation its body picture shows.
 * The facing and an optional diagonal give the pose, which actions and standing poses append to
 * their kind to name an animation, and a name the sprite lacks is skipped. An action stays
 * recorded by name and kind until _action_playing finds it finished or replaced. A change of the
 * dead or playing-dead flag cancels the mobility presentation first and ends in a hook for
 * subclasses. A skill move pairs an action with a tween that carries the picture along a mobility
 * presentation.
 */
#include "src/entities/entity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/core/Tween.h"
#include "engine/physics/CollisionShape2D.h"
#include "engine/physics/RectangleShape2D.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureProgressBar.h"
#include "engine/ui/TextureRect.h"
#include "src/core/child_place.h"
#include "src/entities/entity_ui_record.h"
#include "src/map/tile_stack.h"

namespace game {

namespace {

struct DirectionStep {
    std::string_view name;
    engine::Vector2i step;
};
constexpr std::array<DirectionStep, 8> DIRECTIONS{{{"N", {0, -1}},
                                                   {"NE", {1, -1}},
                                                   {"E", {1, 0}},
                                                   {"SE", {1, 1}},
                                                   {"S", {0, 1}},
                                                   {"SW", {-1, 1}},
                                                   {"W", {-1, 0}},
                                                   {"NW", {-1, -1}}}};

// The angle from east toward south, in steps of 45 degrees, halves away from zero: -4..4.
int octant(engine::Vector2 v) {
    const double degrees = std::atan2(static_cast<double>(v.y), static_cast<double>(v.x)) * 180.0 / std::numbers::pi;
    // West comes out as 4 or as -4, depending on the sign of y, so callers must fold the two
    // together.
    return static_cast<int>(std::round(degrees / 45.0));
}

bool has_frames(const engine::AnimatedSprite2D* sprite) { return sprite && sprite->get_sprite_frames(); }

}  // namespace

Entity::Entity(std::string name) : engine::CharacterBody2D(std::move(name)) { set_process(true); }

// Slow path of anim(): looks among direct children only and stores the result, so a missing
// picture also clears the held one.
engine::AnimatedSprite2D* Entity::_find_anim() const {
    auto* found = dynamic_cast<engine::AnimatedSprite2D*>(find_child(ANIM_NODE, false));
    _anim.hold(found);
    return found;
}

void Entity::add_pick_shape() {
    add_new<engine::CollisionShape2D>("PickShape",
                                      std::make_shared<engine::RectangleShape2D>(engine::Vector2{PICK_SIZE, PICK_SIZE}));
}

void Entity::place_after(engine::Node& child, std::initializer_list<std::string_view> names) {
    place_after_last(*this, child, [&names](const engine::Node& sibling) {
        return std::find(names.begin(), names.end(), sibling.get_name()) != names.end();
    });
}

// --- conversions ---

engine::Vector2i Entity::_direction_to_vector(std::string_view name) {
    for (const DirectionStep& d : DIRECTIONS)
        if (d.name == name) return d.step;
    return {0, 0};
}

// Matches unit steps only: {1, -1} gives "NE", while {2, 0} and {0, 0} give an empty string.
std::string Entity::_vector_to_direction(engine::Vector2i step) {
    for (const DirectionStep& d : DIRECTIONS)
        if (d.step == step) return std::string(d.name);
    return {};
}

std::string Entity::_input_to_direction(engine::Vector2 input) {
    if (std::hypot(input.x, input.y) < 0.3f) return {};
    // Indexed by octant plus 4, with "W" at both ends for -4 and 4. Input {0, -1} is octant -2, so
    // index 2 gives "N".
    static constexpr std::array<std::string_view, 9> BY_OCTANT{"W", "NW", "N", "NE", "E", "SE", "S", "SW", "W"};
    return std::string(BY_OCTANT[static_cast<std::size_t>(octant(input) + 4)]);
}

// Ties go to the horizontal: {1, 1} gives "right". A zero vector gives "left", so callers test for
// zero first if that matters.
std::string Entity::_vec_to_facing(engine::Vector2i v) {
    if (std::abs(v.x) >= std::abs(v.y)) return v.x > 0 ? "right" : "left";
    return v.y > 0 ? "down" : "up";
}

std::string Entity::_vec_to_diagonal(engine::Vector2i v) {
    // Widened before abs and the products below, which would overflow int for large offsets.
    const long long ax = std::abs(static_cast<long long>(v.x));
    const long long ay = std::abs(static_cast<long long>(v.y));
    // A side more than 2.414 times the other counts as straight. {12, 5} compares 12000 with 12070
    // and stays diagonal, while {5, 2} compares 5000 with 4828 and returns empty.
    if (ax == 0 || ay == 0 || ax * 1000 > ay * 2414 || ay * 1000 > ax * 2414) return {};
    return std::string(v.y > 0 ? "down" : "up") + (v.x > 0 ? "_right" : "_left");
}

int Entity::push_direction(engine::Vector2 drag) {
    if (std::hypot(drag.x, drag.y) < PUSH_DRAG_MIN_PX) return -1;
    // Wraps negative octants into 0..7, as % keeps the sign in C++. A drag straight up is octant
    // -2 and becomes 6; both forms of west become 4.
    return ((octant(drag) % 8) + 8) % 8;
}

engine::Vector2i Entity::push_line_end(int code) {
    const double radians = code * 45.0 * std::numbers::pi / 180.0;
    // Rounding before scaling makes diagonals reach a full cell on both axes: code 1 has cosine
    // and sine of about 0.707, giving {32, 32} and not {23, 23}.
    return {static_cast<int>(std::round(std::cos(radians))) * TILE_SIZE,
            static_cast<int>(std::round(std::sin(radians))) * TILE_SIZE};
}

engine::Vector2i Entity::cell_at(engine::Vector2 point) {
    return {static_cast<int>(std::floor(point.x / TILE_SIZE)), static_cast<int>(std::floor(point.y / TILE_SIZE))};
}

// --- facing ---

void Entity::set_facing(std::string facing) {
    _facing = std::move(facing);
    _diagonal.clear();
}

// set_facing has to come first because it clears the diagonal. Step {1, -1} leaves facing "right"
// with diagonal "up_right".
void Entity::_face_step(engine::Vector2i step) {
    set_facing(_vec_to_facing(step));
    if (step.x != 0 && step.y != 0) _diagonal = std::string(step.y > 0 ? "down" : "up") + (step.x > 0 ? "_right" : "_left");
}

// The diagonal counts only if the sheet has an idle animation for it; otherwise the plain facing
// is used, so sheets with four directions still work.
std::string Entity::sprite_facing() const {
    if (_diagonal.empty()) return _facing;
    const engine::AnimatedSprite2D* sprite = anim();
    if (has_frames(sprite) && sprite->get_sprite_frames()->has_animation("idle_" + _diagonal)) return _diagonal;
    return _facing;
}

void Entity::refresh_idle_facing_frame() {
    engine::AnimatedSprite2D* sprite = anim();
    const std::string name = "idle_" + sprite_facing();
    if (has_frames(sprite) && sprite->get_sprite_frames()->has_animation(name)) sprite->play(name);
}

// --- flags ---

void Entity::set_dead(bool dead) {
    _is_dead = dead;
    cancel_mobility_presentation();
    _sync_asleep();
    if (dead) {
        _lie_down();
    } else if (engine::AnimatedSprite2D* sprite = anim()) {
        _hide_death_body();
        sprite->set_visible(true);
        sprite->set_modulate({1.0f, 1.0f, 1.0f, 1.0f});
        if (has_frames(sprite) && sprite->get_sprite_frames()->has_animation("idle_down")) sprite->play("idle_down");
    }
    _show_rings_by_state();
    _on_dead_changed();
}

void Entity::set_playing_dead(bool playing_dead) {
    if (playing_dead == _is_playing_dead) return;
    _is_playing_dead = playing_dead;
    cancel_mobility_presentation();
    _sync_asleep();
    // Real death takes precedence: the body picture is left as it is, while the flag, rings and
    // hook still follow the change.
    if (!_is_dead) {
        if (playing_dead) {
            _lie_down();
        } else if (engine::AnimatedSprite2D* sprite = anim()) {
            _hide_death_body();
            sprite->set_visible(true);
            sprite->set_modulate({1.0f, 1.0f, 1.0f, 1.0f});
            const std::string idle = "idle_" + sprite_facing();
            if (has_frames(sprite) && sprite->get_sprite_frames()->has_animation(idle)) sprite->play(idle);
        }
    }
    _show_rings_by_state();
    _on_playing_dead_changed();
}

// --- stepping and actions ---

void Entity::_set_walk_frame(const std::string& walk_anim, double progress, bool lead_in, bool lead_out) {
    engine::AnimatedSprite2D* sprite = anim();
    if (!has_frames(sprite)) return;
    _show_walk_frame(*sprite, walk_anim, progress, lead_in, lead_out);
}

void Entity::_show_walk_frame(engine::AnimatedSprite2D& picture, const std::string& walk_anim, double progress,
                              bool lead_in, bool lead_out) {
    engine::AnimatedSprite2D* sprite = &picture;
    is_sitting = false;
    const auto& frames = sprite->get_sprite_frames();
    std::string gait;
    // Swaps the gait into the name: step_kind "run" turns "walk_down" into "run_down". If the
    // sheet lacks that animation, the walk is used.
    if (step_kind != "walk" && walk_anim.starts_with("walk_")) {
        gait = step_kind + walk_anim.substr(4);
        if (!frames->has_animation(gait)) gait.clear();
    }
    const std::string& name = gait.empty() ? walk_anim : gait;
    // The walk shown already answers from the sprite; another is looked up once.
    const bool shown = sprite->get_animation() == name;
    const int count = shown ? sprite->get_frame_count() : frames->get_frame_count(name);
    if (count <= 0) return;
    if (!shown) sprite->set_animation(name);
    // The step's progress picks the frame, so the sprite's own playback must not advance it as
    // well.
    if (sprite->is_playing()) sprite->pause();
    // A single frame has no strides; without lead slots the clamp below would get an upper bound
    // of -1.
    if (count == 1) {
        sprite->set_frame(0);
        return;
    }
    // Frame 0 is the standing frame and the rest are strides; each lead adds a slot showing frame
    // 0. With 5 frames and both leads there are 6 slots: progress 0.5 falls in slot 3, stride 2,
    // frame 3, and progress 1.0 is clamped to slot 5, frame 0.
    const int strides = count - 1;
    const int slots = strides + (lead_in ? 1 : 0) + (lead_out ? 1 : 0);
    const int slot = std::clamp(static_cast<int>(progress * slots), 0, slots - 1);
    const int stride = slot - (lead_in ? 1 : 0);
    sprite->set_frame(stride < 0 || stride >= strides ? 0 : 1 + stride);
}

// Does nothing while dead or playing dead, or when the animation is missing; the facing turns only
// once the animation is known to exist. Toward {1, -1}, kind "attack" tries "attack_up_right",
// then "attack_right". A zero toward keeps the current pose.
void Entity::play_action(const std::string& kind, engine::Vector2i toward, bool loops) {
    engine::AnimatedSprite2D* sprite = anim();
    if (_is_dead || _is_playing_dead || !has_frames(sprite)) return;
    // A hurt pose never interrupts a running action or a walk. _action_playing also clears an
    // action that has ended, so a stale record does not block it.
    if (kind == "hurt" && (_action_playing() || _walking())) return;
    const auto& frames = sprite->get_sprite_frames();
    std::string pose = sprite_facing();
    bool diagonal_chosen = false;
    const bool turned = toward != engine::Vector2i{0, 0};
    if (turned) {
        const std::string diagonal = _vec_to_diagonal(toward);
        if (!diagonal.empty() && frames->has_animation(kind + "_" + diagonal)) {
            pose = diagonal;
            diagonal_chosen = true;
        } else {
            pose = _vec_to_facing(toward);
        }
    }
    const std::string name = kind + "_" + pose;
    if (!frames->has_animation(name)) return;
    if (turned) {
        set_facing(_vec_to_facing(toward));
        if (diagonal_chosen) _diagonal = pose;
    }
    _action_animation = name;
    _action_kind = kind;
    _action_loops = loops;
    sprite->set_speed_scale(1.0);
    sprite->play(name);
    // Rewinds explicitly so that repeating the same action starts again from its first frame.
    sprite->set_frame_and_progress(0, 0.0);
}

bool Entity::play_skill_move(const std::string& kind, engine::Vector2 from_world, engine::Vector2i toward) {
    play_action(kind, toward);
    // play_action returns nothing, so the recorded kind is what tells whether the action was taken
    // up.
    if (_action_kind != kind) return false;
    const int token = begin_mobility_presentation(from_world);
    if (token == 0) return true;  // the action plays in place
    engine::AnimatedSprite2D* sprite = anim();
    sprite->set_visible(true);  // the body picture itself travels
    const auto& frames = sprite->get_sprite_frames();
    // Travel lasts as long as one pass of the animation: 8 frames at speed 10 take 0.8 s. The
    // floor of 1.0 prevents division by zero.
    const double length = frames->get_frame_count(_action_animation) / std::max(frames->get_animation_speed(_action_animation), 1.0);
    const float height = kind == "jump" ? JUMP_LIFT : 0.0f;
    // Two tweens would both write the picture's position and lift, so the earlier one stops first.
    if (_skill_move_tween) _skill_move_tween->kill();
    if (!get_tree() || length <= 0.0) {
        end_mobility_presentation(token);
        return true;
    }
    engine::ObjectRef<Entity> self = this;
    _skill_move_tween = engine::Tween::create(this);
    _skill_move_tween->tween_method<double>(
        [self, token, from_world, height](double t) {
            Entity* e = self.get();
            if (!e) return;
            // The destination is read anew on each tick, so the picture still lands on the entity
            // if its position changes during the move.
            const engine::Vector2 to = e->get_global_position();
            if (!e->update_mobility_presentation(token, from_world + (to - from_world) * static_cast<float>(t))) return;
            if (engine::AnimatedSprite2D* picture = e->anim()) picture->set_position(e->_mobility_presentation_offset);
            // A parabola that is zero at both ends and peaks halfway: with height 14 the lift is
            // 10.5 px at t 0.25 and 14 px at t 0.5. Negative y is up.
            e->_skill_lift = {0.0f, -height * 4.0f * static_cast<float>(t * (1.0 - t))};
            e->_compose_sprite_offset();
        },
        0.0, 1.0, length);
    _skill_move_tween->tween_callback([self, token] {
        if (Entity* e = self.get()) e->end_mobility_presentation(token);
    });
    return true;
}

void Entity::stop_action(const std::string& kind) {
    if (!_action_kind.empty() && _action_kind == kind) _cancel_action();
}

// More than a query: it restarts a looping action that ran out, and forgets one that finished or
// whose animation was replaced on the sprite, for example by a walk frame.
bool Entity::_action_playing() {
    if (_action_kind.empty()) return false;
    engine::AnimatedSprite2D* sprite = anim();
    if (sprite && sprite->get_animation() == _action_animation) {
        if (sprite->is_playing()) return true;
        if (_action_loops) {
            sprite->play(_action_animation);
            sprite->set_frame_and_progress(0, 0.0);
            return true;
        }
    }
    _cancel_action();
    return false;
}

// Clears only the record; the sprite keeps its current animation until something else sets one.
void Entity::_cancel_action() {
    _action_animation.clear();
    _action_kind.clear();
    _action_loops = false;
}

void Entity::_play_standing() {
    engine::AnimatedSprite2D* sprite = anim();
    if (!has_frames(sprite)) return;
    sprite->set_speed_scale(1.0);
    const auto& frames = sprite->get_sprite_frames();
    const std::string pose = sprite_facing();
    // Without a sit animation for this pose, a sitting character falls through to idle. A sit
    // animation that has ended is left on its frame, whereas a stopped idle is started again.
    if (is_sitting && frames->has_animation("sit_" + pose)) {
        if (sprite->get_animation() != "sit_" + pose) sprite->play("sit_" + pose);
        return;
    }
    const std::string idle = "idle_" + pose;
    if (!frames->has_animation(idle)) return;
    if (sprite->get_animation() != idle || !sprite->is_playing()) sprite->play(idle);
}

// Without a live overhead record the text is dropped; player_name is not touched here.
void Entity::set_player_name(const std::string& text) {
    const std::shared_ptr<EntityUIRecord> ui = ui_ref.lock();
    if (!ui) return;
    ui->base_name = text;
    if (engine::Label* name = ui->name.get()) name->set_text(text);
}

OverheadUIView Entity::overhead_ui() const {
    const std::shared_ptr<EntityUIRecord> ui = ui_ref.lock();
    if (!ui) return {};
    OverheadUIView view;
    view.instance = ui->instance.get();
    view.bars = {ui->badge.get(), ui->hp.get(), ui->hp_ghost.get(), ui->shield.get(), ui->mana.get(), ui->action_bar.get()};
    view.name = ui->name.get();
    view.party_name = ui->party_name.get();
    return view;
}

void Entity::_process(double delta) { _update_elevation(delta); }

}  // namespace game
