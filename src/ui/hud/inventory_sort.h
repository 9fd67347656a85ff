#pragma once
// The equipment window's backpack view order: one entry per usable backpack slot of
// the four tabs, in physical order, or with one group of items pulled to the front.
// The order is a view only: each entry keeps the real place of its slot.

#include <string_view>
#include <vector>

#include "engine/core/Value.h"
#include "src/ui/handlers/item_drag_payload.h"

namespace game {

enum class InventorySortMode { SLOT, CONSUMABLES, WEAPONS, GEAR, OTHER };

struct BackpackEntry {
    ItemLocation loc;
    engine::Value item;  // the stored stack, or an empty record
    int physical_index = 0;  // tab * 20 + slot
    int sort_group = 4;      // the catalog's group of the item's type (0 consumable .. 4 other)
};

// Items before empty places; in a mode other than SLOT, items of the mode's group first;
// otherwise the physical order. Stable for equal places.
void sort_backpack_entries(std::vector<BackpackEntry>& entries, InventorySortMode mode);

}  // namespace game
