#pragma once
// A stand-in game scene for the minimap window (node /root/Game): the own
// character, a game map whose chunks a test builds and attaches by hand, the
// monsters, players and NPCs in view, and a HUD that keeps its log lines.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Node2D.h"
#include "engine/tile/TileMapLayer.h"
#include "src/entities/entity_registries.h"
#include "src/entities/hud_links.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/map/game_map.h"
#include "src/map/game_map_chunk_node.h"
#include "src/ui/minimap_scene_links.h"

namespace minimap_test {

class FakeScene : public engine::Node2D, public game::MinimapSceneLinks {
public:
    FakeScene() : engine::Node2D("Game") {
        map = add_new<game::GameMap>();
        map->set_process(false);  // chunks come from the test, never from streaming
        entities.game_map = map;
        local = add_new<game::LocalPlayer>();
    }

    // A built chunk: one layer with a cell, the chunk's place, optionally still outside the tree.
    game::ChunkNode* chunk(int cx, int cy, int cz, bool attached = true, int layers = 1) {
        const game::ChunkCoord coord{cx, cy, cz};
        auto node = std::make_unique<game::ChunkNode>(coord, std::make_shared<game::DecodedChunk>());
        node->set_position({cx * 1024.0f, cy * 1024.0f});
        for (int i = 0; i < layers; ++i) node->add_new<engine::TileMapLayer>("Ground" + std::to_string(i))->set_cell({1, 1}, 0, {0, 0});
        game::ChunkNode* raw = node.get();
        if (attached) map->add_child(std::move(node));
        else detached.push_back(std::move(node));
        map->loaded_chunk_scenes[coord.key()] = {coord, raw, false};
        return raw;
    }

    template <class T>
    T* entity(std::int64_t id, engine::Vector2 at, int z, game::EntityRegistries::Registry<T>& registry) {
        auto* e = add_new<T>();
        e->set_position(at);
        e->current_z = z;
        registry[id] = e;
        return e;
    }

    game::Entity* minimap_local_player() const override { return local; }
    game::GameMap* minimap_game_map() const override { return map; }
    const game::EntityRegistries* minimap_entities() const override { return &entities; }

    game::GameMap* map = nullptr;
    game::LocalPlayer* local = nullptr;
    game::EntityRegistries entities;
    std::vector<std::unique_ptr<game::ChunkNode>> detached;
};

class FakeHud : public engine::Node, public game::HudLinks {
public:
    FakeHud() : engine::Node("HUD") {}
    void _enter_tree() override { add_to_group(GROUP); }
    engine::Node* control() const override { return nullptr; }
    engine::Node* minimap() const override { return nullptr; }
    bool has_location_banner() const override { return false; }
    void show_location(const engine::Value&) override {}
    void _on_pvp_zone_changed(const std::string&) override {}
    void _on_combat_status_changed(bool, bool) override {}
    void add_game_log(const std::string& line) override { lines.emplace_back(line, "info"); }
    void add_game_log_line(const std::string& line, const std::string& type) override { lines.emplace_back(line, type); }
    std::vector<std::pair<std::string, std::string>> lines;
};

}  // namespace minimap_test
