#pragma once
// One storage grid the local world keeps beside the backpack: a depot tab (the
// character's or the account's) or a guild's stash, slot -> item, each item keeping
// its instance id and upgrades. Rows the store holds beyond the grid's size are kept
// aside untouched and counted as overflow, so a smaller grid never loses them.
//
//   DepotStore depot(100);
//   depot.put(0, item);
//   bool moved = transfer(bag, 3, depot, 7, 0, new_iid);   // whole stack, backpack -> depot

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Value.h"
#include "server/game/backpack.h"

namespace lw {

class DepotStore {
public:
    static constexpr int SLOTS = 100;
    static constexpr int COLS = 10;
    // Whatever the content asks for, a grid is never larger than this.
    static constexpr int MAX_SLOTS = 1000;
    static constexpr int MAX_COLS = 100;

    explicit DepotStore(int slots = SLOTS) : _slots(std::clamp(slots, 1, MAX_SLOTS)) {}

    [[nodiscard]] int slots() const { return _slots; }
    [[nodiscard]] bool valid_slot(std::int64_t slot) const { return slot >= 0 && slot < _slots; }
    [[nodiscard]] const BackpackItem* at(int slot) const;
    [[nodiscard]] std::optional<int> first_free() const;
    [[nodiscard]] const std::map<int, BackpackItem>& items() const { return _items; }

    // Puts the item in a free slot of the grid; false when taken or out of range.
    bool put(int slot, BackpackItem item);
    // Takes `quantity` of the slot's stack (0 or the whole count: all of it). A part taken has no instance id.
    [[nodiscard]] std::optional<BackpackItem> take(int slot, std::int64_t quantity = 0);

    // A stored item that does not fit the grid: kept as it is, shown only as a count.
    void keep_aside(std::int64_t slot, BackpackItem item) { _aside.emplace_back(slot, std::move(item)); }
    [[nodiscard]] const std::vector<std::pair<std::int64_t, BackpackItem>>& aside() const { return _aside; }
    [[nodiscard]] std::int64_t overflow() const { return static_cast<std::int64_t>(_aside.size()); }

    // The tab as the wire's snapshots carry it: slot text -> item.
    [[nodiscard]] engine::Value snapshot() const;

private:
    int _slots;
    std::map<int, BackpackItem> _items;
    std::vector<std::pair<std::int64_t, BackpackItem>> _aside;
};

// Moves a stack, or `quantity` of it (0: all), from one grid to another (or within one):
// into a free slot, merged onto an equal stack up to the backpack's stack limit (the rest
// stays), or swapped with a different item (whole stacks only). `new_iid` names a part
// split off into a free slot. False, with nothing changed, when the move cannot be made.
template <class From, class To>
bool transfer(From& from, int a, To& to, int b, std::int64_t quantity, std::int64_t new_iid) {
    const BackpackItem* source = from.at(a);
    if (!source || quantity < 0 || quantity > source->count || !to.valid_slot(b)) return false;
    if (static_cast<const void*>(&from) == static_cast<const void*>(&to) && a == b) return false;
    const std::int64_t moving = quantity == 0 ? source->count : quantity;
    const BackpackItem* there = to.at(b);
    if (!there) {
        BackpackItem part = *from.take(a, moving);
        if (part.iid == 0) part.iid = new_iid;
        return to.put(b, std::move(part));
    }
    const bool same = there->def == source->def && there->quality == source->quality && there->sockets == 0 &&
                      source->sockets == 0;
    if (same) {
        const std::int64_t merged = std::min(moving, std::max<std::int64_t>(0, Backpack::MAX_STACK - there->count));
        if (merged == 0) return false;
        BackpackItem target = *to.take(b);
        target.count += merged;
        (void)from.take(a, merged);
        return to.put(b, std::move(target));
    }
    // A part cannot swap with a different item: where would the rest go?
    if (moving != source->count) return false;
    BackpackItem leaving = *from.take(a);
    BackpackItem coming = *to.take(b);
    return from.put(a, std::move(coming)) && to.put(b, std::move(leaving));
}

}  // namespace lw
