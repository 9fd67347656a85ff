// The menu bar's window toggles (also reached by the window hotkeys), the rule that
// keeps one large window open at a time, the quest tracker's links, logout with its
// confirmation, the zoom steps and when the staff and dungeon buttons show. A window
// that is missing, or lacks what a toggle needs, is left alone.

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmationDialog.h"
#include "src/map/game_camera.h"
#include "src/ui/game_root_links.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/dungeon_state.h"
#include "src/core/global.h"
#include "src/stores/quest_state.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_menu_bar.h"
#include "src/ui/hud/hud_window.h"
#include "src/ui/hud/settings_window_query.h"
#include "src/ui/overlays/global_controls.h"

namespace game {

using engine::Control;

namespace {

// Node paths that window() and offered() look up under the HUD, so each must match the scene tree.
// GM_CONSOLE and PROFESSION_CHOOSER have no button in the tables below; they are reached only
// through _toggle_gm_console and the quest tracker's link.
constexpr const char* STATUS = "Control/PlayerStatusPanel";
constexpr const char* EQUIPMENT = "Control/EquipmentPanel";
constexpr const char* BATTLE_LIST = "Control/BattleListPanel";
constexpr const char* MINIMAP = "Control/Minimap";
constexpr const char* COMMUNITY = "Control/CommunityPanel";
constexpr const char* PARTY = "Control/PartyPanel";
constexpr const char* LIBRARY = "Control/LibraryPanel";
constexpr const char* PREMIUM = "Control/PremiumPanel";
constexpr const char* GM_PANEL = "Control/GMAdminPanel";
constexpr const char* GM_CONSOLE = "Control/GMConsole";
constexpr const char* QUEST_TRACKER = "Control/QuestTracker";
constexpr const char* DUNGEON_TRACKER = "Control/DungeonTracker";
constexpr const char* PROFESSION_CHOOSER = "Control/ProfessionChooser";

// Null counts as not visible, so callers can pass the result of window() or body() unchecked.
bool visible(const Control* control) { return control && control->is_visible_in_tree(); }

// Without a Global nobody counts as staff, so the staff toggles do nothing.
bool is_gm() {
    const Global* global = Global::get();
    return global && global->is_gm;
}

GameRootLinks* game_root(const HUD& hud) { return GameRootLinks::of_tree(hud.get_tree()); }

}  // namespace

// Connects each menu button to the same toggle the hotkeys use. A button missing from the tree is
// skipped, and so is a service or store that does not exist yet, which means those must be there
// before this runs.
void HudMenuBar::_wire_buttons() {
    const std::pair<std::string_view, void (HudMenuBar::*)()> presses[] = {
        {"PlayerButton", &HudMenuBar::_toggle_player_status_panel},
        {"EquipmentButton", &HudMenuBar::_toggle_equipment_panel},
        {"BattleListButton", &HudMenuBar::_toggle_battle_list_panel},
        {"MinimapButton", &HudMenuBar::_toggle_minimap},
        {"CommunityButton", &HudMenuBar::_on_community_pressed},
        {"PartyButton", &HudMenuBar::_toggle_party_panel},
        {"LibraryButton", &HudMenuBar::_on_library_pressed},
        {"PremiumButton", &HudMenuBar::_on_premium_pressed},
        {"GMButton", &HudMenuBar::_toggle_gm_panel},
        {"QuestTrackerButton", &HudMenuBar::_toggle_quest_tracker},
        {"DungeonButton", &HudMenuBar::_toggle_dungeon_tracker},
        {"LogoutButton", &HudMenuBar::_on_logout_pressed},
    };
    // The handler is captured by value because the table is a local that is gone by the time a
    // button is pressed.
    for (const auto& [name, handler] : presses)
        if (engine::Button* btn = button(name)) btn->pressed.connect(&_hud, [this, handler] { (this->*handler)(); });
    if (engine::Button* hamburger = button("HamburgerButton"))
        hamburger->toggled.connect(&_hud, [this](bool on) { _on_hamburger_toggled(on); });
    if (engine::ConfirmationDialog* confirm = _logout_confirm.get())
        confirm->confirmed.connect(&_hud, [this] { _on_logout_confirmed(); });
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get())
        ws->player_spawned.connect(&_hud, [this](const engine::Value& data) { _on_gm_player_spawned(data); });
    if (Global* global = Global::get()) global->language_changed.connect(&_hud, [this](const std::string&) { _apply_tooltips(); });
    // Both signals lead to the same sync, which reads the store afresh, so it does not matter
    // which comes first or whether both fire.
    if (DungeonState* dungeon = DungeonState::get()) {
        dungeon->state_changed.connect(&_hud, [this] { _sync_dungeon_button(); });
        dungeon->left.connect(&_hud, [this] { _sync_dungeon_button(); });
    }
}

