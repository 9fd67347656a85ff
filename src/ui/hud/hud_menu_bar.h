#pragma once
// The HUD's menu bar (under Control/UtilityContainer): a hamburger button that
// slides a row of round icon buttons in and out, one per window of the game plus
// logout and the global controls (sound, settings). A button glows while its
// window is shown; the look changes only when that state does. The toggles behind
// the buttons are also what the window hotkeys call. Its parts:
//   hud_menu_bar.cpp      nodes, styling, the active looks, the hamburger motion
//   hud_menu_toggles.cpp  the window toggles, quest tracker links, logout, zoom,
//                         the staff and dungeon buttons

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"

namespace engine {
class Button;
class ConfirmationDialog;
class Control;
class HBoxContainer;
class Tween;
}  // namespace engine

namespace game {

class GlobalControls;
class HUD;
class HudWindow;
class MenuPlates;
struct NoticeFonts;

class HudMenuBar {
public:
    struct MenuIcon {
        std::string_view button;
        std::string_view icon;
    };
    static constexpr std::array<MenuIcon, 12> MENU_ICONS{{
        {"PlayerButton", "user"},
        {"EquipmentButton", "bag-shopping"},
        {"BattleListButton", "crosshairs"},
        {"MinimapButton", "map-location-dot"},
        {"CommunityButton", "address-book"},
        {"PartyButton", "user-group"},
        {"LibraryButton", "book-open"},
        {"PremiumButton", "gem"},
        {"GMButton", "crown"},
        {"QuestTrackerButton", "clipboard-list"},
        {"DungeonButton", "dungeon"},
        {"LogoutButton", "right-from-bracket"},
    }};
    static constexpr int MENU_ICON_SIZE = 22;
    static constexpr engine::Vector2 MENU_BUTTON_SIZE{32.0f, 32.0f};
    static constexpr int MENU_SEPARATION = 8;
    static constexpr engine::Color MENU_ICON_IDLE{0.486f, 0.51f, 0.549f};
    static constexpr engine::Color MENU_ICON_IDLE_HOVER{0.765f, 0.788f, 0.824f};
    static constexpr engine::Color MENU_ICON_ACTIVE{0.91f, 0.769f, 0.373f};
    static constexpr engine::Color MENU_ICON_ACTIVE_HOVER{0.969f, 0.89f, 0.628f};
    static constexpr engine::Vector2 MENU_CLOSED_OFFSET{0.0f, -8.0f};
    static constexpr double MENU_OPEN_DURATION = 0.22;
    static constexpr double MENU_CLOSE_DURATION = 0.14;
    static constexpr std::string_view MENU_ACTIVE_META = "menu_active";
    static constexpr int QUESTS_TAB = 4;
    static constexpr const char* CONTENT_PATH = "Control/UtilityContainer/MenuWrapper/MenuContent";
    static constexpr const char* WRAPPER_PATH = "Control/UtilityContainer/MenuWrapper";
    static constexpr const char* HAMBURGER_PATH = "Control/UtilityContainer/HamburgerButton";
    static constexpr const char* GLOBAL_CONTROLS_PATH =
        "Control/UtilityContainer/MenuWrapper/MenuContent/GlobalControls";
    static constexpr const char* LOGOUT_CONFIRM_PATH = "Control/LogoutConfirm";

    explicit HudMenuBar(HUD& hud);
    ~HudMenuBar();
    HudMenuBar(const HudMenuBar&) = delete;
    HudMenuBar& operator=(const HudMenuBar&) = delete;

    // The nodes, while the HUD builds its tree.
    void build();
    // When the HUD is ready: the looks, the wiring, the staff and dungeon buttons, the menu closed.
    void start();
    // Every frame: the active looks while the menu is shown.
    void process();

    // --- looks ---
    void _style_menu_bar();
    void _style_menu_button(engine::Button* btn, std::string_view icon_name);
    void _set_menu_button_active(engine::Button* btn, bool active);
    void _refresh_menu_icon_states();
    void _match_global_controls_to_menu(GlobalControls* global_controls);
    [[nodiscard]] std::string _fa_icon(std::string_view icon_name) const;
    [[nodiscard]] const MenuPlates& plates();

    // --- the hamburger ---
    void _on_hamburger_toggled(bool toggled_on);
    void _update_menu_visibility(bool should_show, bool animate);
    [[nodiscard]] bool menu_open() const { return _menu_open; }

    // --- toggles (hud_menu_toggles.cpp) ---
    void _toggle_player_status_panel();
    void _toggle_equipment_panel();
    void _toggle_battle_list_panel();
    void _toggle_minimap();
    void _on_community_pressed();
    void _toggle_party_panel();
    void _on_library_pressed();
    void _toggle_character_panel();
    void _toggle_quest_log();
    void _on_premium_pressed();
    void _toggle_gm_panel();
    void _toggle_gm_console();
    void _toggle_quest_tracker();
    void _toggle_dungeon_tracker();
    void _toggle_settings_menu();
    void _close_all_panels();
    void _on_settings_opened();
    bool _settings_listened = false;
    void _on_quest_tracker_open_requested(const std::string& quest_id);
    void _on_logout_pressed();
    void _on_logout_confirmed();
    void _on_zoom_in();
    void _on_zoom_out();
    void _sync_dungeon_button();
    // Dims the buttons of windows the HUD does not offer (on start and each time the row opens).
    void _sync_offered_buttons();
    void _on_gm_player_spawned(const engine::Value& data);

    // A window the HUD holds, by its path under the HUD, with what it offers.
    [[nodiscard]] engine::Control* window(std::string_view path) const;
    [[nodiscard]] HudWindow* offered(std::string_view path) const;
    // Open: what it says, else its visibility.
    [[nodiscard]] bool window_open(std::string_view path) const;
    [[nodiscard]] engine::Button* button(std::string_view name) const;
    [[nodiscard]] engine::ConfirmationDialog* logout_confirm() const;
    [[nodiscard]] GlobalControls* global_controls() const;

    // Restyles since start (an unchanged state costs none) and plate sets built (one).
    int restyles = 0;
    int plate_builds = 0;
    std::shared_ptr<engine::Tween> menu_tween;

private:
    void _wire_buttons();
    void _apply_tooltips();
    void _animate_menu(bool should_show);
    void _place_content(float opacity, engine::Vector2 position);

    HUD& _hud;
    std::shared_ptr<const NoticeFonts> _fonts;
    std::unique_ptr<MenuPlates> _plates;
    engine::ObjectRef<engine::Control> _wrapper;
    engine::ObjectRef<engine::HBoxContainer> _content;
    engine::ObjectRef<engine::Button> _hamburger;
    engine::ObjectRef<engine::ConfirmationDialog> _logout_confirm;
    bool _menu_open = false;
};

}  // namespace game
