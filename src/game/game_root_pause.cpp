// The game scene's ways out of play: the pause on the cancel key with its menu,
// logout to the login screen, the character-select overlay (opened by the menus'
// side once this root allows it) and quitting. Logout and character select are
// refused while the own character fights or is locked by a player fight; the
// server still decides, this only spares the player a surprise.

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/core/InputEvent.h"
#include "engine/input/InputMap.h"
#include "engine/render/CanvasItem.h"
#include "src/entities/local_player.h"
#include "src/game/game_root.h"
#include "src/entities/hud_links.h"
#include "src/ui/pause_menu_links.h"
#include "src/services/auth_service.h"
#include "src/services/game_session_service_new.h"
#include "src/services/local_player_flags.h"
#include "src/stores/equipment_manager.h"
#include "src/core/global.h"

namespace game {

PauseMenuLinks* GameRoot::pause_menu() const { return dynamic_cast<PauseMenuLinks*>(get_node("UI/PauseMenu")); }

void GameRoot::_toggle_pause() {
    is_paused = !is_paused;
    if (LocalPlayer* local = local_player()) local->set_input_block("pause", is_paused);
    PauseMenuLinks* menu = pause_menu();
    if (!menu) return;
    if (is_paused) {
        menu->show_menu();
    } else if (auto* item = dynamic_cast<engine::CanvasItem*>(menu)) {
        item->hide();
    }
}

void GameRoot::_on_resume_game() {
    if (is_paused) _toggle_pause();
}

void GameRoot::_on_quit_game() {
    if (engine::SceneTree* tree = get_tree()) tree->quit();
}

bool GameRoot::_is_exit_blocked_by_combat() const {
    engine::SceneTree* tree = get_tree();
    const auto* flags =
        tree ? dynamic_cast<const LocalPlayerFlags*>(tree->get_first_node_in_group(LocalPlayerFlags::GROUP)) : nullptr;
    return flags && (flags->character_in_combat() || flags->character_pvp_locked());
}

void GameRoot::_log_combat_block(const std::string& key) {
    if (auto* hud = dynamic_cast<HudLinks*>(_hud.get())) hud->add_game_log_line(engine::tr(key), "error");
}

void GameRoot::_on_logout() {
    if (_is_exit_blocked_by_combat()) {
        _log_combat_block("ERROR_LOGOUT_IN_COMBAT");
        return;
    }
    if (is_paused) _toggle_pause();
    logout_to_login();
}

void GameRoot::logout_to_login() {
    // Checked again here: the HUD's own logout confirmation calls this directly.
    if (_is_exit_blocked_by_combat()) {
        _log_combat_block("ERROR_LOGOUT_IN_COMBAT");
        return;
    }
    if (_leaving) return;
    if (EquipmentManager* equipment = EquipmentManager::get()) equipment->clear_all_equipment();
    if (GameSessionServiceNew* session = GameSessionServiceNew::get()) session->abort_session();
    if (AuthService* auth = AuthService::get()) auth->logout();
    if (Global* global = Global::get()) global->clear_session();
    _back_to_login();
}

bool GameRoot::_on_character_select() {
    if (_is_exit_blocked_by_combat()) {
        _log_combat_block("ERROR_CHARACTER_SELECT_IN_COMBAT");
        return false;
    }
    if (is_paused) _toggle_pause();
    return true;  // the overlay itself is opened by the caller
}

}  // namespace game