void HudMenuBar::_sync_offered_buttons() {
    // A button whose window the HUD does not offer would do nothing: it stays in the row, dimmed.
    const std::pair<std::string_view, const char*> windows[] = {
        {"PlayerButton", STATUS},        {"EquipmentButton", EQUIPMENT}, {"BattleListButton", BATTLE_LIST},
        {"MinimapButton", MINIMAP},      {"CommunityButton", COMMUNITY}, {"PartyButton", PARTY},
        {"LibraryButton", LIBRARY},      {"PremiumButton", PREMIUM},     {"GMButton", GM_PANEL},
        {"QuestTrackerButton", QUEST_TRACKER}, {"DungeonButton", DUNGEON_TRACKER},
    };
    // This sets only the disabled state. Whether the staff and dungeon buttons show at all is
    // decided separately, in _on_gm_player_spawned and _sync_dungeon_button.
    for (const auto& [name, path] : windows)
        if (engine::Button* btn = button(name)) btn->set_disabled(offered(path) == nullptr);
}

// --- toggles ---

void HudMenuBar::_toggle_player_status_panel() {
    if (HudWindow* w = offered(STATUS)) w->set_open(!visible(window(STATUS)));
}

// The state is read from the window's body, not from the window itself: a window that is visible
// while its body is hidden counts as closed, and the press opens it. A window without a body is
// left alone.
void HudMenuBar::_toggle_equipment_panel() {
    HudWindow* w = offered(EQUIPMENT);
    if (!w || !w->body()) return;
    if (visible(w->body())) w->_on_close_pressed();
    else w->_on_open_pressed();
}

void HudMenuBar::_toggle_battle_list_panel() {
    HudWindow* w = offered(BATTLE_LIST);
    if (!w || !w->body()) return;
    if (visible(w->body())) w->_on_close_pressed();
    else w->_on_open_pressed();
}

void HudMenuBar::_toggle_minimap() {
    HudWindow* w = offered(MINIMAP);
    if (!w) return;
    // is_open() may hold no answer; that counts as closed, so the press opens the map.
    if (w->is_open().value_or(false)) w->_on_close_pressed();
    else w->_on_open_pressed();
}

// Visibility has to be tested before _close_all_panels, because that call closes this window too.
// Tested afterwards, the window would look closed on every press and could never be toggled shut.
void HudMenuBar::_on_community_pressed() {
    HudWindow* w = offered(COMMUNITY);
    if (!w) return;
    if (visible(window(COMMUNITY))) {
        w->set_open(false);
        return;
    }
    _close_all_panels();
    w->toggle_visibility();
}

// Visible and expanded gives !(true && true), so it closes. Visible but collapsed gives !(true &&
// false), so it opens, as does a hidden window.
void HudMenuBar::_toggle_party_panel() {
    HudWindow* w = offered(PARTY);
    if (!w) return;
    // A collapsed window is opened (expanded), not closed.
    w->set_open(!(visible(window(PARTY)) && !w->is_collapsed()));
}

// Same order as in _on_community_pressed: the closing case returns first, since _close_all_panels
// includes the library itself.
void HudMenuBar::_on_library_pressed() {
    HudWindow* w = offered(LIBRARY);
    if (!w) return;
    if (window_open(LIBRARY)) {
        w->set_open(false);
        return;
    }
    _close_all_panels();
    w->set_open(true);
}

void HudMenuBar::_toggle_character_panel() {
    if (HudWindow* w = offered(LIBRARY)) w->set_open(!window_open(LIBRARY));
}

// Three outcomes: a closed library opens on the quests tab, a library open on another tab switches
// to it, and only one already showing that tab closes.
void HudMenuBar::_toggle_quest_log() {
    HudWindow* w = offered(LIBRARY);
    if (!w) return;
    if (window_open(LIBRARY) && w->current_tab() == QUESTS_TAB) w->set_open(false);
    else w->open_to_tab(QUESTS_TAB);
}

void HudMenuBar::_on_premium_pressed() {
    HudWindow* w = offered(PREMIUM);
    if (!w) return;
    if (visible(window(PREMIUM))) {
        w->set_open(false);
        return;
    }
    _close_all_panels();
    w->set_open(true);
}

// The staff flag is checked on every call, because a hotkey gets here without the button, so
// hiding the button would not be enough.
void HudMenuBar::_toggle_gm_panel() {
    if (!is_gm()) return;
    if (HudWindow* w = offered(GM_PANEL)) w->toggle_open();
}

void HudMenuBar::_toggle_gm_console() {
    if (!is_gm()) return;
    if (HudWindow* w = offered(GM_CONSOLE)) w->toggle_open();
}

