/*
 * Keeps items in a sparse map from slot to item, where an empty slot has no entry at all. Changes
 * go through putting, taking and moving, which check everything before they touch the map, so a
 * refused call leaves it as it was. The slots a move returns are meant for the delta, which reads
 * their state afterwards.
 */
#include "server/game/backpack.h"

#include <algorithm>

namespace lw {

engine::Value BackpackItem::to_wire() const {
    return {{"iid", iid}, {"def", def}, {"count", count}, {"quality", quality}, {"sockets", sockets},
            {"socketed", socketed}};
}

const BackpackItem* Backpack::at(int slot) const {
    const auto it = _items.find(slot);
    return it == _items.end() ? nullptr : &it->second;
}

std::optional<int> Backpack::slot_of(std::int64_t iid) const {
    // 0 marks a part that has no instance id yet, so it never identifies an item.
    if (iid == 0) return std::nullopt;
    for (const auto& [slot, item] : _items)
        if (item.iid == iid) return slot;
    return std::nullopt;
}

std::optional<int> first_free_of(const std::map<int, BackpackItem>& items, int slots) {
    for (int slot = 0; slot < slots; ++slot)
        if (!items.contains(slot)) return slot;
    return std::nullopt;
}

std::optional<BackpackItem> take_from(std::map<int, BackpackItem>& items, int slot, std::int64_t quantity) {
    const auto it = items.find(slot);
    if (it == items.end() || quantity < 0) return std::nullopt;
    // Asking for more than the stack holds takes all of it: 8 from a stack of 5 gives the 5, with
    // their instance id, and empties the slot.
    if (quantity == 0 || quantity >= it->second.count) {
        BackpackItem whole = std::move(it->second);
        items.erase(it);
        return whole;
    }
    BackpackItem part = it->second;
    // The stack left behind keeps the id; a copy of it here would put two items under one.
    part.iid = 0;
    part.count = quantity;
    it->second.count -= quantity;
    return part;
}

std::optional<int> Backpack::first_free() const { return first_free_of(_items, SLOTS); }

bool Backpack::put(int slot, BackpackItem item) {
    if (!valid_slot(slot) || _items.contains(slot) || item.count < 1) return false;
    _items.emplace(slot, std::move(item));
    return true;
}

std::optional<BackpackItem> Backpack::take(int slot, std::int64_t quantity) { return take_from(_items, slot, quantity); }

std::vector<int> Backpack::move(int from, int to, std::int64_t quantity, std::int64_t new_iid) {
    const auto source = _items.find(from);
    if (!valid_slot(to) || from == to || source == _items.end() || quantity < 0) return {};
    const std::int64_t moving = quantity == 0 ? source->second.count : std::min(quantity, source->second.count);
    const auto target = _items.find(to);
    if (target == _items.end()) {
        // Moving 2 of 5 gives a part with id 0, which becomes `new_iid`; moving all 5 keeps the
        // old id and leaves `new_iid` unused.
        BackpackItem part = *take(from, moving);
        if (part.iid == 0) part.iid = new_iid;
        _items.emplace(to, std::move(part));
        return {from, to};
    }
    BackpackItem& there = target->second;
    // Socketed items never merge, even when equal, because one stack has room for just one list of
    // socket contents.
    const bool same = there.def == source->second.def && there.quality == source->second.quality &&
                      there.sockets == 0 && source->second.sockets == 0;
    if (same) {
        // With 990 in the target and 50 moving, room is 10: the target reaches 1000 and the source
        // keeps its id and the rest. A full target gives 0, which counts as refused.
        const std::int64_t room = std::max<std::int64_t>(0, MAX_STACK - there.count);
        const std::int64_t merged = std::min(moving, room);
        if (merged == 0) return {};
        there.count += merged;
        (void)take(from, merged);
        return {from, to};
    }
    // A part cannot swap with a different item: where would the rest go?
    if (moving != source->second.count) return {};
    // Whole items change places, so each instance id travels with its item.
    std::swap(source->second, there);
    return {from, to};
}

engine::Value Backpack::delta(const std::vector<int>& slots) const {
    engine::Value entries = engine::Value::array();
    for (int slot : slots) {
        engine::Value entry = {{"tab", TAB}, {"slot", slot}};
        if (const BackpackItem* item = at(slot)) entry["item"] = item->to_wire();
        entries.push_back(std::move(entry));
    }
    return entries;
}

engine::Value Backpack::snapshot() const {
    engine::Value tab = engine::Value::object();
    for (const auto& [slot, item] : _items) tab[std::to_string(slot)] = item.to_wire();
    return tab;
}

}  // namespace lw
