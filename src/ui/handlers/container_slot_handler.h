#pragma once
// One button of the equipment window's backpack grid (ContainerGrid/ContSlot<n>):
// it drags the item at its bound place (origin "container"), takes item drops by the
// backpack rules and shows the rich item tooltip. It keeps nothing but the slot
// properties its window writes; items are read from EquipmentManager, and a drop only
// sends a request: the slots change when the server's inventory update arrives.
//
// Drop rules, in order: no valid place or no window: nothing; the same place: nothing;
// a socket upgrade from the backpack onto an item that takes upgrades: `socket_item`;
// from the guild stash: the whole stack; a stack onto an empty slot or the same kind:
// the quantity chooser, then a move of that many; otherwise a move of the whole stack
// (a different item in the target is the server's to swap or refuse).

#include <memory>
#include <optional>
#include <string>

#include "engine/ui/Button.h"
#include "src/ui/handlers/item_drag_payload.h"

namespace game {

class EquipmentPanel;

class ContainerSlotHandler : public engine::Button {
public:
    explicit ContainerSlotHandler(std::string name);

    // `slot_loc`, else `item_loc`; only a backpack place ("inv", tab and slot 0 or more).
    [[nodiscard]] std::optional<ItemLocation> slot_location() const;

    [[nodiscard]] engine::Value _get_drag_data(engine::Vector2 at) override;
    [[nodiscard]] bool _can_drop_data(engine::Vector2 at, const engine::Value& data) override;
    void _drop_data(engine::Vector2 at, const engine::Value& data) override;
    [[nodiscard]] std::unique_ptr<engine::Control> _make_custom_tooltip(const std::string& text) override;

private:
    [[nodiscard]] EquipmentPanel* _window() const;
};

}  // namespace game
