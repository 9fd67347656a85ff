#pragma once
// Base of every character drawn on the map (the own character, other players,
// monsters, NPCs): a pickable body of the world standing on the centre of its
// cell, with its floor, facing and optional diagonal pose, the dead, playing-dead
// and sitting flags, its body picture "anim" (lifted by the pile it stands on),
// the conversions between direction names, cell steps, drags and facings, the
// walk frames of a step and short action animations. It never moves itself: the
// subclasses time their steps and call the stepping and animation operations.
//
// The operations that only some kinds of character have are virtual here with
// empty defaults, so the managers call them on any entity.

#include <climits>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"
#include "engine/physics/CharacterBody2D.h"
#include "engine/render/AnimatedSprite2D.h"

namespace game {

struct EntityUIRecord;

class Entity : public engine::CharacterBody2D {
public:
    using Value = engine::Value;

    static constexpr int TILE_SIZE = 32;
    // The shortest drag that counts as a push gesture, in pixels.
    static constexpr float PUSH_DRAG_MIN_PX = 12.0f;
    // The body picture is the child of this name.
    static constexpr std::string_view ANIM_NODE = "anim";
    // How fast the picture follows a change of the pile under it, pixels per second and axis.
    static constexpr float LIFT_SPEED = 160.0f;
    // The side of the square the pointer picks a character by.
    static constexpr float PICK_SIZE = 32.0f;

    explicit Entity(std::string name = "Entity");

    [[nodiscard]] engine::AnimatedSprite2D* anim() const {
        return dynamic_cast<engine::AnimatedSprite2D*>(find_child(ANIM_NODE, false));
    }
    // Gives the body its 32 px pick square (the subclasses' scenes do).
    void add_pick_shape();

    // --- conversions ---
    [[nodiscard]] static engine::Vector2i _direction_to_vector(std::string_view name);
    [[nodiscard]] static std::string _vector_to_direction(engine::Vector2i step);
    [[nodiscard]] static std::string _input_to_direction(engine::Vector2 input);
    [[nodiscard]] static std::string _vec_to_facing(engine::Vector2i v);
    [[nodiscard]] static std::string _vec_to_diagonal(engine::Vector2i v);
    // The push code 0..7 clockwise from east of a drag; -1 when shorter than PUSH_DRAG_MIN_PX.
    [[nodiscard]] static int push_direction(engine::Vector2 drag);
    [[nodiscard]] static engine::Vector2i push_line_end(int code);
    // The centre of a cell, where a standing character's origin is.
    [[nodiscard]] static engine::Vector2 cell_centre(engine::Vector2i cell) {
        return {cell.x * TILE_SIZE + TILE_SIZE * 0.5f, cell.y * TILE_SIZE + TILE_SIZE * 0.5f};
    }
    [[nodiscard]] engine::Vector2 _grid_to_world(engine::Vector2i cell) const { return cell_centre(cell); }
    // The cell a point of the world lies in (floored: negative points fall into negative cells).
    [[nodiscard]] static engine::Vector2i cell_at(engine::Vector2 point);
    [[nodiscard]] engine::Vector2i get_current_grid() const { return cell_at(get_position()); }
    [[nodiscard]] engine::Vector2i position_cell() const { return get_current_grid(); }
    [[nodiscard]] engine::Vector2i get_latest_server_grid() const { return latest_server_grid; }

    // --- facing ---
    // Every assignment clears the diagonal pose.
    void set_facing(std::string facing);
    [[nodiscard]] const std::string& facing() const { return _facing; }
    [[nodiscard]] const std::string& diagonal() const { return _diagonal; }
    void _face_step(engine::Vector2i step);
    [[nodiscard]] std::string sprite_facing() const;
    void refresh_idle_facing_frame();

    // --- flags ---
    // Every assignment runs the death presentation, also with the same value.
    void set_dead(bool dead);
    [[nodiscard]] bool is_dead() const { return _is_dead; }
    // The same value again does nothing.
    void set_playing_dead(bool playing_dead);
    [[nodiscard]] bool is_playing_dead() const { return _is_playing_dead; }

