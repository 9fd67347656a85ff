#pragma once
// A map-object layer in a scene tree on a manual clock, with the catalog primed with
// small definitions and plain pictures, the tile piles, and a players container of
// stand-in characters.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "src/entities/entity.h"
#include "src/map/sprite_object_floor.h"
#include "src/map/sprite_object_layer.h"
#include "src/core/log.h"
#include "src/map/tile_stack.h"
#include "src/world/sprite_object_db.h"
#include "tests/support/fixtures/sprite_object_priming.h"

namespace objtest {

// Ids of the definitions the fixture primes.
constexpr std::int32_t TREE = 1;     // 3 x 4 cells, anchor (1, 3), fades
constexpr std::int32_t WALL = 2;     // one cell, blocks
constexpr std::int32_t FIRE = 3;     // on the ground, with a light
constexpr std::int32_t PALLET = 4;   // elevation (0, 6), base cells (0, 0) and (1, 0)
constexpr std::int32_t STUMP = 5;    // one cell
constexpr std::int32_t LEVER = 6;    // one cell, with an action
constexpr std::int32_t WIDE = 7;     // 4 x 1 cells, anchor (0, 0)
constexpr std::int32_t LAMP = 8;     // light on picture cell (0, 0), anchor (1, 1)

inline const char* DEFINITIONS = R"([
  {"id": 1, "size": [3, 4], "anchor": [1, 3], "stands": [[1, 3]], "collision": [[1, 3]], "fade": true},
  {"id": 2, "collision": [[0, 0]]},
  {"id": 3, "stance": "ground", "light": {"energy": 1.2, "color": "#ffb765", "reach": 4, "flicker": true}},
  {"id": 4, "size": [2, 1], "stands": [[0, 0], [1, 0]], "elevation": {"x": 0, "y": 6}},
  {"id": 5},
  {"id": 6, "action": {"id": 3}},
  {"id": 7, "size": [4, 1], "stands": [[0, 0], [1, 0], [2, 0], [3, 0]], "collision": [[3, 0]]},
  {"id": 8, "size": [2, 2], "anchor": [1, 1], "light": {"energy": 1.0, "cell": [0, 0]}}
])";

class ObjectsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::set_manual(true);
        tree.add_autoload_new<game::Log>("Log");
        db = tree.add_autoload_new<game::SpriteObjectDB>(std::string(game::SpriteObjectDB::NODE_NAME));
        db->set_log_sink([this](game::SpriteObjectDB::LogLevel, std::string_view, const engine::Value& fields) {
            warnings.push_back(fields.value("reason", std::string()));
        });
        piles = tree.add_autoload_new<game::TileStack>(std::string(game::TileStack::NODE_NAME));
        testfixture::prime_plain_objects(*db, DEFINITIONS);
        auto* world = tree.get_root()->add_new<engine::Node2D>("World");
        players = world->add_new<engine::Node2D>("Players");
        items = world->add_new<engine::Node2D>("WorldItems");
        layer = world->add_new<game::SpriteObjectLayer>();
        layer->set_actor_sources({players});
    }
    void TearDown() override { engine::Clock::set_manual(false); }

    void place(const std::vector<std::int32_t>& triples, int floor_z = 0) {
        testfixture::place_objects(*layer, triples, floor_z);
    }
    game::Entity* character(engine::Vector2i cell, int floor_z = 0, const std::string& name = "Hero") {
        auto* entity = players->add_new<game::Entity>(name);
        entity->target_grid = cell;
        entity->current_z = floor_z;
        entity->set_position(game::Entity::cell_centre(cell));
        entity->set_z_index(floor_z * 100);
        return entity;
    }
    void frame(double delta = 1.0 / 60.0) {
        engine::Clock::advance_usec(static_cast<std::uint64_t>(delta * 1e6));
        tree.step(delta);
    }
    // Position in the layer's drawing sequence (-1 when not in it).
    int order_of(const engine::Node* node) const {
        const auto order = layer->drawing_order();
        const auto it = std::find(order.begin(), order.end(), node);
        return it == order.end() ? -1 : static_cast<int>(it - order.begin());
    }
    engine::Node2D* sprite(std::int32_t id, engine::Vector2i cell, int floor_z = 0) const {
        game::SpriteObjectFloor* floor = layer->floor_node(floor_z);
        return floor ? dynamic_cast<engine::Node2D*>(floor->find_child(game::SpriteObjectLayer::object_name(id, cell)))
                     : nullptr;
    }

    engine::SceneTree tree;
    game::SpriteObjectDB* db = nullptr;
    game::TileStack* piles = nullptr;
    engine::Node2D* players = nullptr;
    engine::Node2D* items = nullptr;
    game::SpriteObjectLayer* layer = nullptr;
    std::vector<std::string> warnings;
};

}  // namespace objtest
