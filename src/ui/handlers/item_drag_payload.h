#pragma once
// What an item slot offers when it is dragged, and where an item lives in a
// request. Both travel as dictionaries (the interface's drag data and the wire
// keys are the same); these records read and write them in one place so every
// drop target judges a payload the same way.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Value.h"

namespace game {

// One item place in a request: "inv" (tab 0..3), "equip" (tab 0, slot 0..12, -1 lets
// the server choose), "depot" (tab 0 or 1), "guild_stash" (tab 0), "craft" (tab 0, row).
struct ItemLocation {
    std::string loc;
    std::int64_t tab = 0;
    std::int64_t slot = 0;

    [[nodiscard]] static ItemLocation inv(std::int64_t tab, std::int64_t slot) { return {"inv", tab, slot}; }
    [[nodiscard]] static ItemLocation equip(std::int64_t slot) { return {"equip", 0, slot}; }
    // A dictionary with a text "loc" and whole-number "tab" and "slot"; anything else is none.
    [[nodiscard]] static std::optional<ItemLocation> from_value(const engine::Value& value);
    [[nodiscard]] engine::Value to_value() const;
    // A backpack place: "inv" with tab and slot 0 or more.
    [[nodiscard]] bool is_backpack() const { return loc == "inv" && tab >= 0 && slot >= 0; }

    bool operator==(const ItemLocation&) const = default;
};

// The drag data of an item slot: origin "container" (backpack), "equipment" (doll, no
// container tab), "depot", "guild_stash" or "craft"; `item_data` is the source store's
// record of the item when the drag starts.
struct ItemDragPayload {
    std::string origin;
    std::int64_t slot_index = 0;
    std::optional<std::int64_t> container_tab;
    ItemLocation loc;
    engine::Value item_data = engine::Value::object();

    // Drop targets tell an item payload by its having both `item_data` and a valid `loc`;
    // the skill-bar and skill payloads are none.
    [[nodiscard]] static std::optional<ItemDragPayload> from_value(const engine::Value& data);
    [[nodiscard]] engine::Value to_value() const;

    [[nodiscard]] std::int64_t count() const;  // 1 when absent
    [[nodiscard]] std::int64_t iid() const;    // 0 when absent
    [[nodiscard]] std::string def() const;
};

}  // namespace game
