/*
 * Plays a stall keeper's and a customer's actions by calling the handlers and emitting the signals
 * of the HUD's own widgets. The calls build on each other: the stall is opened before the backpack
 * is listed, and a listing must exist before its slot is clicked. Each looks its widgets up
 * afresh, keeps nothing between calls and returns quietly when one is missing, so a call made too
 * early has no effect.
 */
#include "src/dev/stall_showcase.h"

#include "engine/core/SceneTree.h"
#include "engine/ui/Label.h"
#include "src/dev/showcase_input.h"
#include "src/entities/remote_player.h"
#include "src/entities/entity_ui_record.h"
#include "src/game/game_root.h"
#include "src/systems/world_ui.h"
#include "src/stores/equipment_manager.h"
#include "src/systems/entity_manager.h"
#include "src/ui/handlers/item_tooltip_button.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/ui/overlays/shop_name_dialog.h"
#include "src/ui/overlays/shop_window.h"

namespace game {

namespace {

using showcase::hud_of;

ShopWindow* window_of(const GameRoot& root) {
    HUD* hud = hud_of(root);
    return hud ? hud->get_node_as<ShopWindow>(std::string(ShopWindow::NODE_NAME)) : nullptr;
}

}  // namespace

void StallShowcase::press_job_and_type(GameRoot& root) {
    HUD* hud = hud_of(root);
    if (!hud) return;
    HudHotbar& bar = hud->hotbar();
    for (int i = 0; i < HudHotbar::SLOT_COUNT; ++i)
        if (bar.skill_slots[i] == "job_trading_stall") bar._on_skill_button_pressed(i);
    // Looked up after the job press, and typed into only while visible; a dialog that is present
    // but hidden stays untouched.
    auto* dialog = hud->get_node_as<ShopNameDialog>(std::string(ShopNameDialog::NODE_NAME));
    if (dialog && dialog->is_visible()) dialog->name_field()->insert_text_at_caret("  Scout's Wares  ");
}

void StallShowcase::open_own_stall(GameRoot& root) {
    press_job_and_type(root);
    HUD* hud = hud_of(root);
    auto* dialog = hud ? hud->get_node_as<ShopNameDialog>(std::string(ShopNameDialog::NODE_NAME)) : nullptr;
    // Only a visible dialog is confirmed, so when the job press brought none up, no name is sent.
    if (dialog && dialog->is_visible()) dialog->confirm();
}

void StallShowcase::list_backpack(GameRoot& root) {
    ShopWindow* window = window_of(root);
    const EquipmentManager* items = EquipmentManager::get();
    if (!window || !items) return;
    static constexpr const char* PRICES[] = {"25", "1,250", "90", "7"};
    int listed = 0;
    // `listed` counts filled slots only and picks both the manage slot and the price: with items
    // in backpack slots 0 and 2, they go to manage slots 0 and 1 at "25" and "1,250". The limit of
    // 4 equals the length of PRICES; raise both together.
    for (int slot = 0; slot < EquipmentManager::INV_SLOTS_PER_TAB && listed < 4; ++slot) {
        const engine::Value& item = items->get_inv_item(0, slot);
        const std::int64_t iid = engine::val::get_int(item, "iid");
        if (iid == 0) continue;
        // The drop comes first, since the price typed and confirmed next belongs to the item just
        // dropped.
        window->on_slot_drop(listed, iid);
        window->price_field()->set_text(PRICES[listed]);
        window->confirm_price();
        ++listed;
    }
}

void StallShowcase::click_first_listing(GameRoot& root) {
    ShopWindow* window = window_of(root);
    if (!window) return;
    // Moved aside as a drag of its title bar would, so the grid shows beside the centred prompt.
    if (engine::Control* panel = window->panel()) panel->set_position(panel->get_position() - engine::Vector2{260.0f, 0.0f});
    window->on_slot_clicked(0);
}

// Takes the first player in the registry's own order whose record holds a sign; distances are not
// compared.
void StallShowcase::click_nearest_sign(GameRoot& root) {
    auto* overlay = dynamic_cast<WorldUI*>(root.get_node("WorldUI"));
    const EntityManager* registry = root.entity_manager();
    if (!overlay || !registry) return;
    for (const auto& [id, ref] : registry->other_players)
        if (const EntityUIRecord* ui = overlay->record_of(ref.get()); ui && ui->shop_sign.get()) {
            // Returning straight after the emit keeps the loop from going on over a registry that
            // the signal's handlers may have changed.
            overlay->shop_sign_clicked.emit(ui->shop_owner_id);
            return;
        }
}

void StallShowcase::hover_first_offer(GameRoot& root) {
    ShopWindow* window = window_of(root);
    engine::SceneTree* tree = root.get_tree();
    const auto* list = window ? window->browse_list() : nullptr;
    // The child count is tested before get_child(0), so an empty offer list ends here.
    if (!list || list->get_child_count() == 0 || !tree) return;
    auto* button = dynamic_cast<ItemTooltipButton*>(list->get_child(0)->get_node("Item"));
    if (!button) return;
    showcase::point_at(*tree, button->get_screen_rect().center());
}

}  // namespace game
