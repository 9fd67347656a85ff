/*
 * Lets a drop through when its payload parses and lies in the backpack, then hands the place and
 * item to the combining window under this slot's index.
 */
#include "src/ui/handlers/combine_item_slot.h"

#include "src/ui/handlers/item_drag_payload.h"
#include "src/ui/overlays/combine_items_window.h"

namespace game {

CombineItemSlot::CombineItemSlot(std::string name, CombineItemsWindow* window, int index)
    : engine::TextureButton(std::move(name)), combine_window(window), combine_index(index) {}

bool CombineItemSlot::accepts(const engine::Value& data) {
    const std::optional<ItemDragPayload> payload = ItemDragPayload::from_value(data);
    return payload && payload->loc.loc == "inv";
}

bool CombineItemSlot::_can_drop_data(engine::Vector2, const engine::Value& data) { return accepts(data); }

void CombineItemSlot::_drop_data(engine::Vector2, const engine::Value& data) {
    // Parsed and checked again here, so a direct call obeys the same rule; if the window is gone,
    // the drop does nothing.
    const std::optional<ItemDragPayload> payload = ItemDragPayload::from_value(data);
    CombineItemsWindow* window = combine_window.get();
    if (!payload || payload->loc.loc != "inv" || !window) return;
    window->select_item(combine_index, payload->loc.to_value(), payload->item_data);
}

}  // namespace game
