#pragma once
// One character's backpack as the local world keeps it: the first inventory tab,
// slot -> item, each item with an instance id that stays with it while it moves.
// Requests change it through these operations, and each change names the slots it
// touched so the answer can carry exactly those (`inventory_update`'s "inv" entries).
//
//   Backpack bag;
//   bag.put(0, potions);                            // an empty place only
//   std::vector<int> touched = bag.move(0, 4, 2);   // {0, 4}; empty when refused
//   Value update = bag.delta(touched);              // {"inv": [{tab, slot, item?}...]}

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace lw {

struct BackpackItem {
    std::int64_t iid = 0;
    std::string def;
    std::int64_t count = 1;
    std::string quality = "common";
    std::int64_t sockets = 0;
    std::vector<std::string> socketed;

    // As the wire's `WireItem` carries it.
    [[nodiscard]] engine::Value to_wire() const;
};

// What every grid of items (the backpack, a depot tab, a stash) does alike on its slots: takes
// `quantity` of a slot's stack (0 or the whole count: all of it; a part has no instance id),
// and finds the first free slot below `slots`.
[[nodiscard]] std::optional<BackpackItem> take_from(std::map<int, BackpackItem>& items, int slot, std::int64_t quantity);
[[nodiscard]] std::optional<int> first_free_of(const std::map<int, BackpackItem>& items, int slots);

class Backpack {
public:
    static constexpr int TAB = 0;
    static constexpr int SLOTS = 20;
    // A stack holds at most this many; a merge leaves the rest where it was.
    static constexpr std::int64_t MAX_STACK = 1000;

    [[nodiscard]] const BackpackItem* at(int slot) const;
    [[nodiscard]] std::optional<int> slot_of(std::int64_t iid) const;
    [[nodiscard]] std::optional<int> first_free() const;
    [[nodiscard]] const std::map<int, BackpackItem>& items() const { return _items; }
    [[nodiscard]] static bool valid_slot(std::int64_t slot) { return slot >= 0 && slot < SLOTS; }

    // Puts the item in an empty slot; false when the slot is taken or out of range.
    bool put(int slot, BackpackItem item);
    // Takes `quantity` of the slot's stack (0 or the whole count: all of it); none when empty.
    // A part taken keeps no instance id: the caller gives it one.
    [[nodiscard]] std::optional<BackpackItem> take(int slot, std::int64_t quantity = 0);
    // Moves a stack or part of it: into an empty slot, onto an equal stack (merged up to
    // MAX_STACK), or swapped with a different item (whole stacks only). `new_iid` names the
    // part split off into an empty slot. The slots touched, empty when refused.
    [[nodiscard]] std::vector<int> move(int from, int to, std::int64_t quantity, std::int64_t new_iid);

    // The "inv" entries of an inventory update for these slots: the item, or no item for an empty slot.
    [[nodiscard]] engine::Value delta(const std::vector<int>& slots) const;
    // The spawn answer's tab: slot text -> item.
    [[nodiscard]] engine::Value snapshot() const;

private:
    std::map<int, BackpackItem> _items;
};

}  // namespace lw
