#pragma once
// What the game scene's managers and characters need of the scene's root, found
// as the first node of the group "game": the death screen it keeps, the current
// party, and the handlers clicks and tile piles go to. The root implements it;
// the managers never include the root itself.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"

namespace engine {
class Node;
class SceneTree;
}  // namespace engine

namespace game {

class Entity;
class NPCEntity;

class GameSceneLinks {
public:
    static constexpr std::string_view GROUP = "game";

    // The scene's root in this tree, or null (no root, or not yet in the group).
    [[nodiscard]] static GameSceneLinks* of_tree(const engine::SceneTree* tree);

    virtual void _on_monster_clicked(std::int64_t /*monster_id*/, const std::string& /*button*/) {}
    virtual void _on_npc_clicked(NPCEntity* /*npc*/, const std::string& /*button*/) {}
    // A click on another player without a drag: it becomes (or stops being) the support target.
    virtual bool toggle_support_target(Entity* /*player*/) { return false; }
    virtual void _on_tile_stacks(const engine::Value& /*update*/) {}
    virtual void _on_death_screen_respawn_requested(const std::string& /*option*/) {}
    // The pause menu's character select: false when refused (in combat); true closes the pause.
    virtual bool _on_character_select() { return true; }
    // A ground item's pickup (all of it when `amount` is 0) from its cell and floor; false
    // when this root offers none.
    virtual bool request_item_pickup(std::int64_t /*item_id*/, engine::Vector2i /*cell*/, int /*floor_z*/,
                                     const engine::Value& /*to*/ = engine::Value::object(),
                                     std::int64_t /*amount*/ = 0) {
        return false;
    }
    [[nodiscard]] virtual bool offers_item_pickup() const { return false; }
    // The map object's action at a world point on a floor as a menu entry, or null.
    [[nodiscard]] virtual engine::Value tile_action_entry_at(engine::Vector2 /*world_pos*/, int /*floor_z*/) const {
        return nullptr;
    }
    // The scene's screen-space layer ("UI"), where the death screen goes.
    [[nodiscard]] virtual engine::Node* ui_layer() const = 0;

    engine::ObjectRef<engine::Node> death_screen;
    engine::Value current_party_data;  // null until the first party update

protected:
    ~GameSceneLinks() = default;
};

}  // namespace game
