/*
 * Plays a staff member's actions in the staff window: opening it, loading a player's stats,
 * muting, asking for a ban, running the performance tab and watching a player. Most steps go
 * through the window's own widgets, by setting them and emitting their signals; the stats request
 * is sent straight to the socket service. The player acted on is the one named "Lyra" among the
 * other players or in the watch list. A call whose window or player can't be found returns without
 * doing anything.
 */
#include "src/dev/gm_showcase.h"

#include "engine/core/SceneTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/TabContainer.h"
#include "src/entities/remote_player.h"
#include "src/game/game_root.h"
#include "src/services/web_socket_service_new.h"
#include "src/systems/entity_manager.h"
#include "src/ui/hud/gm_admin_panel.h"
#include "src/ui/hud/gm_moderation_tab.h"
#include "src/ui/hud/gm_perf_tab.h"
#include "src/ui/hud/gm_watch_tab.h"
#include "engine/ui/ItemList.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_menu_bar.h"

namespace game {

namespace {

HUD* hud_of(const GameRoot& root) {
    engine::SceneTree* tree = root.get_tree();
    return tree ? dynamic_cast<HUD*>(tree->get_first_node_in_group("hud")) : nullptr;
}

GmAdminPanel* panel(const GameRoot& root) {
    HUD* hud = hud_of(root);
    return hud ? hud->get_node_as<GmAdminPanel>("Control/GMAdminPanel") : nullptr;
}

// Zero stands for "not found", and callers test for it before using the id.
std::int64_t lyra_id(GameRoot& root) {
    EntityManager* registry = root.entity_manager();
    if (!registry) return 0;
    for (const auto& [id, ref] : registry->other_players)
        if (const RemotePlayer* player = ref.get(); player && player->player_name == "Lyra") return id;
    return 0;
}

// Lyra picked on the moderation tab with a reason typed.
GmModerationTab* moderate_lyra(GameRoot& root, const char* reason) {
    // Null when the window or the player is absent, so callers stop before asking for anything.
    GmAdminPanel* window = panel(root);
    const std::int64_t lyra = lyra_id(root);
    if (!window || lyra == 0) return nullptr;
    window->tabs()->set_current_tab(GmAdminPanel::TAB_MODERATION);
    GmModerationTab* tab = window->moderation_tab();
    // Picked only if another target is held, so a repeated call merely renews the reason.
    if (tab->target_id() != lyra) tab->pick(lyra, "Lyra");
    tab->reason_edit()->set_text(reason);
    // Setting the text is followed by the signal, so listeners learn of the reason as if it had
    // been typed.
    tab->reason_edit()->text_changed.emit(reason);
    return tab;
}

}  // namespace

void GmShowcase::open_window(GameRoot& root) {
    if (HUD* hud = hud_of(root))
        if (engine::Button* button = hud->menu_bar().button("GMButton")) button->pressed.emit();
    // God mode on, as a staff member at work would have it: the world's wolves leave the picture alone.
    if (GmAdminPanel* window = panel(root)) window->godmode_check()->set_pressed(true);
}

void GmShowcase::load_lyra_stats(GameRoot& root) {
    GmAdminPanel* window = panel(root);
    const std::int64_t lyra = lyra_id(root);
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    // The request needs the window to show the answer in, the player's id and the socket service.
    if (!window || lyra == 0 || !ws) return;
    window->tabs()->set_current_tab(GmAdminPanel::TAB_STATS);
    ws->send_gm_command("get_player_stats", {{"player_id", lyra}});
}

void GmShowcase::mute_lyra(GameRoot& root) {
    GmModerationTab* tab = moderate_lyra(root, "spam in the trade channel");
    if (!tab) return;
    // The mute is asked for and confirmed in one go, with the reason already filled in by the
    // helper.
    tab->ask("mute");
    tab->confirm();
}

void GmShowcase::ask_ban_lyra(GameRoot& root) {
    GmModerationTab* tab = moderate_lyra(root, "second warning ignored");
    if (!tab) return;
    // The duration is chosen before the question is raised. No confirmation follows, so the call
    // ends with the ban asked for and not carried out.
    tab->duration_option()->select(2);
    tab->ask("ban");
}

void GmShowcase::perf_start(GameRoot& root) {
    GmAdminPanel* window = panel(root);
    if (!window) return;
    window->tabs()->set_current_tab(GmAdminPanel::TAB_PERF);
    window->perf_tab()->start_button()->pressed.emit();
}

void GmShowcase::perf_stop(GameRoot& root) {
    // The tab isn't switched here; the button's signal is emitted whichever tab is showing.
    if (GmAdminPanel* window = panel(root)) window->perf_tab()->stop_button()->pressed.emit();
}

void GmShowcase::watch_tab(GameRoot& root) {
    if (GmAdminPanel* window = panel(root)) window->tabs()->set_current_tab(GmAdminPanel::TAB_SPECTATE);
}

void GmShowcase::watch_lyra(GameRoot& root) {
    GmAdminPanel* window = panel(root);
    // The page is fetched by its index and cast, so this works without bringing the tab to the
    // front.
    auto* tab = window ? dynamic_cast<GmWatchTab*>(window->tab_page(GmAdminPanel::TAB_SPECTATE)) : nullptr;
    if (!tab) return;
    engine::ItemList* list = tab->list();
    // The test is for a prefix: "Lyra (12)" would match and "Old Lyra" would not. The first match
    // is used and the rest are skipped.
    for (int i = 0; i < list->get_item_count(); ++i)
        if (list->get_item_text(i).rfind("Lyra", 0) == 0) {
            list->select(i);
            // The selection is announced before the watch button is pressed, so the tab has heard
            // of the row by then.
            list->item_selected.emit(i);
            tab->watch_button()->pressed.emit();
            return;
        }
}

void GmShowcase::close_window(GameRoot& root) {
    if (GmAdminPanel* window = panel(root)) window->set_open(false, true);
}

}  // namespace game
