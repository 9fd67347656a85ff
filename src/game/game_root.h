#pragma once
// The game scene's root: the world with the streamed map, the map-object layer and
// the containers of players, monsters (NPCs among them) and ground items, the
// managers that look after them, and what a press or a drag on the world means.
// Registered as the packaged scene scenes/game/Game.
//
//   Game
//     World
//       GameMap
//       SpriteObjects
//       Entities / Players, Monsters, WorldItems
//     EntityManager
//     MapManager

#include <string>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Vector2.h"
#include "engine/render/Node2D.h"
#include "src/systems/tile_stack.h"

namespace engine {
class SceneTree;
}

namespace game {

class EntityManager;
class GameMap;
class MapManager;
class SpriteObjectLayer;

class GameRoot : public engine::Node2D {
public:
    static constexpr std::string_view NODE_NAME = "Game";
    static constexpr std::string_view SCENE = "scenes/game/Game";

    // Builds the layout and the managers, and wires the layer to the map and to the
    // character containers before any chunk can load.
    explicit GameRoot(std::string name = std::string(NODE_NAME));
    ~GameRoot() override;

    // Registers the scene's factory under SCENE.
    static void register_scene(engine::SceneTree& tree);

    [[nodiscard]] engine::Node2D* world() const { return _world.get(); }
    [[nodiscard]] GameMap* game_map() const;
    [[nodiscard]] SpriteObjectLayer* sprite_objects() const;
    [[nodiscard]] engine::Node2D* players() const { return _players.get(); }
    [[nodiscard]] engine::Node2D* monsters() const { return _monsters.get(); }
    [[nodiscard]] engine::Node2D* world_items() const { return _world_items.get(); }
    [[nodiscard]] EntityManager* entity_manager() const;
    [[nodiscard]] MapManager* map_manager() const;

    // What a press or a drag at this point of the world means: the top of the pile of
    // the cell under it on the local character's floor; when that pile is empty, the
    // top of the pile on the anchor cell of the map object drawn there. Empty when
    // nothing is there or there is no local character.
    [[nodiscard]] TileStackThing thing_at(engine::Vector2 world_pos) const;
    [[nodiscard]] TileStackThing thing_at(engine::Vector2 world_pos, int floor_z) const;

private:
    engine::ObjectRef<engine::Node2D> _world;
    engine::ObjectRef<engine::Node2D> _map;
    engine::ObjectRef<engine::Node2D> _layer;
    engine::ObjectRef<engine::Node2D> _players;
    engine::ObjectRef<engine::Node2D> _monsters;
    engine::ObjectRef<engine::Node2D> _world_items;
    engine::ObjectRef<engine::Node> _entity_manager;
    engine::ObjectRef<engine::Node> _map_manager;
};

}  // namespace game
