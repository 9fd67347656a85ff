/*
 * Converts item places and drag payloads between loose engine values and typed records.
 * ItemDragPayload::from_value leaves its place to ItemLocation::from_value, and each to_value
 * writes the same keys that the reader looks for, so a record survives the round trip.
 */
#include "src/ui/handlers/item_drag_payload.h"

namespace game {

namespace val = engine::val;

std::optional<ItemLocation> ItemLocation::from_value(const engine::Value& value) {
    if (!value.is_object()) return std::nullopt;
    const engine::Value& loc = val::get(value, "loc");
    const engine::Value& tab = val::get(value, "tab");
    const engine::Value& slot = val::get(value, "slot");
    // Only the types are checked, not the ranges: {"equip", 0, -1} passes, and is_backpack is what
    // turns negative places down.
    if (!loc.is_string() || !val::is_whole_number(tab) || !val::is_whole_number(slot)) return std::nullopt;
    return ItemLocation{loc.get<std::string>(), val::get_int(value, "tab"), val::get_int(value, "slot")};
}

engine::Value ItemLocation::to_value() const { return {{"loc", loc}, {"tab", tab}, {"slot", slot}}; }

std::optional<ItemDragPayload> ItemDragPayload::from_value(const engine::Value& data) {
    // A skill-bar payload has a `slot_index` but neither of these keys, so it stops here.
    if (!data.is_object() || !data.contains("item_data") || !data.contains("loc")) return std::nullopt;
    const std::optional<ItemLocation> loc = ItemLocation::from_value(data["loc"]);
    if (!loc || !data["item_data"].is_object()) return std::nullopt;
    ItemDragPayload payload;
    payload.origin = val::get_string(data, "origin");
    payload.slot_index = val::get_int(data, "slot_index");
    // Stays unset when the key is absent, which keeps "no tab" apart from tab 0; to_value leaves
    // the key out in the same case.
    if (data.contains("container_tab")) payload.container_tab = val::get_int(data, "container_tab");
    payload.loc = *loc;
    payload.item_data = data["item_data"];
    return payload;
}

engine::Value ItemDragPayload::to_value() const {
    engine::Value out = {{"origin", origin}, {"slot_index", slot_index}, {"loc", loc.to_value()}, {"item_data", item_data}};
    if (container_tab) out["container_tab"] = *container_tab;
    return out;
}

std::int64_t ItemDragPayload::count() const { return val::get_int(item_data, "count", 1); }
std::int64_t ItemDragPayload::iid() const { return val::get_int(item_data, "iid"); }
std::string ItemDragPayload::def() const { return val::get_string(item_data, "def"); }

}  // namespace game
