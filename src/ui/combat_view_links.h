#pragma once
// What the HUD's combat overlays (the battle list, the boss bar) read of the game
// scene's root each frame: the own character, the monsters in view by world id, the
// current target, and the follow mode they show and switch. The root implements it;
// the interface never includes the root.

#include <cstdint>
#include <string>

#include "engine/core/Signal.h"
#include "src/entities/entity_registries.h"

namespace engine {
class Node;
class SceneTree;
}  // namespace engine

namespace game {

class Entity;

class CombatViewLinks {
public:
    using MonsterMap = EntityRegistries::Registry<Monster>;

    // The game scene's root in this tree (the group "game", else /root/Game), or null.
    [[nodiscard]] static CombatViewLinks* of_tree(const engine::SceneTree* tree);

    // The root as a node, so a holder can tell when it is gone.
    [[nodiscard]] virtual engine::Node* combat_root_node() = 0;
    [[nodiscard]] virtual Entity* combat_local_player() const = 0;
    // Null while the scene has no registry yet.
    [[nodiscard]] virtual const MonsterMap* combat_monsters() const = 0;
    [[nodiscard]] virtual Entity* combat_target() const = 0;
    [[nodiscard]] virtual bool follow_target_enabled() const = 0;
    virtual void set_follow_target_enabled(bool enabled) = 0;
    // A click on a monster, as a click in the world gives it ("left" targets or drops the target).
    virtual void _on_monster_clicked(std::int64_t monster_id, const std::string& button) = 0;

    engine::Signal<bool> follow_target_mode_changed;

protected:
    ~CombatViewLinks() = default;
};

}  // namespace game
