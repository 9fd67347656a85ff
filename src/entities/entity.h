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

#include <array>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"
#include "engine/physics/CharacterBody2D.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Sprite2D.h"
#include "src/effects/effect_target.h"
#include "src/effects/shadow_body.h"
#include "src/effects/entity_sprite_snapshot.h"
#include "src/effects/lasting_effect_actor.h"
#include "src/effects/mobility_presentation_actor.h"
#include "src/map/sprite_object_actor.h"
#include "src/map/light_carrier.h"

namespace engine {
class Tween;
}

namespace game {

struct EntityUIRecord;
class TileLight;
class TileStack;

class Entity : public engine::CharacterBody2D,
               public SpriteObjectActor,
               public EffectTarget,
               public LightCarrier,
               public ShadowBody,
               public LastingEffectActor,
               public MobilityPresentationActor {
public:
    using Value = engine::Value;

    static constexpr int TILE_SIZE = 32;
    // The shortest drag that counts as a push gesture, in pixels.
    static constexpr float PUSH_DRAG_MIN_PX = 12.0f;
    // The body picture is the child of this name.
    static constexpr std::string_view ANIM_NODE = "anim";
    static_assert(ANIM_NODE == EntitySpriteSnapshot::BODY_SPRITE_NODE, "effects find the body picture by this name");
    // How fast the picture follows a change of the pile under it, pixels per second and axis.
    static constexpr float ELEVATION_SPEED = 160.0f;
    // Selection rings: where they sit from the origin, and their radii in px.
    // (Characters stand on their cell's centre here, so the rings sit centred 8 px below it.)
    static constexpr engine::Vector2 SELECTION_RING_OFFSET{0.0f, 8.0f};
    static constexpr float ATTACK_SELECTION_RADIUS = 14.0f;
    static constexpr float SUPPORT_SELECTION_RADIUS = 17.0f;
    static constexpr float FOLLOW_SELECTION_RADIUS = 20.0f;
    static constexpr float MONSTER_ATTACK_SELECTION_RADIUS = 18.0f;
    static constexpr engine::Color ATTACK_RING_COLOR{1.0f, 0.16f, 0.22f, 1.0f};
    static constexpr engine::Color SUPPORT_RING_COLOR{0.16f, 0.6f, 1.0f, 1.0f};
    static constexpr engine::Color FOLLOW_RING_COLOR{0.2f, 0.94f, 0.42f, 1.0f};
    static constexpr std::string_view RING_TEXTURE = "assets/images/effects/selection_ring_soft.png";
    static constexpr std::string_view RING_SHADER = "shaders/selection_ring.glsl";
    static constexpr std::string_view DEATH_BODY_TEXTURE = "assets/images/entities/dethbody.png";
    // The height of the hop of a "jump" skill move, px.
    static constexpr float JUMP_LIFT = 14.0f;
    // The carried light: growth time, and the bounds a server's light is kept within.
    static constexpr double LIGHT_GROWTH_S = 0.3;
    static constexpr double MAX_LIGHT_RADIUS = 32.0;
    static constexpr double MAX_LIGHT_ENERGY = 16.0;
    static constexpr engine::Color DEFAULT_LIGHT_COLOR{1.0f, 0.93f, 0.72f, 1.0f};
    static constexpr int NO_FLOOR = -1073741824;
    // The side of the square the pointer picks a character by.
    static constexpr float PICK_SIZE = 32.0f;

    explicit Entity(std::string name = "Entity");

    // The body picture, kept between calls while it lives, is still a child and keeps its name.
    [[nodiscard]] engine::AnimatedSprite2D* anim() const {
        if (engine::AnimatedSprite2D* held = _anim.get(); held && held->get_parent() == this && held->get_name() == ANIM_NODE)
            return held;
        return _find_anim();
    }
    [[nodiscard]] int actor_floor() const override { return current_z; }
    [[nodiscard]] engine::Vector2i actor_target_cell() const override { return target_grid; }
    [[nodiscard]] const engine::AnimatedSprite2D* actor_picture() const override { return anim(); }
    // Gives the body its 32 px pick square (the subclasses' scenes do).
    void add_pick_shape();
    // Moves a child made late to just after the last child bearing one of `names`: where it
    // stood in paint order when it was made with them.
    void place_after(engine::Node& child, std::initializer_list<std::string_view> names);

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
    [[nodiscard]] bool is_dead() const override { return _is_dead; }
    // The same value again does nothing.
    void set_playing_dead(bool playing_dead);
    [[nodiscard]] bool is_playing_dead() const override { return _is_playing_dead; }
    // --- what the world's shadows read ---
    [[nodiscard]] int shadow_floor() const override { return current_z; }
    [[nodiscard]] const engine::AnimatedSprite2D* shadow_picture() const override { return anim(); }
    [[nodiscard]] bool shows_body() const override { return !_is_dead && !_is_playing_dead; }

    // --- stepping and actions ---
    void _set_walk_frame(const std::string& walk_anim, double progress, bool lead_in, bool lead_out);
    // The same on the body picture the caller holds, which has frames (a crowd walks every frame).
    void _show_walk_frame(engine::AnimatedSprite2D& sprite, const std::string& walk_anim, double progress, bool lead_in,
                          bool lead_out);
    void play_action(const std::string& kind, engine::Vector2i toward = {}, bool loops = false);
    bool play_skill_move(const std::string& kind, engine::Vector2 from_world, engine::Vector2i toward = {});
    void stop_action(const std::string& kind);
    [[nodiscard]] bool _action_playing();
    void _cancel_action();
    void _play_standing();
    [[nodiscard]] const std::string& action_kind() const { return _action_kind; }

    // The overhead display's record, held weakly: the world overlay owns it.
    void setup_ui_reference(const std::shared_ptr<EntityUIRecord>& record) { ui_ref = record; }
    void set_player_name(const std::string& text);
    // The light it carries: radius in tiles, colour text, energy, flicker (radius 0: none).
    void set_light(double radius, const std::string& color, double energy, bool flicker) {
        apply_light(radius, color, energy, flicker);
    }

    // --- presentation (entity_presentation.cpp) ---
    // Wears an outfit of the catalog with tints per region; an unknown id keeps the old one.
    void apply_outfit(const std::string& id, const std::map<std::string, engine::Color, std::less<>>& colors);
    // The same from {id, head, body, legs, feet} with "#rrggbb" colours (white when invalid).
    void apply_outfit_from_data(const Value& outfit);
    [[nodiscard]] static engine::Color _hex_to_color(const std::string& text);
    // Radius in cells (0 or less: none), colour text, energy (0 or less: 1), flicker.
    void apply_light(double radius, const std::string& color_hex, double energy = 1.0, bool flicker = false);
    [[nodiscard]] TileLight* carried_light() const;

    // Gives it selection rings: each is made when it first shows, and kept.
    void _create_selection_ring();
    static void _style_selection_ring(engine::Sprite2D& ring, const engine::Color& color, float radius);
    void set_support_targeted(bool active);
    void set_follow_targeted(bool active);
    // Null until the ring first shows.
    [[nodiscard]] engine::Sprite2D* selection_ring() const { return _rings[0].get(); }
    [[nodiscard]] engine::Sprite2D* support_selection_ring() const { return _rings[1].get(); }
    [[nodiscard]] engine::Sprite2D* follow_selection_ring() const { return _rings[2].get(); }
    [[nodiscard]] engine::Sprite2D* death_body_sprite() const { return _death_body.get(); }

    void set_sprite_base_offset(engine::Vector2 offset);
    [[nodiscard]] engine::Vector2 sprite_base_offset() const { return _sprite_base_offset; }
    [[nodiscard]] engine::Vector2 elevation() const { return _elevation; }
    [[nodiscard]] engine::Vector2 skill_lift() const { return _skill_lift; }
    void _compose_sprite_offset();
    // Moves the picture toward the lift of the pile under it; at once after a floor change.
    void _update_elevation(double delta);

    void _lie_down(bool settled = false);
    void _hide_death_body();
    void _sync_asleep();

    [[nodiscard]] int begin_mobility_presentation(engine::Vector2 world_position) override;
    bool update_mobility_presentation(int token, engine::Vector2 world_position) override;
    bool end_mobility_presentation(int token) override;
    [[nodiscard]] bool is_mobility_presentation_active(int token = 0) const override;
    [[nodiscard]] bool mobility_token_active(int token) const override { return is_mobility_presentation_active(token); }
    [[nodiscard]] engine::Signal<int>* mobility_cancellation() override { return &mobility_presentation_cancelled; }
    void cancel_mobility_presentation();
    [[nodiscard]] engine::Vector2 presentation_world_position() const override;
    // Where the overhead display and floating texts anchor: the presentation position and its lift.
    [[nodiscard]] engine::Vector2 overlay_world_position() const override;
    // What effects read of it (the own character adds its confirmed cell).
    [[nodiscard]] ServerCells server_cells() const override { return {std::nullopt, latest_server_grid, target_grid}; }
    [[nodiscard]] std::string_view effect_facing() const override { return _facing; }
    [[nodiscard]] int effect_floor() const override { return current_z; }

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
    [[nodiscard]] bool is_regular_locomotion_active() const override { return false; }
    // The parts of its overhead display the condition overlays read (empty without one).
    [[nodiscard]] OverheadUIView overhead_ui() const override;
    void update_light_energy(double /*multiplier*/) override {}
    virtual void set_selected(bool /*selected*/) {}
    virtual void set_targeted(bool active);
    virtual void _update_sprite_animation() {}
    [[nodiscard]] virtual bool _walking() const { return false; }
    virtual void _on_playing_dead_changed() {}
    virtual void _on_dead_changed() {}
    virtual void _show_death_body();

    // The base's frame is the elevation; the subclasses call _update_elevation first themselves.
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
    [[nodiscard]] engine::AnimatedSprite2D* _find_anim() const;

    // A node held with its liveness token: asking whether it still lives reads one word.
    template <class T>
    class Held {
    public:
        [[nodiscard]] T* get() const { return _token && *_token ? _node : nullptr; }
        void hold(T* node) {
            _node = node;
            _token = node ? node->liveness().lock() : nullptr;
        }

    private:
        T* _node = nullptr;
        std::shared_ptr<engine::Object*> _token;
    };
    mutable Held<engine::AnimatedSprite2D> _anim;
    Held<TileStack> _piles;

    std::string _facing = "down";
    std::string _diagonal;
    bool _is_dead = false;
    bool _is_playing_dead = false;
    std::string _action_animation;
    std::string _action_kind;
    bool _action_loops = false;

    // presentation
    void _apply_presentation_offset();
    void _register_followers();
    void _restore_presentation_visuals();
    void _show_rings_by_state();
    engine::Sprite2D* _ring(std::size_t which, bool shown);

    engine::Vector2 _sprite_base_offset;
    engine::Vector2 _elevation;
    engine::Vector2 _skill_lift;
    int _elevation_z = NO_FLOOR;
    // Where the elevation last came to rest: the piles, the cell and the piles' revision then.
    struct Settled {
        const TileStack* piles = nullptr;
        engine::Vector2i cell;
        std::uint64_t revision = 0;
    } _settled;
    std::array<engine::ObjectRef<engine::Sprite2D>, 3> _rings;
    bool _has_rings = false;
    bool _targeted = false;
    bool _support_targeted = false;
    bool _follow_targeted = false;
    engine::ObjectRef<engine::Sprite2D> _death_body;
    engine::ObjectRef<TileLight> _skill_light;
    std::shared_ptr<engine::Tween> _light_tween;
    std::shared_ptr<engine::Tween> _skill_move_tween;
    int _mobility_presentation_generation = 0;
    int _mobility_presentation_token = 0;
    engine::Vector2 _mobility_presentation_offset;
    engine::ObjectRef<engine::Node2D> _mobility_camera;
    engine::Vector2 _mobility_camera_base_position;
    struct FollowerBase {
        engine::ObjectRef<engine::Node2D> node;
        engine::Vector2 position;
    };
    std::map<std::uint64_t, FollowerBase> _mobility_follower_bases;
    // An outfit asked for while its sheet still loads: worn when the sheet arrives.
    std::string _waiting_outfit;
    std::map<std::string, engine::Color, std::less<>> _waiting_colors;
    bool _listening_for_sheets = false;
    bool _listening_for_catalog = false;
};

}  // namespace game
