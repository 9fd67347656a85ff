/*
 * Turns inventory messages from the socket into item stacks held in per-slot maps, then signals
 * listeners. Full replacements and deltas both pass their items through wrap_item, which builds a
 * stack with take_in_item and switches on per-frame processing when the item is timed. _process
 * then works out the light states again at intervals and switches itself off once it finds no
 * timed item. Messages reach the store only after connect_to_socket has been given a socket; a
 * null one is ignored.
 */
#include "src/stores/equipment_manager.h"
#include "src/core/autoload.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/empty_value.h"
#include "src/stores/items_db.h"
#include "src/core/log.h"
#include "src/stores/store_keys.h"

namespace game {

using engine::Value;
namespace val = engine::val;
using store_keys::field_to_int;
using store_keys::key_to_int;

namespace {

void warn_once(std::string_view key, std::string_view event, const Value& fields) {
    if (Log* log = Log::get()) log->warn_once(key, event, fields);
}

}  // namespace

EquipmentManager::EquipmentManager() : engine::Node("EquipmentManager") {}

EquipmentManager* EquipmentManager::get() { return autoload_as<EquipmentManager>("EquipmentManager"); }

void EquipmentManager::_ready() {
    set_process(false);
    connect_to_socket(WebSocketServiceNew::get());
}

void EquipmentManager::connect_to_socket(WebSocketServiceNew* socket) {
    if (!socket) return;
    // The handlers stay with the socket and could outlive this node, so they hold an ObjectRef and
    // do nothing once the store is gone.
    engine::ObjectRef<EquipmentManager> self(this);
    socket->stores.equipment_apply_inventory_snapshot = [self](const Value& data) {
        if (EquipmentManager* store = self.get()) store->apply_spawn_inventory(data);
    };
    socket->stores.equipment_apply_inventory_delta = [self](const Value& data) {
        if (EquipmentManager* store = self.get()) store->apply_inventory_delta(data);
    };
}

Value EquipmentManager::take_in_item(const Value& wire) {
    ItemsDB* items = ItemsDB::get();
    const std::string def = val::get_string(wire, "def");
    Value stack = {{"iid", val::get_int(wire, "iid")},
                   {"def", def},
                   {"count", val::get_int(wire, "count", 1)},
                   {"quality", val::get_string(wire, "quality", "common")},
                   {"sockets", std::clamp<std::int64_t>(val::get_int(wire, "sockets"), 0, ItemsDB::MAX_SOCKETS)},
                   {"socketed", ItemsDB::normalize_socketed(val::get(wire, "socketed"))},
                   {"name", items ? items->get_display_name(def) : def},
                   {"icon_path", ItemsDB::icon_path(def)}};
    // Only an item sent with remaining_ms gets the run fields. The mere presence of light_state,
    // even as an empty text, marks a stack as timed for wrap_item, equip_item and the poll. It is
    // set last because light_state_id is handed the stack with the other run fields in it.
    if (val::has(wire, "remaining_ms")) {
        stack["remaining_ms"] = val::get_int(wire, "remaining_ms");
        stack["active"] = val::get_bool(wire, "active");
        // Never 0, which would mean "arrival unknown".
        stack["received_msec"] = std::max<std::uint64_t>(1, engine::Clock::ticks_msec());
        stack["light_state"] = items ? items->light_state_id(def, stack) : "";
    }
    return stack;
}

Value EquipmentManager::wrap_item(const Value& wire) {
    Value stack = take_in_item(wire);
    if (stack.contains("light_state")) set_process(true);
    return stack;
}

void EquipmentManager::apply_inventory_snapshot(const Value& data) {
    if (!data.is_object() || data.empty()) return;
    replace_from(data);
}

void EquipmentManager::apply_spawn_inventory(const Value& data) {
    replace_from(data.is_object() ? data : Value::object());
}

// Rebuilds both maps from nothing and signals only when items and capacities are all in place, so
// no listener sees a half-replaced store. An entry whose key is not an integer is skipped and the
// rest still load.
void EquipmentManager::replace_from(const Value& data) {
    // Named: iterating the items of a temporary would outlive it.
    const Value worn = val::get_object(data, "equipment");
    const Value carried = val::get_object(data, "inv");
    equipment.clear();
    for (const auto& [key, item] : worn.items()) {
        const auto slot = key_to_int(key);
        if (!slot) {
            warn_once("inventory_key:equipment", "inventory_entry_skipped", {{"part", "equipment"}, {"key", key}});
            continue;
        }
        equipment[*slot] = wrap_item(item);
    }
    inv.clear();
    for (const auto& [tab_key, slots] : carried.items()) {
        const auto tab = key_to_int(tab_key);
        if (!tab) {
            warn_once("inventory_key:inv", "inventory_entry_skipped", {{"part", "inv"}, {"key", tab_key}});
            continue;
        }
        Tab& entries = inv[*tab];
        if (!slots.is_object()) continue;
        for (const auto& [slot_key, item] : slots.items()) {
            if (const auto slot = key_to_int(slot_key)) entries[*slot] = wrap_item(item);
        }
    }
    // Defaults go in first because overwrite_capacities touches only the tabs its list covers:
    // [15, 5] ends as 15, 5, 0, 0, and an empty list leaves 10, 0, 0, 0.
    capacities = DEFAULT_CAPACITIES;
    overwrite_capacities(val::get_array(data, "capacities"));
    inventory_changed.emit();
    emit_all_slots();
}

// Entries past INV_TABS are ignored, and tabs beyond the end of a short list keep their value. Of
// the values, 12.7 gives 12, 25 gives 20, and -3 or a non-number gives 0.
void EquipmentManager::overwrite_capacities(const Value& list) {
    const std::size_t n = std::min<std::size_t>(list.size(), INV_TABS);
    for (std::size_t i = 0; i < n; ++i) {
        // A tab never has more slots than the grid shows.
        const std::int64_t value = list[i].is_number() ? static_cast<std::int64_t>(list[i].get<double>()) : 0;
        capacities[i] = static_cast<int>(std::clamp<std::int64_t>(value, 0, INV_SLOTS_PER_TAB));
    }
}

// Touches only the slots the message names: an entry with an item fills its slot, one without
// empties it. A bad entry is dropped alone and does not hold back those after it.
void EquipmentManager::apply_inventory_delta(const Value& data) {
    if (!data.is_object()) return;
    bool changed = false;
    std::vector<int> changed_slots;
    for (const Value& entry : val::get_array(data, "equipment")) {
        const int slot = field_to_int(entry, "slot").value_or(-1);
        if (slot < 0 || slot >= EQUIP_SLOT_COUNT) continue;
        if (val::has(entry, "item")) equipment[slot] = wrap_item(entry["item"]);
        else equipment.erase(slot);
        changed_slots.push_back(slot);
        changed = true;
    }
    for (const Value& entry : val::get_array(data, "inv")) {
        const auto tab = field_to_int(entry, "tab");
        const auto slot = field_to_int(entry, "slot");
        if (!tab || !slot || *tab < 0 || *tab >= INV_TABS || *slot < 0 || *slot >= INV_SLOTS_PER_TAB) {
            // Writing such an entry to tab 0 slot 0 would show an item where there is none.
            warn_once("inventory_delta_slot", "inventory_entry_skipped", {{"part", "inv"}, {"entry", entry.dump().substr(0, 200)}});
            continue;
        }
        if (val::has(entry, "item")) {
            inv[*tab][*slot] = wrap_item(entry["item"]);
        } else if (auto it = inv.find(*tab); it != inv.end()) {
            it->second.erase(*slot);
        }
        changed = true;
    }
    if (val::has(data, "capacities")) {
        overwrite_capacities(val::get_array(data, "capacities"));
        changed = true;
    }
    // Signals wait for all the writes, so a handler sees the whole delta applied. A slot named
    // twice is signalled twice. An error text is passed on even when nothing changed.
    if (changed) inventory_changed.emit();
    for (int slot : changed_slots) equipment_changed.emit(slot, get_equipped_item(slot));
    const std::string error = val::get_string(data, "error");
    if (!error.empty()) inventory_error.emit(error);
}

// The reference points into the map: it is good until the slot is erased or the map cleared, and a
// later overwrite of the slot shows through it.
const Value& EquipmentManager::get_equipped_item(int slot) const {
    auto it = equipment.find(slot);
    return it == equipment.end() ? empty_object() : it->second;
}

Value EquipmentManager::get_all_equipped() const {
    Value all = Value::array();
    for (int slot = 0; slot < EQUIP_SLOT_COUNT; ++slot) all.push_back(get_equipped_item(slot));
    return all;
}

const Value& EquipmentManager::get_inv_item(int tab, int slot) const {
    auto t = inv.find(tab);
    if (t == inv.end()) return empty_object();
    auto s = t->second.find(slot);
    return s == t->second.end() ? empty_object() : s->second;
}

int EquipmentManager::tab_capacity(int tab) const {
    return tab >= 0 && tab < INV_TABS ? capacities[static_cast<std::size_t>(tab)] : 0;
}

// Searches within each tab's capacity, so a tab of capacity 0 is passed over. With capacities 10,
// 0, 0, 0 and slots 0 to 2 taken, the answer is tab 0, slot 3; a full backpack gives an empty
// dictionary.
Value EquipmentManager::first_free_slot() const {
    for (int tab = 0; tab < INV_TABS; ++tab) {
        for (int slot = 0; slot < tab_capacity(tab); ++slot) {
            if (get_inv_item(tab, slot).empty()) return {{"loc", "inv"}, {"tab", tab}, {"slot", slot}};
        }
    }
    return Value::object();
}

// Stores the item as given, without take_in_item, so it must already be a stack. An empty or
// non-dictionary item clears the slot, which is what unequip_item relies on.
void EquipmentManager::equip_item(int slot, const Value& item) {
    if (slot < 0 || slot >= EQUIP_SLOT_COUNT) {
        if (Log* log = Log::get()) log->error("equipment_slot_invalid", {{"slot", slot}});
        return;
    }
    if (item.is_object() && !item.empty()) {
        equipment[slot] = item;
        if (item.contains("light_state")) set_process(true);
    } else {
        equipment.erase(slot);
    }
    equipment_changed.emit(slot, get_equipped_item(slot));
}

void EquipmentManager::clear_all_equipment() {
    equipment.clear();
    inv.clear();
    capacities = DEFAULT_CAPACITIES;
    inventory_changed.emit();
    emit_all_slots();
}

void EquipmentManager::emit_all_slots() {
    for (int slot = 0; slot < EQUIP_SLOT_COUNT; ++slot) equipment_changed.emit(slot, get_equipped_item(slot));
}

// Frame times add up to the interval, then restart from 0 with the excess dropped: two frames of
// 0.3 s make 0.6, one pass runs, and counting begins again at 0.
void EquipmentManager::_process(double delta) {
    _poll_accumulator += delta;
    if (_poll_accumulator < LIGHT_POLL_SECONDS) return;
    _poll_accumulator = 0.0;
    const ItemsDB* items = ItemsDB::get();
    int timed = 0;
    std::vector<int> changed_slots;
    bool inventory_moved = false;
    // Returns whether the state changed, but counts each timed item either way, since that count
    // keeps the poll running.
    auto refresh = [&](Value& item) -> bool {
        if (!item.contains("light_state")) return false;
        ++timed;
        const std::string now = items ? items->light_state_id(val::get_string(item, "def"), item) : "";
        if (now == val::get_string(item, "light_state")) return false;
        item["light_state"] = now;
        return true;
    };
    for (auto& [slot, item] : equipment)
        if (refresh(item)) changed_slots.push_back(slot);
    for (auto& [tab, slots] : inv)
        for (auto& [slot, item] : slots)
            if (refresh(item)) inventory_moved = true;
    // Emitted after both loops, because a handler that changed the maps would upset a loop still
    // walking them.
    for (int slot : changed_slots) equipment_changed.emit(slot, get_equipped_item(slot));
    if (inventory_moved) inventory_changed.emit();
    if (timed == 0) set_process(false);
}

}  // namespace game
