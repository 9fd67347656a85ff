#pragma once
// The staff window (node Control/GMAdminPanel, a dockable HUD window): world time, god
// mode and tabs for player statistics, item grants, teleports and player summons,
// moderation and monster summons. It decides nothing: every action is one gm_command the
// server checks and carries out, and the window shows the server's answers. The tabs at
// TAB_PERF, TAB_SPECTATE and TAB_EVENT are pages of their own that later parts fill
// (`tab_page`); the window only titles them.
//   GMAdminPanel
//     Column: TitleBarGroup/TitleBar,
//             ContentContainer: GodModeCheck, Tabs (TimeSection, StatsSection, ItemsSection,
//                               TeleportSection, ModerationSection, PerfSection,
//                               MonstersSection, WatchSection, EventSection)
//     ModerationConfirm

#include <array>
#include <optional>

#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/components/dockable_window_contract.h"
#include "src/ui/hud/gm_text.h"
#include "src/ui/hud/hud_window.h"

namespace engine {
class Button;
class CheckBox;
class ConfirmationDialog;
class Label;
class SpinBox;
class TabContainer;
class VBoxContainer;
}  // namespace engine

namespace game {

class GmItemsTab;
class GmModerationTab;
class GmMonstersTab;
class GmPerfTab;
class PerfRecorder;
class GmStatsTab;
class GmTeleportTab;
class PanelTitleBar;
class PlayerSearchField;

class GmAdminPanel : public engine::PanelContainer, public HudWindow {
public:
    static constexpr const char* NODE_NAME = "GMAdminPanel";
    static constexpr engine::Vector2 PANEL_SIZE{540.0f, 420.0f};
    enum Tab { TAB_TIME, TAB_STATS, TAB_ITEMS, TAB_TELEPORT, TAB_MODERATION, TAB_PERF, TAB_MONSTERS, TAB_SPECTATE, TAB_EVENT };
    static constexpr std::array<const char*, 9> TAB_TITLE_KEYS = {
        "GM_TIME_SECTION", "GM_TAB_STATS",   "GM_TAB_ITEMS",    "GM_TAB_TELEPORT", "GM_TAB_MODERATION",
        "GM_TAB_PERF",     "GM_TAB_MONSTERS", "GM_TAB_SPECTATE", "GM_TAB_EVENT"};

    GmAdminPanel();
    ~GmAdminPanel() override;

    // Replaces how commands go out (tests and scenarios); WebSocketServiceNew by default.
    void set_sender(GmSend send);

    // --- HudWindow ---
    bool toggle_open() override;
    bool set_open(bool open, bool instant = false) override;
    [[nodiscard]] std::optional<bool> is_open() const override { return _contract.is_open() || _closing; }
    [[nodiscard]] bool is_collapsed() const override { return _contract.is_collapsed(); }
    bool set_collapsed(bool collapsed) { return _contract.set_collapsed(collapsed); }
    [[nodiscard]] engine::Control* body() const override;

    [[nodiscard]] engine::TabContainer* tabs() const { return _tabs; }
    // The page at a tab index (the later tabs' own components go inside theirs).
    [[nodiscard]] engine::VBoxContainer* tab_page(int tab) const;
    [[nodiscard]] engine::CheckBox* godmode_check() const { return _godmode; }
    [[nodiscard]] engine::CheckBox* freeze_check() const { return _freeze; }
    [[nodiscard]] engine::Label* current_time_label() const { return _current_time; }
    [[nodiscard]] engine::SpinBox* hour_field() const { return _hour; }
    [[nodiscard]] engine::SpinBox* minute_field() const { return _minute; }
    [[nodiscard]] engine::SpinBox* day_length_field() const { return _day_length; }
    [[nodiscard]] engine::ConfirmationDialog* moderation_confirm() const { return _confirm; }
    [[nodiscard]] GmStatsTab* stats_tab() const { return _stats; }
    [[nodiscard]] GmItemsTab* items_tab() const { return _items; }
    [[nodiscard]] GmMonstersTab* monsters_tab() const { return _monsters; }
    [[nodiscard]] GmTeleportTab* teleport_tab() const { return _teleport; }
    [[nodiscard]] GmModerationTab* moderation_tab() const { return _moderation; }
    [[nodiscard]] GmPerfTab* perf_tab() const { return _perf; }
    [[nodiscard]] PerfRecorder* perf_recorder() const { return _recorder; }

    void apply_hour();
    void apply_day_length();

    void _ready() override;
    void _process(double delta) override;
    void _gui_input(engine::InputEvent& event) override;

private:
    void _build();
    void _build_time_tab(engine::VBoxContainer& page);
    void _connect_replies();
    void _apply_texts();
    void _on_language_changed();
    void _on_tab_changed(int tab);
    void _refresh_current_time();
    void _clamp_next_frame();
    bool _send(const std::string& command, const engine::Value& params = engine::Value::object());

    GmSend _sender;
    DockableWindowContract _contract;
    bool _closing = false;          // the closing motion runs: still counts as open
    std::optional<engine::Vector2> _last_panel_pos;  // where it was at the last close
    std::shared_ptr<GmAdminPanel*> _self;

    PanelTitleBar* _title_bar = nullptr;
    engine::VBoxContainer* _content = nullptr;
    engine::CheckBox* _godmode = nullptr;
    engine::TabContainer* _tabs = nullptr;
    PerfRecorder* _recorder = nullptr;
    GmPerfTab* _perf = nullptr;
    std::array<engine::VBoxContainer*, 9> _pages{};
    engine::Label* _current_time = nullptr;
    engine::Label* _hour_label = nullptr;
    engine::SpinBox* _hour = nullptr;
    engine::SpinBox* _minute = nullptr;
    engine::Button* _apply_hour = nullptr;
    engine::CheckBox* _freeze = nullptr;
    engine::Label* _day_label = nullptr;
    engine::SpinBox* _day_length = nullptr;
    engine::Button* _apply_day = nullptr;
    engine::Button* _reset = nullptr;
    engine::ConfirmationDialog* _confirm = nullptr;
    GmStatsTab* _stats = nullptr;
    GmItemsTab* _items = nullptr;
    GmMonstersTab* _monsters = nullptr;
    GmTeleportTab* _teleport = nullptr;
    GmModerationTab* _moderation = nullptr;
    std::array<PlayerSearchField*, 4> _searches{};
};

}  // namespace game
