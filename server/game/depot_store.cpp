#include "server/game/depot_store.h"

namespace lw {

const BackpackItem* DepotStore::at(int slot) const {
    const auto it = _items.find(slot);
    return it == _items.end() ? nullptr : &it->second;
}

std::optional<int> DepotStore::first_free() const {
    for (int slot = 0; slot < _slots; ++slot)
        if (!_items.contains(slot)) return slot;
    return std::nullopt;
}

bool DepotStore::put(int slot, BackpackItem item) {
    if (!valid_slot(slot) || _items.contains(slot) || item.count < 1) return false;
    _items.emplace(slot, std::move(item));
    return true;
}

std::optional<BackpackItem> DepotStore::take(int slot, std::int64_t quantity) {
    const auto it = _items.find(slot);
    if (it == _items.end() || quantity < 0) return std::nullopt;
    if (quantity == 0 || quantity >= it->second.count) {
        BackpackItem whole = std::move(it->second);
        _items.erase(it);
        return whole;
    }
    BackpackItem part = it->second;
    part.iid = 0;
    part.count = quantity;
    it->second.count -= quantity;
    return part;
}

engine::Value DepotStore::snapshot() const {
    engine::Value tab = engine::Value::object();
    for (const auto& [slot, item] : _items) tab[std::to_string(slot)] = item.to_wire();
    return tab;
}

}  // namespace lw
