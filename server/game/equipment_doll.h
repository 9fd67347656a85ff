#pragma once
// One character's equipment doll as the local world keeps it: thirteen slots, each
// holding at most one item (a stack only in the ammunition slot). Which slot an item
// fits follows from its catalog type; a two-handed item in the main hand keeps the
// off hand empty. Moves between the backpack and the doll, and setting an upgrade
// into an equipped item's socket, change both and name the places they touched, so
// the answer carries exactly those (`inventory_update`'s "inv" and "equipment").
//
//   EquipmentDoll doll;
//   EquipmentDoll::Change c = doll.equip(bag, 4, EquipmentDoll::ANY_SLOT, facts);
//   if (!c.error.empty()) ...;          // "type_mismatch", "slot_locked", ...
//   Value equipment = doll.delta(c.doll);

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"
#include "server/game/backpack.h"

namespace lw {

// What the doll needs to know of an item definition (from data/items).
struct ItemFacts {
    std::string type;  // empty: no such definition
    int hands = 1;
    double weight = 0.0;
    std::int64_t max_stack = 1;  // how many one backpack slot holds
    std::string family;  // a weapon's family ("sword", "dagger", ...): the shape of its swing
};
using FactsOf = std::function<ItemFacts(const std::string& def)>;

class EquipmentDoll {
public:
    static constexpr int SLOTS = 13;
    static constexpr int MAIN_HAND = 3;
    static constexpr int OFF_HAND = 5;
    static constexpr int AMMO = 8;
    static constexpr int ANY_SLOT = -1;  // the doll picks the slot from the item's type

    // The slots an item changed, and the refusal's reason (empty when it went through).
    struct Change {
        std::vector<int> bag;
        std::vector<int> doll;
        std::string error;
    };

    // The one slot items of this type go to; none for types that are never worn.
    [[nodiscard]] static std::optional<int> slot_for_type(std::string_view type);
    [[nodiscard]] static bool valid_slot(std::int64_t slot) { return slot >= 0 && slot < SLOTS; }

    [[nodiscard]] const BackpackItem* at(int slot) const;
    [[nodiscard]] const std::map<int, BackpackItem>& items() const { return _items; }
    // Puts a stored item back on loading; false for a taken or unknown slot.
    bool put(int slot, BackpackItem item);

    // Backpack slot -> doll slot (or ANY_SLOT). An item already in the doll slot trades places
    // with it; a two-handed one sends the off hand's item to the first free backpack slot.
    [[nodiscard]] Change equip(Backpack& bag, int from, int slot, const FactsOf& facts);
    // Doll slot -> backpack slot. Onto an item that fits the doll slot the two trade places.
    [[nodiscard]] Change unequip(Backpack& bag, int slot, int to, const FactsOf& facts);
    // Doll slot -> doll slot; onto itself it changes nothing and names that slot.
    [[nodiscard]] Change move(int from, int to, const FactsOf& facts);
    // One upgrade of a backpack stack into a free socket of the equipped item in `slot`.
    [[nodiscard]] Change socket(Backpack& bag, int from, int slot, const FactsOf& facts);

    // The "equipment" entries of an inventory update: the item, or none for an empty slot.
    [[nodiscard]] engine::Value delta(const std::vector<int>& slots) const;
    // The spawn answer's doll: slot text -> item.
    [[nodiscard]] engine::Value snapshot() const;
    // What the doll weighs, items times their counts.
    [[nodiscard]] double weight(const FactsOf& facts) const;

private:
    // Why this item may not go into this slot now ("" when it may).
    [[nodiscard]] std::string refusal(const BackpackItem& item, int slot, const FactsOf& facts) const;
    [[nodiscard]] bool two_handed_in_main(const FactsOf& facts) const;

    std::map<int, BackpackItem> _items;
};

}  // namespace lw
