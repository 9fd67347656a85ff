#pragma once
// What the minimap window reads of the game scene's root each shown frame: the
// own character, the map and the characters in view by world id. The root
// implements it; the interface never includes the root.

namespace engine {
class Node;
class SceneTree;
}  // namespace engine

namespace game {

class Entity;
class GameMap;
struct EntityRegistries;

class MinimapSceneLinks {
public:
    // The game scene's root in this tree (the group "game", else /root/Game), or null.
    [[nodiscard]] static engine::Node* root_of_tree(const engine::SceneTree* tree);

    [[nodiscard]] virtual Entity* minimap_local_player() const = 0;
    [[nodiscard]] virtual GameMap* minimap_game_map() const = 0;
    // Null while the scene has no registries yet.
    [[nodiscard]] virtual const EntityRegistries* minimap_entities() const = 0;

protected:
    ~MinimapSceneLinks() = default;
};

}  // namespace game
