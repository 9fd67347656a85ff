#include "src/systems/map_manager.h"

#include "engine/core/SceneTree.h"
#include "src/game/game_map.h"
#include "src/game/sprite_object_layer.h"
#include "src/services/local_player_flags.h"

namespace game {

MapManager::MapManager() : engine::Node(std::string(NODE_NAME)) {}

void MapManager::set_map(GameMap* map) { _map = map; }

GameMap* MapManager::map() const { return dynamic_cast<GameMap*>(_map.get()); }

void MapManager::on_local_player_position_changed(engine::Vector2i cell, int floor_z) {
    GameMap* game_map = map();
    if (!game_map) return;
    game_map->load_visible_chunks(cell.x, cell.y, floor_z);
    game_map->check_chunk_occlusion(cell, floor_z);
    auto* layer = dynamic_cast<SpriteObjectLayer*>(game_map->sprite_objects.get());
    engine::SceneTree* tree = get_tree();
    if (!layer || !tree) return;
    layer->set_local_player(dynamic_cast<engine::Node2D*>(tree->get_first_node_in_group(LocalPlayerFlags::GROUP)));
}

}  // namespace game