void HudMenuBar::_toggle_quest_tracker() {
    if (HudWindow* w = offered(QUEST_TRACKER)) w->set_open(!visible(window(QUEST_TRACKER)));
}

void HudMenuBar::_toggle_dungeon_tracker() {
    if (HudWindow* w = offered(DUNGEON_TRACKER)) w->toggle();
}

void HudMenuBar::_toggle_settings_menu() {
    GlobalControls* controls = global_controls();
    if (!controls) return;
    if (settings_window_visible(*controls)) {
        close_settings_window(*controls);
    } else {
        open_settings_window(*controls);
        // _close_all_panels would not do here: it also closes the settings window that was just
        // opened.
        _on_settings_opened();
    }
}

// Closes the library, community, premium and settings windows, and nothing else: equipment, party,
// map and trackers stay as they are. Callers run it before opening their own window, never after,
// or that window would be closed again.
void HudMenuBar::_close_all_panels() {
    for (const char* path : {LIBRARY, COMMUNITY, PREMIUM})
        if (HudWindow* w = offered(path)) w->set_open(false);
    if (GlobalControls* controls = global_controls()) close_settings_window(*controls);
}

void HudMenuBar::_on_settings_opened() {
    // The settings window is the fourth large window: it closes the other three.
    for (const char* path : {LIBRARY, COMMUNITY, PREMIUM})
        if (HudWindow* w = offered(path)) w->set_open(false);
}

// Leads from a quest in the tracker to the window that handles it: a profession choice goes to the
// chooser, any other quest to its entry in the library. An unknown quest id yields an empty value
// and ends here.
void HudMenuBar::_on_quest_tracker_open_requested(const std::string& quest_id) {
    const QuestState* quests = QuestState::get();
    if (!quests) return;
    const engine::Value& quest = quests->get_quest(quest_id);
    if (quest.empty()) return;
    if (QuestState::is_profession_choice_quest(quest))
        if (HudWindow* chooser = offered(PROFESSION_CHOOSER)) {
            _close_all_panels();
            chooser->open_for_quest(quest_id);
            return;
        }
    // Without a chooser in this HUD the journal shows the quest instead.
    HudWindow* library = offered(LIBRARY);
    // Checked before anything is closed, so a request that cannot be served leaves the open
    // windows untouched.
    if (!library || !library->offers_open_to_quest()) return;
    _close_all_panels();
    library->open_to_quest(quest_id);
}

// --- logout ---

void HudMenuBar::_on_logout_pressed() {
    engine::ConfirmationDialog* confirm = _logout_confirm.get();
    if (!confirm) return;
    // A convenience: the game root refuses again and the server decides.
    if (_hud._combat_in_progress || _hud._pvp_locked) {
        // Either flag is enough to refuse: the player gets an error line in the game log and the
        // dialog stays closed.
        _hud.add_game_log_kind(engine::tr("ERROR_LOGOUT_IN_COMBAT"), "error");
        return;
    }
    // The texts are set on each press, so the dialog follows a language changed since the last
    // time.
    confirm->set_title(engine::tr("LOGOUT_CONFIRM_TITLE"));
    confirm->set_text(engine::tr("LOGOUT_CONFIRM_TEXT"));
    confirm->popup_centered();
}

void HudMenuBar::_on_logout_confirmed() {
    if (GameRootLinks* root = game_root(_hud)) root->logout_to_login();
}

// --- zoom, staff and dungeon buttons ---

void HudMenuBar::_on_zoom_in() {
    // Zooming in lowers the zoom level by one and zooming out raises it by one. Without a game
    // root or a camera both do nothing.
    GameRootLinks* root = game_root(_hud);
    if (GameCamera* camera = root ? root->game_camera() : nullptr) camera->change_zoom_level(-1);
}

void HudMenuBar::_on_zoom_out() {
    GameRootLinks* root = game_root(_hud);
    if (GameCamera* camera = root ? root->game_camera() : nullptr) camera->change_zoom_level(1);
}

// The button shows only while a dungeon is active; with no DungeonState it is hidden.
void HudMenuBar::_sync_dungeon_button() {
    const DungeonState* dungeon = DungeonState::get();
    if (engine::Button* btn = button("DungeonButton")) btn->set_visible(dungeon && dungeon->active);
}

// A flag carried by the spawn data wins over the stored one: data with is_gm false hides the
// button even if Global says staff. Data that is no object or lacks the field falls back to
// is_gm().
void HudMenuBar::_on_gm_player_spawned(const engine::Value& data) {
    // The spawn answer sets the flag before this runs.
    const bool staff = data.is_object() && data.contains("is_gm") ? engine::val::get_bool(data, "is_gm") : is_gm();
    if (engine::Button* btn = button("GMButton")) btn->set_visible(staff);
}

}  // namespace game
