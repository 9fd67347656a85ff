#pragma once
// A ground item: an item lying on a tile, in that tile's pile. It takes its place in
// the pile from the order the server sent, lifts its picture by what lies below it,
// and asks the map-object layer to draw it among the objects while it lies lifted
// (on a table, a pallet), to give it back while it lies on the ground.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Node2D.h"
#include "engine/render/Sprite2D.h"

namespace game {

class TileStack;

class WorldItem : public engine::Node2D {
public:
    // The map-object layer, from the tree's root.
    static constexpr std::string_view LAYER_PATH = "Game/World/SpriteObjects";
    // The item's picture is the child of this name.
    static constexpr std::string_view PICTURE_NODE = "picture";

    explicit WorldItem(std::int64_t item_id, std::string name = "WorldItem");
    ~WorldItem() override;

    [[nodiscard]] std::int64_t item_id() const { return _item_id; }
    [[nodiscard]] engine::Vector2i tile() const { return _tile; }
    [[nodiscard]] int floor() const { return _floor; }
    // Its position in the tile's pile.
    [[nodiscard]] int pile_position() const { return _pile_position; }
    [[nodiscard]] engine::Sprite2D* picture() const;

    // Each takes the place in the pile, the lift and the layer's part again.
    void set_tile(engine::Vector2i tile);
    void set_floor(int floor_z);

    // Set up from its first snapshot, and updated from the later ones (an absent key: unchanged).
    void setup(std::int64_t item_id, const engine::Value& entry);
    void update_from_delta(const engine::Value& entry);

    std::string item_def_id;
    std::int64_t quantity = 1;
    bool is_floating = false;
    bool interactive = false;  // takes pointer input: shown and on the local character's floor
    engine::Value entry = engine::Value::object();  // the newest snapshot

private:
    void _settle();
    void _on_tile_changed(int x, int y, int z);

    std::int64_t _item_id;
    engine::Vector2i _tile;
    int _floor = 0;
    int _pile_position = 0;
    engine::ObjectRef<TileStack> _piles;  // the service it lies in, and listens to
};

}  // namespace game