    // --- stepping and actions ---
    void _set_walk_frame(const std::string& walk_anim, double progress, bool lead_in, bool lead_out);
    void play_action(const std::string& kind, engine::Vector2i toward = {}, bool loops = false);
    bool play_skill_move(const std::string& kind, engine::Vector2 from_world, engine::Vector2i toward = {});
    void stop_action(const std::string& kind);
    [[nodiscard]] bool _action_playing();
    void _cancel_action();
    void _play_standing();
    [[nodiscard]] const std::string& action_kind() const { return _action_kind; }

    // The overhead display's record, held weakly: the world overlay owns it.
    void setup_ui_reference(const std::shared_ptr<EntityUIRecord>& record) { ui_ref = record; }
    // Where the overhead display and floating texts anchor (subclasses add a presentation lift).
    [[nodiscard]] virtual engine::Vector2 overlay_world_position() const { return get_global_position(); }
    void set_player_name(const std::string& text);
    // The light it carries: radius in tiles, colour text, energy, flicker (radius 0: none).
    void set_light(double radius, const std::string& color, double energy, bool flicker);

    // --- what only some kinds of character do (empty here) ---
    virtual void setup_player(const Value& /*data*/) {}
    virtual void setup_monster(const Value& /*data*/) {}
    virtual void setup_npc(const Value& /*data*/) {}
    virtual void update_monster(const Value& /*data*/) {}
    virtual void update_npc(const Value& /*data*/) {}
    virtual void move_remote(engine::Vector2 /*world_pos*/, int /*duration_ms*/) {}
    virtual void reset_position(engine::Vector2 /*world_pos*/) {}
    virtual void apply_facing(const std::string& /*facing*/) {}
    virtual void settle_authoritative_death_position() {}
    virtual void prepare_authoritative_mobility(engine::Vector2i /*cell*/) {}
    [[nodiscard]] virtual bool is_regular_locomotion_active() const { return false; }
    virtual void update_light_energy(double /*multiplier*/) {}
    virtual void set_selected(bool /*selected*/) {}
    virtual void set_targeted(bool /*active*/) {}
    virtual void apply_outfit_from_data(const Value& /*outfit*/) {}
    virtual void _update_sprite_animation() {}
    [[nodiscard]] virtual bool _walking() const { return false; }
    virtual void _on_playing_dead_changed() {}
    virtual void _on_dead_changed() {}
    virtual void _show_death_body() {}

    // Moves the picture toward the lift of the pile under it; at once after a floor
    // change. A subclass with its own per-frame work calls Entity::_process too.
    void update_lift(double delta);
    void _process(double delta) override;

    // Settled on a cell (emitted by the subclasses).
    engine::Signal<engine::Vector2i, int> position_changed;
    engine::Signal<int> mobility_presentation_cancelled;

    int current_z = 0;                      // the floor it stands on
    engine::Vector2i target_grid;           // the cell it walks to, or last arrived on
    engine::Vector2i latest_server_grid;    // the newest cell the server reported
    Value player_data = Value::object();    // a player's record; its "id" is the player id
    std::string player_name;                // a player's shown name
    // What its name plate reads (the name, with a death mark while dead); the overhead display shows it.
    std::string plate_name;
    std::weak_ptr<EntityUIRecord> ui_ref;   // its overhead display's record
    std::string step_kind = "walk";         // "walk", "run" or "slowwalk"
    std::string outfit_id;
    Value outfit_colors = Value::object();
    bool is_sitting = false;
    Value light = Value::object();          // {radius, color, energy, flicker} as last set

private:
    std::string _facing = "down";
    std::string _diagonal;
    bool _is_dead = false;
    bool _is_playing_dead = false;
    std::string _action_animation;
    std::string _action_kind;
    bool _action_loops = false;
    int _lift_floor = INT_MIN;  // the floor the picture's lift was last taken on
};

}  // namespace game
