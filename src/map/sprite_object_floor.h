#pragma once
// A floor's nodes: its band nodes and its objects sorted by key.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Node2D.h"
#include "src/map/tile_stack.h"

namespace game {

class SpriteObjectFloor : public engine::Node2D {
public:
    struct Placed;
    SpriteObjectFloor(int floor_z, std::string name) : engine::Node2D(std::move(name)), floor(floor_z) {}
    const int floor;
    bool drawn = true;
    std::vector<std::shared_ptr<Placed>> ordered;  // by key, ascending; objects only
    std::vector<std::int64_t> keys;                 // the keys of `ordered`
    std::unordered_map<std::int64_t, engine::Node2D*> segments;  // band number -> band node
    std::vector<std::int64_t> bands;                              // band numbers present, ascending
};

// The layer's record of one object.
struct SpriteObjectFloor::Placed {
    engine::ObjectRef<engine::Node2D> sprite;
    std::int32_t id = 0;
    engine::Vector2i cell;  // anchor, world cells
    int floor = 0;
    std::int64_t key = 0;
    std::string stance;
    bool fade = false;
    engine::Rect2 rect;  // painted rectangle, before any lift
    std::string chunk;
    std::vector<engine::Vector2i> stands;  // base cells, world cells
    std::vector<Tile> cells;               // cells it is indexed under
    std::vector<Tile> crossing;            // chunks (x, y, floor) its cells touch, when two or more
    double fade_target = 1.0;
    bool in_stack = false;
    engine::Vector2i lift;
    engine::Vector2i lift_by;
    int stack = 0;
};

using PlacedObject = SpriteObjectFloor::Placed;

}  // namespace game
