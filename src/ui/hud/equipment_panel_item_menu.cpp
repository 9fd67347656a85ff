// The equipment window's item menu: a right click on a filled backpack or doll slot
// opens the radial menu with what can be done with that item, and each choice is one
// request (or the link, or the bonfire's cell pick). Nothing changes here: the slots
// follow the server's inventory update.

#include <utility>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/platform/Clipboard.h"
#include "engine/ui/Gui.h"
#include "src/entities/local_player.h"
#include "src/ui/game_root_links.h"
#include "src/entities/hud_links.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/equipment_manager.h"
#include "src/stores/items_db.h"
#include "src/ui/toast.h"
#include "src/ui/handlers/equipment_slot_handler.h"
#include "src/ui/handlers/item_slot_props.h"
#include "src/ui/hud/equipment_panel.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/ui/overlays/radial_menu.h"

namespace game {

namespace val = engine::val;
using engine::Value;

namespace {

RadialMenuOption entry(const char* label_key, const char* action, const char* glyph) {
    return {engine::tr(label_key), action, std::string("fa:solid/") + glyph, nullptr, std::nullopt};
}

// The place still holds the item the menu was opened for: an update meanwhile (a use, a merge, a
// pickup into the slot) can have put another one there, which the choice must not act on.
bool still_there(const Value& now, const Value& then) {
    if (!now.is_object() || now.empty()) return false;
    const std::int64_t iid = val::get_int(then, "iid");
    return iid == 0 || val::get_int(now, "iid") == iid;
}

}  // namespace

std::vector<RadialMenuOption> EquipmentPanel::backpack_item_menu(const Value& item) {
    const std::string def = val::get_string(item, "def");
    const ItemsDB* items = ItemsDB::get();
    std::vector<RadialMenuOption> options;
    if (items && items->is_consumable(def)) options.push_back(entry("ACTION_USE", "use", "hand-holding-medical"));
    if (items && items->is_bonfire(def))
        options.push_back(entry("ACTION_LIGHT_BONFIRE", "light_bonfire", "fire-flame-curved"));
    options.push_back(entry("ACTION_LOOK", "inspect", "eye"));
    options.push_back(entry("ACTION_LINK_ITEM", "link_item", "link"));
    if (items && items->is_equippable(def)) options.push_back(entry("ACTION_EQUIP", "equip", "shirt"));
    options.push_back(entry("ACTION_DROP", "drop", "arrow-down"));
    return options;
}

std::vector<RadialMenuOption> EquipmentPanel::equipped_item_menu(const Value& item) {
    const std::string def = val::get_string(item, "def");
    const ItemsDB* items = ItemsDB::get();
    std::vector<RadialMenuOption> options;
    if (items && items->has_light_states(def)) {
        if (val::get_bool(item, "active")) options.push_back(entry("ACTION_EXTINGUISH", "use", "fire-extinguisher"));
        else if (items->charge_left_ms(def, item) > 0) options.push_back(entry("ACTION_LIGHT", "use", "fire-flame-curved"));
    }
    options.push_back(entry("ACTION_LOOK", "inspect", "eye"));
    options.push_back(entry("ACTION_LINK_ITEM", "link_item", "link"));
    options.push_back(entry("ACTION_UNEQUIP", "unequip", "shirt"));
    options.push_back(entry("ACTION_DROP", "drop", "arrow-down"));
    return options;
}

void EquipmentPanel::open_item_menu(engine::Control& slot, engine::Vector2 screen_position) {
    const EquipmentManager* store = EquipmentManager::get();
    if (!store) return;
    MenuContext context;
    std::vector<RadialMenuOption> options;
    if (const int doll = EquipmentSlotHandler::slot_index_of(slot.get_name()); doll >= 0) {
        const Value& item = store->get_equipped_item(doll);
        if (!item.is_object() || item.empty()) return;
        context = {"equipment", doll, item, ItemLocation::equip(doll)};
        options = equipped_item_menu(item);
    } else {
        const std::optional<ItemLocation> loc = item_slot_props::location(slot, item_slot_props::SLOT_LOC);
        if (!loc || !loc->is_backpack()) return;
        const Value& item = store->get_inv_item(static_cast<int>(loc->tab), static_cast<int>(loc->slot));
        if (!item.is_object() || item.empty()) return;
        context = {"container", static_cast<int>(loc->slot), item, loc};
        options = backpack_item_menu(item);
    }
    const GameRootLinks* game = GameRootLinks::of_tree(get_tree());
    RadialMenu* menu = game ? game->radial_menu() : nullptr;
    if (!menu) return;
    _menu = std::move(context);
    if (!_menu_connected) {
        _menu_connected = true;
        menu->option_selected.connect(
            this, [this](const std::string& action, const RadialMenuTarget& target) { _on_menu_option(action, target); });
    }
    menu->show_menu(screen_position, RadialMenuTarget::of(this), std::move(options));
    menu->move_to_front();
}

void EquipmentPanel::_on_menu_option(const std::string& action, const RadialMenuTarget& target) {
    // Every pick of every menu reaches every listener: act only on this window's own.
    if (target.is_record() || target.object() != this || _menu.slot_kind.empty()) return;
    const MenuContext context = std::exchange(_menu, MenuContext{});
    const std::string def = val::get_string(context.item, "def");
    const std::int64_t iid = val::get_int(context.item, "iid");
    WebSocketServiceNew* socket = WebSocketServiceNew::get();
    const EquipmentManager* store = EquipmentManager::get();
    if (action == "use") {
        if (socket) socket->send_use_item(def, iid);
    } else if (action == "light_bonfire") {
        if (auto* hud = dynamic_cast<HUD*>(HudLinks::of_tree(get_tree())))
            hud->hotbar().begin_use_item_targeting(def, iid, BONFIRE_PLACE_RANGE);
    } else if (action == "inspect") {
        if (socket && context.location) socket->send_inspect_item(context.location->to_value(), "look");
    } else if (action == "link_item") {
        ItemsDB* items = ItemsDB::get();
        const std::string label = items ? items->share_item_label(context.item) : "";
        if (label.empty()) return;
        if (engine::Gui* gui = engine::Gui::of_tree(get_tree())) gui->get_clipboard().set_text(label);
        if (Toast* toast = Toast::get())
            toast->success(engine::TextFormat::format(engine::tr("ITEM_LINK_COPIED"), Value::array({label})));
    } else if (action == "equip") {
        // The server picks the doll slot from the item's type ("type_mismatch" when none fits).
        if (!socket || !store || !context.location) return;
        const Value& now = store->get_inv_item(static_cast<int>(context.location->tab),
                                               static_cast<int>(context.location->slot));
        if (!still_there(now, context.item)) return;
        socket->send_inventory_move(context.location->to_value(), ItemLocation::equip(-1).to_value());
    } else if (action == "unequip") {
        if (!socket || !store) return;
        if (!still_there(store->get_equipped_item(context.slot_index), context.item)) return;
        const std::optional<ItemLocation> free = ItemLocation::from_value(store->first_free_slot());
        if (!free || !free->is_backpack()) return;
        socket->send_inventory_move(ItemLocation::equip(context.slot_index).to_value(), free->to_value());
    } else if (action == "drop") {
        if (!store || !context.location) return;
        const Value& now = context.slot_kind == "equipment"
                               ? store->get_equipped_item(context.slot_index)
                               : store->get_inv_item(static_cast<int>(context.location->tab),
                                                     static_cast<int>(context.location->slot));
        // The count of the stack as it is now: the chooser offers no more than there is.
        if (still_there(now, context.item)) _drop_from_menu(*context.location, now);
    }
}

void EquipmentPanel::_drop_from_menu(const ItemLocation& from, const Value& item) {
    const GameRootLinks* game = GameRootLinks::of_tree(get_tree());
    const LocalPlayer* own = game ? game->local_player() : nullptr;
    // At the character's feet, the cell of the moment of the choice.
    if (own) item_slot_props::drop_on_cell(*this, from, val::get_int(item, "count", 1), own->get_current_grid());
}

}  // namespace game
