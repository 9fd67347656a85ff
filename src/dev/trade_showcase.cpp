/*
 * Starts a trade from the companion's radial menu and puts an item into the trade window. The
 * second call needs that window to be there already, so it belongs after the trade has opened;
 * earlier it does nothing.
 */
#include "src/dev/trade_showcase.h"

#include "src/dev/showcase_input.h"
#include "src/entities/remote_player.h"
#include "src/game/game_root.h"
#include "src/stores/equipment_manager.h"
#include "src/systems/entity_manager.h"
#include "src/ui/hud/hud.h"
#include "src/ui/overlays/radial_menu.h"
#include "src/ui/overlays/trade_window.h"

namespace game {

namespace {

constexpr const char* COMPANION = "Lyra";

}  // namespace

void TradeShowcase::trade_with_lyra(GameRoot& root) {
    EntityManager* registry = root.entity_manager();
    if (!registry) return;
    RemotePlayer* lyra = nullptr;
    // The companion is known by the name in its player data. The search runs to the end, so of two
    // players with that name the later one is taken.
    for (auto& [id, ref] : registry->other_players)
        if (RemotePlayer* p = ref.get(); p && engine::val::get_string(p->player_data, "name") == COMPANION) lyra = p;
    if (!lyra) return;
    // Her menu, then its Trade segment, as the pointer would choose it.
    root._handle_right_click(lyra->get_global_position());
    RadialMenu* menu = root.radial_menu();
    if (!menu) return;
    for (const RadialMenuOption& option : menu->options())
        if (option.action == "trade") {
            // The target is copied before the signal goes out and the menu is hidden, so neither
            // can change what the handlers receive.
            const RadialMenuTarget target = menu->target_object();
            menu->option_selected.emit(option.action, target);
            menu->hide_menu();
            return;
        }
}

void TradeShowcase::offer_first_backpack_item(GameRoot& root) {
    HUD* hud = showcase::hud_of(root);
    auto* window = hud ? hud->get_node_as<TradeWindow>(std::string(TradeWindow::NODE_NAME)) : nullptr;
    const EquipmentManager* store = EquipmentManager::get();
    if (!window || !store) return;
    // An id of 0 marks an empty slot; then nothing is offered, and later slots are not tried.
    const std::int64_t iid = engine::val::get_int(store->get_inv_item(0, 0), "iid");
    if (iid != 0) window->on_offer_slot_drop(0, iid);
}

}  // namespace game
