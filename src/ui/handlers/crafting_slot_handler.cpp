/*
 * Links one ingredient row to the crafting window, which is asked for the item placed in the row
 * and for the id the row wants. Dragging out packs the placed item into a payload, dropping in
 * sends a move request, and hovering is reported to the window. The window is held by reference
 * and tested before each use.
 */
#include "src/ui/handlers/crafting_slot_handler.h"

#include "engine/ui/TextureRect.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/handlers/item_slot_props.h"
#include "src/ui/overlays/crafting_window.h"

namespace game {

using engine::Value;
namespace props = item_slot_props;

CraftingSlotHandler::CraftingSlotHandler(std::string name, CraftingWindow* window, int index)
    : engine::TextureButton(std::move(name)), crafting_window(window), slot_index(index) {
    set_custom_minimum_size({SIZE, SIZE});
    set_ignore_texture_size(true);
    set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    set_focus_mode(FocusMode::NONE);
    auto* icon = add_new<engine::TextureRect>("ItemIcon");
    icon->set_anchors_preset(LayoutPreset::FULL_RECT, false);
    icon->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    icon->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    // The icon covers the whole button, so it must ignore the mouse for hovering, drags and drops
    // to reach the button beneath.
    icon->set_mouse_filter(MouseFilter::IGNORE);
    icon->hide();
    _icon = icon;
    mouse_entered.connect(this, [this] {
        if (CraftingWindow* w = crafting_window.get()) w->on_slot_hover(this, true);
    });
    mouse_exited.connect(this, [this] {
        if (CraftingWindow* w = crafting_window.get()) w->on_slot_hover(this, false);
    });
}

Value CraftingSlotHandler::_get_drag_data(engine::Vector2 /*at*/) {
    CraftingWindow* window = crafting_window.get();
    if (!window || props::own_character_dead(*this)) return nullptr;
    const Value item = window->slot_item(slot_index);
    if (item.empty()) return nullptr;
    ItemDragPayload payload;
    payload.origin = "craft";
    payload.slot_index = slot_index;
    // Must agree with the tab in location(), which is 0 for crafting places.
    payload.container_tab = 0;
    payload.loc = location();
    payload.item_data = item;
    set_drag_preview(window->make_item_drag_preview(this, item));
    return payload.to_value();
}

bool CraftingSlotHandler::_can_drop_data(engine::Vector2 /*at*/, const Value& data) {
    const CraftingWindow* window = crafting_window.get();
    const std::optional<ItemDragPayload> payload = ItemDragPayload::from_value(data);
    if (!window || !payload) return false;
    // An empty id means the row wants nothing. Refusing it outright also keeps a payload with an
    // empty def from matching such a row.
    const std::string wanted = window->slot_item_id(slot_index);
    return !wanted.empty() && payload->def() == wanted;
}

void CraftingSlotHandler::_drop_data(engine::Vector2 at, const Value& data) {
    // This check also proves that the payload parses, which the unguarded dereference on the next
    // line relies on.
    if (!_can_drop_data(at, data)) return;
    const ItemDragPayload payload = *ItemDragPayload::from_value(data);
    // Dropping the item back on the row it came from sends no request.
    if (payload.loc == location()) return;
    // Always the whole stack: the server puts in what the recipe can use.
    if (WebSocketServiceNew* socket = WebSocketServiceNew::get())
        socket->send_inventory_move(payload.loc.to_value(), location().to_value());
}

std::unique_ptr<engine::Control> CraftingSlotHandler::_make_custom_tooltip(const std::string& /*text*/) {
    return props::build_tooltip(*this, "");
}

}  // namespace game
