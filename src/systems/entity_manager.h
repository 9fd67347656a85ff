#pragma once
// The registry of what lives on the map. For now only the order of the ground
// items' container: row, then column, then pile position, kept up as the tile
// piles change.

#include <string>

#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"
#include "src/systems/tile_stack.h"

namespace game {

class EntityManager : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "EntityManager";

    EntityManager();

    // The container whose ground items are kept in order.
    void set_world_items(engine::Node* container) { _world_items = container; }
    [[nodiscard]] engine::Node* world_items() const { return _world_items.get(); }

    // Connected to the tile piles' `tile_changed`: one re-sort at the end of the frame,
    // however many tiles changed in it.
    void reorder_tile_items(const Tile& tile);
    // Ground items by row, then column, then pile position; other children after them.
    void sort_world_items();

    void _ready() override;

private:
    engine::ObjectRef<engine::Node> _world_items;
    bool _resort_due = false;
};

}  // namespace game
