/*
 * Turns drags and drops on a backpack button into payloads and server requests. Both directions
 * first resolve the button's bound place and look for the equipment window among its ancestors,
 * then read the item at that place from the store. Nothing here changes the store.
 */
#include "src/ui/handlers/container_slot_handler.h"

#include "src/services/web_socket_service_new.h"
#include "src/stores/equipment_manager.h"
#include "src/stores/items_db.h"
#include "src/entities/split_stack_opener.h"
#include "src/ui/handlers/item_slot_props.h"
#include "src/ui/hud/equipment_panel.h"

namespace game {

using engine::Value;
namespace props = item_slot_props;

ContainerSlotHandler::ContainerSlotHandler(std::string name) : engine::Button(std::move(name)) {}

std::optional<ItemLocation> ContainerSlotHandler::slot_location() const {
    // The backpack test comes after the choice of property: a SLOT_LOC that names a place outside
    // the backpack gives nullopt, and ITEM_LOC is not tried in its stead.
    std::optional<ItemLocation> loc = props::location(*this, props::SLOT_LOC);
    if (!loc) loc = props::location(*this, props::ITEM_LOC);
    if (!loc || !loc->is_backpack()) return std::nullopt;
    return loc;
}

// Searched anew on each call, so no window pointer has to be kept up to date; null when no
// ancestor is an EquipmentPanel.
EquipmentPanel* ContainerSlotHandler::_window() const {
    for (engine::Node* n = get_parent(); n; n = n->get_parent())
        if (auto* window = dynamic_cast<EquipmentPanel*>(n)) return window;
    return nullptr;
}

Value ContainerSlotHandler::_get_drag_data(engine::Vector2 /*at*/) {
    EquipmentPanel* window = _window();
    const std::optional<ItemLocation> loc = slot_location();
    if (!window || !loc || props::own_character_dead(*this)) return nullptr;
    const EquipmentManager* store = EquipmentManager::get();
    if (!store) return nullptr;
    const Value& item = store->get_inv_item(static_cast<int>(loc->tab), static_cast<int>(loc->slot));
    if (item.empty()) return nullptr;
    ItemDragPayload payload;
    payload.origin = "container";
    payload.slot_index = loc->slot;
    payload.container_tab = loc->tab;
    payload.loc = *loc;
    payload.item_data = item;
    set_drag_preview(window->make_item_drag_preview(this, item));
    return payload.to_value();
}

bool ContainerSlotHandler::_can_drop_data(engine::Vector2 /*at*/, const Value& data) {
    // Takes a parsed payload from whatever place; the finer rules run in _drop_data, so an
    // accepted drop may still send nothing, as when it lands on its own place.
    return !is_disabled() && slot_location() && ItemDragPayload::from_value(data).has_value();
}

void ContainerSlotHandler::_drop_data(engine::Vector2 /*at*/, const Value& data) {
    const std::optional<ItemLocation> to = slot_location();
    const std::optional<ItemDragPayload> payload = ItemDragPayload::from_value(data);
    if (!_window() || !to || !payload || payload->loc == *to) return;
    WebSocketServiceNew* socket = WebSocketServiceNew::get();
    const EquipmentManager* store = EquipmentManager::get();
    if (!socket || !store) return;
    const Value& target = store->get_inv_item(static_cast<int>(to->tab), static_cast<int>(to->slot));
    const ItemsDB* items = ItemsDB::get();
    // Tested before the stack rules, so a socket drop never opens the quantity chooser. Without an
    // ItemsDB the drop goes on as a move.
    if (items && items->is_socket_drop(payload->to_value(), target)) {
        socket->send_socket_item(payload->loc.to_value(), to->to_value());
        return;
    }
    if (payload->loc.loc == "guild_stash") {
        socket->send_inventory_move(payload->loc.to_value(), to->to_value());
        return;
    }
    const std::int64_t count = props::chooser_count(*payload);
    // With a count of 20, an empty target or one of the same def opens the chooser for up to 20; a
    // different def skips it and the whole stack is asked for.
    const bool stackable_target = target.empty() || engine::val::get_string(target, "def") == payload->def();
    if (count > 1 && stackable_target) {
        // With no dialog to be had, control falls through to the whole-stack move below, so the
        // drop still has an effect.
        if (SplitStackOpener* dialog = props::split_dialog(*this)) {
            // The confirmation sends what was asked now; the server judges it when it arrives.
            dialog->open(count, [from = payload->loc.to_value(), dest = to->to_value()](std::int64_t quantity) {
                // The socket is fetched again because the player may confirm long after this
                // method has returned. The callback holds the two places and not this button, so
                // it does not need the button to live on.
                if (WebSocketServiceNew* now = WebSocketServiceNew::get()) now->send_inventory_move(from, dest, quantity);
            });
            return;
        }
    }
    socket->send_inventory_move(payload->loc.to_value(), to->to_value());
}

std::unique_ptr<engine::Control> ContainerSlotHandler::_make_custom_tooltip(const std::string& /*text*/) {
    return props::build_tooltip(*this, "");
}

}  // namespace game
