// ItemsDB: what a tooltip knows of one instance: the server's detailed answer,
// the caller's fields and the instance's current fields in the stores.
#include "src/stores/depot_state.h"
#include "src/stores/empty_value.h"
#include "src/stores/equipment_manager.h"
#include "src/stores/items_db.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// Linear search of a two-level tab and slot container. The result points into that container, so
// it is good only while the store leaves the item in place.
template <class Tabs>
const Value* find_in_tabs(const Tabs& tabs, std::int64_t iid) {
    for (const auto& [tab, slots] : tabs)
        for (const auto& [slot, item] : slots)
            if (val::get_int(item, "iid") == iid) return &item;
    return nullptr;
}

// Looks at worn equipment first, then the inventory tabs, and at the depot only while it is open;
// the first match wins.
const Value* find_instance(std::int64_t iid) {
    if (const EquipmentManager* store = EquipmentManager::get()) {
        for (const auto& [slot, item] : store->equipment)
            if (val::get_int(item, "iid") == iid) return &item;
        if (const Value* found = find_in_tabs(store->inv, iid)) return found;
    }
    if (const DepotState* depot = DepotState::get(); depot && depot->is_open) return find_in_tabs(depot->tabs, iid);
    return nullptr;
}

// A shallow merge: a key present in both takes the new value whole, nested objects included.
// Anything but an object changes nothing.
void merge_into(Value& into, const Value& from) {
    if (!from.is_object()) return;
    for (const auto& [key, value] : from.items()) into[key] = value;
}

}  // namespace

void ItemsDB::cache_item_info(const Value& answer) {
    const std::int64_t iid = val::get_int(answer, "iid");
    if (iid == 0) return;
    Value copy = answer;
    copy["socketed"] = normalize_socketed(val::get(answer, "socketed"));
    // Only an unseen id joins the order queue, so map and queue hold the same ids. A repeated
    // answer replaces the value but keeps its old place in line for eviction.
    if (!_item_info.contains(iid)) {
        // The server can name any number of instances; the oldest answers go first.
        if (_item_info_order.size() >= CACHE_CAP) {
            _item_info.erase(_item_info_order.front());
            _item_info_order.pop_front();
        }
        _item_info_order.push_back(iid);
    }
    _item_info[iid] = std::move(copy);
}

// The reference points into the cache; do not hold it across cache_item_info, which may evict the
// entry.
const Value& ItemsDB::cached_item_info(std::int64_t iid) const {
    auto it = _item_info.find(iid);
    return it == _item_info.end() ? empty_object() : it->second;
}

Value ItemsDB::run_state_of(std::int64_t iid) const {
    if (iid == 0) return Value::object();
    const Value* item = find_instance(iid);
    if (!item) return Value::object();
    Value state = {{"quality", val::get_string(*item, "quality", "common")}, {"count", val::get_int(*item, "count", 1)}};
    // The three charge fields travel together because charge_left_ms needs them all. They are left
    // out for an item without a charge, since a written zero would read as burnt out.
    if (val::has(*item, "remaining_ms")) {
        state["remaining_ms"] = val::get_int(*item, "remaining_ms");
        state["active"] = val::get_bool(*item, "active");
        state["received_msec"] = val::get_int(*item, "received_msec");
    }
    return state;
}

// Later layers win: with a count of 5 in the cached answer and 3 in the store, the tooltip gets 3.
// The merge works on a copy, so the catalog's definition stays unchanged.
Value ItemsDB::tooltip_fields(std::int64_t iid, std::string_view def_id, const Value& fields) const {
    Value merged = get_def(def_id);
    if (!merged.is_object()) merged = Value::object();
    merge_into(merged, cached_item_info(iid));
    merge_into(merged, fields);
    if (merged.contains("socketed")) merged["socketed"] = normalize_socketed(merged["socketed"]);
    merge_into(merged, run_state_of(iid));
    return merged;
}

}  // namespace game
