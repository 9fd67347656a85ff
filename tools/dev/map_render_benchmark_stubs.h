#pragma once
// The two game pieces the map render benchmark stands in for: the own character the map,
// the day/night node and the minimap read (its floor and facing), and the game scene's root
// with its map, its character and empty registries of the others.

#include "engine/render/Node2D.h"
#include "src/entities/entity.h"
#include "src/entities/entity_registries.h"
#include "src/map/game_map.h"
#include "src/ui/minimap_scene_links.h"

namespace tools {

class MapRenderBenchmarkPlayer : public game::Entity {
public:
    MapRenderBenchmarkPlayer() : game::Entity("Player") { set_facing("down"); }
};

class MapRenderBenchmarkGame : public engine::Node2D, public game::MinimapSceneLinks {
public:
    MapRenderBenchmarkGame() : engine::Node2D("Game") {}

    game::Entity* minimap_local_player() const override { return local_player.get(); }
    game::GameMap* minimap_game_map() const override { return registries.game_map.get(); }
    const game::EntityRegistries* minimap_entities() const override { return &registries; }

    engine::ObjectRef<game::Entity> local_player;
    game::EntityRegistries registries;  // `game_map` set, `monsters`, `other_players` and `npcs` empty
};

}  // namespace tools
