/*
 * Moves items between a backpack and a sparse map of worn items, where a missing key is an empty
 * slot. Item types, hands and weights come through the facts callback, and refusal holds the
 * fitting rules that equip, unequip and move share. Each operation finishes its checks before it
 * takes anything, so a Change with an error means both sides are as they were. A successful one
 * lists the slots to report, which delta turns into wire entries.
 */
#include "server/game/equipment_doll.h"

#include <algorithm>
#include <array>
#include <utility>

namespace lw {

namespace {

// Item type -> the doll slot it is worn in.
constexpr std::array<std::pair<std::string_view, int>, 14> SLOT_OF_TYPE{{
    {"necklace", 0}, {"helmet", 1}, {"container", 2}, {"weapon", 3}, {"tool", 3}, {"chest", 4}, {"shield", 5},
    {"ring", 6}, {"belt", 7}, {"ammo", 8}, {"pouch", 9}, {"legs", 10}, {"light", 11}, {"boots", 12},
}};

// Types that accept a defensive upgrade. Worn types outside this list and \"weapon\", such as a
// ring, accept neither kind.
constexpr std::array<std::string_view, 6> DEFENSIVE_TYPES = {"shield", "helmet", "chest", "legs", "boots", "belt"};

bool two_handed(const BackpackItem& item, const FactsOf& facts) { return facts(item.def).hands >= 2; }

}  // namespace

std::optional<int> EquipmentDoll::slot_for_type(std::string_view type) {
    for (const auto& [name, slot] : SLOT_OF_TYPE)
        if (name == type) return slot;
    return std::nullopt;
}

// The pointer leads into the map, so it is good only until that slot's item is erased.
const BackpackItem* EquipmentDoll::at(int slot) const {
    const auto it = _items.find(slot);
    return it == _items.end() ? nullptr : &it->second;
}

// Checks the slot, its vacancy and the count, but not whether the type belongs there, as it has no
// facts to ask.
bool EquipmentDoll::put(int slot, BackpackItem item) {
    if (!valid_slot(slot) || _items.contains(slot) || item.count < 1) return false;
    _items.emplace(slot, std::move(item));
    return true;
}

bool EquipmentDoll::two_handed_in_main(const FactsOf& facts) const {
    const BackpackItem* main = at(MAIN_HAND);
    return main && two_handed(*main, facts);
}

std::string EquipmentDoll::refusal(const BackpackItem& item, int slot, const FactsOf& facts) const {
    if (!valid_slot(slot)) return "invalid_move";
    const std::optional<int> wanted = slot_for_type(facts(item.def).type);
    if (!wanted || *wanted != slot) return "type_mismatch";
    // The type test alone would let a shield in beside a two-handed weapon.
    if (slot == OFF_HAND && two_handed_in_main(facts)) return "slot_locked";
    return {};
}

EquipmentDoll::Change EquipmentDoll::equip(Backpack& bag, int from, int slot, const FactsOf& facts) {
    const BackpackItem* item = bag.at(from);
    if (!item) return {{}, {}, "not_found"};
    // ANY_SLOT doubles as the mark for a type that is never worn, which the next line refuses.
    if (slot == ANY_SLOT) slot = slot_for_type(facts(item->def).type).value_or(ANY_SLOT);
    if (slot == ANY_SLOT) return {{}, {}, "type_mismatch"};
    if (std::string refused = refusal(*item, slot, facts); !refused.empty()) return {{}, {}, std::move(refused)};
    Change change{{from}, {slot}, {}};
    // A two-handed item empties the off hand into the backpack: the slot it leaves is free
    // unless the main hand's own item takes it.
    std::optional<int> off_hand_to;
    if (slot == MAIN_HAND && two_handed(*item, facts) && at(OFF_HAND)) {
        if (!at(MAIN_HAND)) {
            // With the main hand empty nothing comes back to `from`, so the off hand's item can go
            // there even when the backpack is full.
            off_hand_to = from;
        } else {
            // Here `from` is promised to the old main-hand item, so the off hand needs another
            // slot. Equipping from 4 over a sword and shield sends the sword to 4 and the shield
            // to the lowest free slot.
            for (int s = 0; s < Backpack::SLOTS && !off_hand_to; ++s)
                if (s != from && !bag.at(s)) off_hand_to = s;
        }
        if (!off_hand_to) return {{}, {}, "inventory_full"};
    }
    // The last refusal is behind this line. `item` points into the backpack and must not be read
    // once its slot is emptied.
    BackpackItem taken = *bag.take(from);
    std::optional<BackpackItem> old;
    // The old item has to leave the map first, since emplace does not replace an existing key.
    if (auto it = _items.find(slot); it != _items.end()) {
        old = std::move(it->second);
        _items.erase(it);
    }
    _items.emplace(slot, std::move(taken));
    if (old) (void)bag.put(from, std::move(*old));
    if (off_hand_to) {
        BackpackItem off = std::move(_items.at(OFF_HAND));
        _items.erase(OFF_HAND);
        (void)bag.put(*off_hand_to, std::move(off));
        change.doll.push_back(OFF_HAND);
        // `from` is already in the list, so a second entry would report the same slot twice.
        if (*off_hand_to != from) change.bag.push_back(*off_hand_to);
    }
    return change;
}

EquipmentDoll::Change EquipmentDoll::unequip(Backpack& bag, int slot, int to, const FactsOf& facts) {
    const auto it = _items.find(slot);
    if (it == _items.end()) return {{}, {}, "not_found"};
    if (!Backpack::valid_slot(to)) return {{}, {}, "invalid_move"};
    if (const BackpackItem* there = bag.at(to)) {
        // Trading places: the backpack's item must fit the slot it would take.
        if (std::string refused = refusal(*there, slot, facts); !refused.empty()) return {{}, {}, std::move(refused)};
        // refusal only guards the off hand against a two-handed main hand, not the reverse. Unlike
        // equip, a swap finds no new place for the off hand's item, so it is turned down.
        if (slot == MAIN_HAND && two_handed(*there, facts) && at(OFF_HAND)) return {{}, {}, "no_weapon_space"};
        BackpackItem incoming = *bag.take(to);
        (void)bag.put(to, std::move(it->second));
        // The map entry is refilled rather than erased, so the doll slot stays occupied through
        // the trade.
        it->second = std::move(incoming);
        return {{to}, {slot}, {}};
    }
    (void)bag.put(to, std::move(it->second));
    _items.erase(it);
    return {{to}, {slot}, {}};
}

EquipmentDoll::Change EquipmentDoll::move(int from, int to, const FactsOf& facts) {
    const BackpackItem* item = at(from);
    if (!item) return {{}, {}, "not_found"};
    if (from == to) return {{}, {from}, {}};
    // Moving a helmet from 1 to 4 ends here: its type wants slot 1, so the answer is
    // \"type_mismatch\".
    if (std::string refused = refusal(*item, to, facts); !refused.empty()) return {{}, {}, std::move(refused)};
    // Every type has one slot, so a move that fits only ever lands where it already is.
    return {{}, {from}, {}};
}

EquipmentDoll::Change EquipmentDoll::socket(Backpack& bag, int from, int slot, const FactsOf& facts) {
    const BackpackItem* upgrade = bag.at(from);
    if (!upgrade) return {{}, {}, "not_found"};
    const std::string kind = facts(upgrade->def).type;
    if (kind != "socket_attack" && kind != "socket_defense") return {{}, {}, "invalid_socket_source"};
    const auto it = _items.find(slot);
    if (it == _items.end() || it->second.sockets <= 0) return {{}, {}, "invalid_socket_target"};
    BackpackItem& target = it->second;
    // `sockets` is the capacity and `socketed` the ones in use: two upgrades in an item with two
    // sockets leave no room.
    if (static_cast<std::int64_t>(target.socketed.size()) >= target.sockets) return {{}, {}, "socket_full"};
    const std::string type = facts(target.def).type;
    const bool fits = kind == "socket_attack" ? type == "weapon"
                                              : std::find(DEFENSIVE_TYPES.begin(), DEFENSIVE_TYPES.end(), type) !=
                                                    DEFENSIVE_TYPES.end();
    if (!fits) return {{}, {}, "socket_type_mismatch"};
    // Takes one piece off the stack and keeps just its definition id in the equipped item.
    target.socketed.push_back(bag.take(from, 1)->def);
    return {{from}, {slot}, {}};
}

engine::Value EquipmentDoll::delta(const std::vector<int>& slots) const {
    engine::Value entries = engine::Value::array();
    for (int slot : slots) {
        engine::Value entry = {{"slot", slot}};
        // An entry without \"item\" tells the receiver that the slot is now empty.
        if (const BackpackItem* item = at(slot)) entry["item"] = item->to_wire();
        entries.push_back(std::move(entry));
    }
    return entries;
}

engine::Value EquipmentDoll::snapshot() const {
    engine::Value doll = engine::Value::object();
    for (const auto& [slot, item] : _items) doll[std::to_string(slot)] = item.to_wire();
    return doll;
}

double EquipmentDoll::weight(const FactsOf& facts) const {
    double total = 0.0;
    // A stack of 50 at 0.1 each weighs 5.0. Upgrades set into sockets add nothing.
    for (const auto& [slot, item] : _items) total += facts(item.def).weight * static_cast<double>(item.count);
    return total;
}

}  // namespace lw
