#include "src/systems/entity_manager.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "engine/core/CallQueue.h"
#include "engine/core/ObjectRef.h"
#include "src/entities/world_item.h"

namespace game {

EntityManager::EntityManager() : engine::Node(std::string(NODE_NAME)) {}

void EntityManager::_ready() {
    if (TileStack* piles = TileStack::get()) piles->tile_changed.connect(this, &EntityManager::reorder_tile_items);
}

void EntityManager::reorder_tile_items(const Tile& /*tile*/) {
    if (_resort_due) return;
    _resort_due = true;
    engine::ObjectRef<EntityManager> self(this);
    engine::CallQueue::main().push([self] {
        if (EntityManager* manager = self.get()) {
            manager->_resort_due = false;
            manager->sort_world_items();
        }
    });
}

void EntityManager::sort_world_items() {
    engine::Node* container = _world_items.get();
    if (!container) return;
    std::vector<WorldItem*> items;
    for (const auto& child : container->children())
        if (auto* item = dynamic_cast<WorldItem*>(child.get())) items.push_back(item);
    const auto order = [](const WorldItem* item) {
        return std::make_tuple(item->tile().y, item->tile().x, item->pile_position());
    };
    std::stable_sort(items.begin(), items.end(),
                     [&](const WorldItem* a, const WorldItem* b) { return order(a) < order(b); });
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (items[i]->get_index() != i) container->move_child(items[i], i);
}

}  // namespace game
