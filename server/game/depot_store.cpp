/*
 * Keeps one item per occupied slot in a sorted map, so empty slots have no entry; rows set aside
 * stay out of the snapshot.
 */
#include "server/game/depot_store.h"

namespace lw {

const BackpackItem* DepotStore::at(int slot) const {
    const auto it = _items.find(slot);
    return it == _items.end() ? nullptr : &it->second;
}

std::optional<int> DepotStore::first_free() const { return first_free_of(_items, _slots); }

// Refuses an occupied slot rather than overwriting it, and a count below 1.
bool DepotStore::put(int slot, BackpackItem item) {
    if (!valid_slot(slot) || _items.contains(slot) || item.count < 1) return false;
    _items.emplace(slot, std::move(item));
    return true;
}

std::optional<BackpackItem> DepotStore::take(int slot, std::int64_t quantity) { return take_from(_items, slot, quantity); }

engine::Value DepotStore::snapshot() const {
    engine::Value tab = engine::Value::object();
    for (const auto& [slot, item] : _items) tab[std::to_string(slot)] = item.to_wire();
    return tab;
}

}  // namespace lw
