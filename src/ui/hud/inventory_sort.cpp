/*
 * Sorts backpack entries in place with one comparison: filled before empty, then the preferred
 * group, then the physical index.
 */
#include "src/ui/hud/inventory_sort.h"

#include <algorithm>

namespace game {

namespace {

bool filled(const BackpackEntry& entry) { return entry.item.is_object() && !entry.item.empty(); }

}  // namespace

void sort_backpack_entries(std::vector<BackpackEntry>& entries, InventorySortMode mode) {
    if (mode == InventorySortMode::SLOT) return;
    // CONSUMABLES gives group 0, WEAPONS 1, GEAR 2 and OTHER 3; OTHER also takes higher groups, so
    // 3 and 4 both match.
    const int preferred = static_cast<int>(mode) - static_cast<int>(InventorySortMode::CONSUMABLES);
    const auto is_preferred = [&](const BackpackEntry& e) {
        return mode == InventorySortMode::OTHER ? e.sort_group >= preferred : e.sort_group == preferred;
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const BackpackEntry& a, const BackpackEntry& b) {
        const bool fa = filled(a), fb = filled(b);
        if (fa != fb) return fa;
        // Empty places skip the group test and keep their physical order.
        if (fa) {
            const bool pa = is_preferred(a), pb = is_preferred(b);
            if (pa != pb) return pa;
        }
        return a.physical_index < b.physical_index;
    });
}

}  // namespace game
