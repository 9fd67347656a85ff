#include "src/game/game_root.h"

#include "engine/core/SceneTree.h"
#include "src/entities/entity.h"
#include "src/game/game_map.h"
#include "src/game/sprite_object_layer.h"
#include "src/services/local_player_flags.h"
#include "src/systems/entity_manager.h"
#include "src/systems/map_manager.h"

namespace game {

using engine::Node2D;

GameRoot::GameRoot(std::string name) : Node2D(std::move(name)) {
    Node2D* world = add_new<Node2D>("World");
    auto* map = world->add_new<GameMap>();
    auto* layer = world->add_new<SpriteObjectLayer>();
    auto* entities = world->add_new<Node2D>("Entities");
    _world = world;
    _map = map;
    _layer = layer;
    _players = entities->add_new<Node2D>("Players");
    _monsters = entities->add_new<Node2D>("Monsters");
    _world_items = entities->add_new<Node2D>("WorldItems");

    auto* entity_manager = add_new<EntityManager>();
    entity_manager->set_world_items(_world_items.get());
    auto* map_manager = add_new<MapManager>();
    map_manager->set_map(map);
    _entity_manager = entity_manager;
    _map_manager = map_manager;

    // Chunks load only once the scene runs, so the layer is in place for the first one.
    map->sprite_objects = layer;
    layer->set_actor_sources({_players.get(), _monsters.get()});
}

GameRoot::~GameRoot() = default;

void GameRoot::register_scene(engine::SceneTree& tree) {
    tree.register_scene(std::string(SCENE), [] { return std::make_unique<GameRoot>(); });
}

GameMap* GameRoot::game_map() const { return dynamic_cast<GameMap*>(_map.get()); }

SpriteObjectLayer* GameRoot::sprite_objects() const { return dynamic_cast<SpriteObjectLayer*>(_layer.get()); }

EntityManager* GameRoot::entity_manager() const { return dynamic_cast<EntityManager*>(_entity_manager.get()); }

MapManager* GameRoot::map_manager() const { return dynamic_cast<MapManager*>(_map_manager.get()); }

TileStackThing GameRoot::thing_at(engine::Vector2 world_pos) const {
    engine::SceneTree* tree = get_tree();
    const auto* local = tree ? dynamic_cast<const Entity*>(tree->get_first_node_in_group(LocalPlayerFlags::GROUP))
                             : nullptr;
    return local ? thing_at(world_pos, local->current_z) : TileStackThing{};
}

TileStackThing GameRoot::thing_at(engine::Vector2 world_pos, int floor_z) const {
    const TileStack* piles = TileStack::get();
    if (!piles) return {};
    const engine::Vector2i cell = Entity::cell_at(world_pos);
    TileStackThing thing = piles->top({cell.x, cell.y, floor_z});
    if (!thing.empty()) return thing;
    const GameMap* map = game_map();
    if (!map) return {};
    const SpriteObjectHit hit = map->find_sprite_object_at(world_pos, floor_z);
    return hit.empty() ? TileStackThing{} : piles->top({hit.cell.x, hit.cell.y, hit.floor});
}

}  // namespace game
