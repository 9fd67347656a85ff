#pragma once
// The own character: set up from the session's character record, kept where the
// server last reported it (its steps are predicted later), with the flags the
// session services read (dead, in combat, locked in player combat). Joins the
// groups "player" and, through the registry, "local_player". Its movement input
// is the child InputManager.

#include <cstdint>

#include "engine/core/Value.h"
#include "src/entities/entity.h"
#include "src/services/local_player_flags.h"

namespace game {

class EntityManager;
class InputManager;

class LocalPlayer : public Entity, public LocalPlayerFlags {
public:
    static constexpr std::string_view SCENE = "scenes/entities/LocalPlayer";

    explicit LocalPlayer(std::string name = "LocalPlayer");

    // The character's own state; the session's copy is LocalPlayerFlags::is_dead.
    using Entity::is_dead;

    [[nodiscard]] std::int64_t player_id() const { return engine::val::get_int(player_data, "id"); }
    [[nodiscard]] InputManager* input_manager() const;

    void setup_player(const Value& data) override;
    // The own entry of a world update: the server's cell becomes the character's.
    void _on_world_update_for_player(const Value& entry);
    void set_combat_flags(bool combat, bool locked);
    void _on_dead_changed() override;
    void _update_sprite_animation() override;
    void _enter_tree() override;
    void _process(double delta) override;

    EntityManager* entity_registry = nullptr;  // the registry, for the cells others stand on
    engine::Vector2i authoritative_grid;       // the last cell the server reported
    bool input_enabled = true;
    int energy = 0;

    engine::Signal<engine::Vector2i, int> move_started;
    engine::Signal<const Value&> reached_interact_target;
    engine::Signal<const Value&, const std::string&> pending_interact_cancelled;
    engine::Signal<> manual_navigation_requested;
};

}  // namespace game
