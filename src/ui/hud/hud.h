#pragma once
// The in-game HUD (scene scenes/ui/HUD, node Game/UI/HUD, group "hud"): the
// interface root `Control` with the health, mana and experience bars, the
// level-up buttons, the own status panel's row of status icons, the minimap's
// FPS and ping readouts and the hosts the chat, hotbar and menu bar fill in
// later; the action points that gate the own character's steps; the dispatch of
// the character's merged statistics to all of these; and the frame step, booked
// as "hud". Its parts live in files of their own:
//   hud.cpp         node tree, start-up, frame step, latency, language, leaving
//   hud_layout.cpp  the responsive layout (the numbers in hud_layout.h)
//   hud_bars.cpp    action points, health and mana, experience, level-up buttons
//   hud_stats.cpp   statistics dispatch, overweight warning, connection loss
//   hud_status.cpp  zone, combat and condition icons
// The skill bar is the HudHotbar it owns (hud_hotbar.h), the menu bar the
// HudMenuBar (hud_menu_bar.h), the hotkeys and cancel key the HudHotkeys
// (hud_hotkeys.h) and the party window's wiring the HudParty (hud_party.h).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Control.h"
#include "src/entities/hud_links.h"

namespace engine {
class Button;
class Label;
class ProgressBar;
class Timer;
}  // namespace engine

namespace game {

struct NoticeFonts;
class HudChat;
class HudHotbar;
class HudHotkeys;
class HudMenuBar;
class HudParty;
class PortraitLayout;
class TouchControls;

class HUD : public engine::Control, public HudLinks {
public:
    using Value = engine::Value;
    using Color = engine::Color;

    // Most game-log lines kept until the chat's log tab takes them.
    static constexpr std::size_t LOG_LINES = 200;
    static constexpr std::string_view FRAME_COST_KIND = "hud";

    // --- action points ---
    static constexpr int START_ACTION_POINTS = 25;
    static constexpr int BASE_MAX_ACTION_POINTS = 100;
    static constexpr double ACTION_POINT_INTERVAL_S = 0.1;

    // --- health, mana and experience ---
    static constexpr double LOW_HP_WARN_RATIO = 0.25;
    static constexpr double LOW_HP_REARM_RATIO = 0.35;
    static constexpr int IDENTITY_RETRIES = 30;
    static constexpr double IDENTITY_RETRY_S = 0.2;
    static constexpr const char* EXPERIENCE_META = "experience_tooltip";
    static constexpr const char* BASE_EXP_LABEL = "HUD_BASE_EXP_SHORT";
    static constexpr const char* CLASS_EXP_LABEL = "HUD_CLASS_EXP_SHORT";
    static constexpr int READOUT_FONT_SIZE = 9;
    static constexpr int READOUT_OUTLINE = 1;

    // --- level-up buttons ---
    static constexpr float SKILL_BAR_TOP = -74.0f;
    static constexpr float SKILL_BAR_BOTTOM = -36.0f;
    static constexpr engine::Vector2 LEVEL_UP_BUTTON_SIZE{96.0f, 38.0f};
    static constexpr int LEVEL_UP_FONT_SIZE = 11;
    static constexpr float LEVEL_UP_EDGE = 371.0f;
    static constexpr Color EXP_BASE_TINT{0.92f, 0.68f, 0.18f, 1.0f};
    static constexpr Color EXP_CLASS_TINT{0.2f, 0.72f, 0.42f, 1.0f};
    static constexpr Color LEVEL_UP_TINT_BASE = EXP_BASE_TINT;
    static constexpr Color LEVEL_UP_TINT_JOB = EXP_CLASS_TINT;
    static constexpr const char* LEVEL_UP_SLOT_ART = "assets/images/skills/slotbg.png";

    // --- statistics ---
    static constexpr double CARRY_WARN_FREE = 100.0;
    static constexpr double CARRY_REARM_FREE = 150.0;

    // --- status icons ---
    static constexpr int STATUS_ICON_SEPARATION = 6;
    static constexpr float PVP_ZONE_ICON_SIZE = 18.0f;
    static constexpr int STATUS_ICON_FONT_SIZE = 18;
    static constexpr const char* FIXED_ICON_GLYPH = "shield-halved";
    static constexpr Color PVP_ZONE_SAFE_COLOR{0.42f, 0.71f, 0.98f};
    static constexpr Color COMBAT_STATUS_COLOR{0.92f, 0.31f, 0.31f};
    static constexpr Color PVP_LOCK_COLOR{0.98f, 0.68f, 0.25f};
    // Server-sent effect ids are open-ended: the row never holds more condition icons.
    static constexpr std::size_t MAX_CONDITION_ICONS = 64;
    static constexpr std::size_t MAX_CONDITIONS_READ = 1024;  // of one list, before sorting
    static constexpr const char* STATUS_ROW_PATH = "Margin/Content/Row/Stats/StatusIndicators";

    // --- latency ---
    static constexpr Color PING_GOOD{0.0f, 1.0f, 0.0f};
    static constexpr Color PING_FAIR{1.0f, 1.0f, 0.0f};
    static constexpr Color PING_BAD{1.0f, 0.0f, 0.0f};

    HUD();
    ~HUD() override;

    // --- what the game scene's root and the characters reach (HudLinks) ---
    [[nodiscard]] engine::Node* control() const override { return get_node("Control"); }
    [[nodiscard]] engine::Node* minimap() const override { return get_node("Control/Minimap"); }
    [[nodiscard]] bool has_location_banner() const override { return has_node("Control/LocationBanner"); }
    void show_location(const Value& location) override;
    void _on_pvp_zone_changed(const std::string& zone) override;
    void _on_combat_status_changed(bool in_combat, bool pvp_locked) override;
    void add_game_log(const std::string& line) override;
    void add_game_log_runs(const Value& runs, const std::string& type) override;
    void add_game_log_line(const std::string& line, const std::string& type) override { add_game_log_kind(line, type); }
    [[nodiscard]] bool can_afford_ap(int cost) const override { return action_points >= cost; }
    void consume_ap(int cost) override;
    [[nodiscard]] std::string hotkey_listening_action() const override;
    [[nodiscard]] bool is_chat_panel_shown() const override;
    void build_windows_over_frames() override;
    [[nodiscard]] bool windows_pending() const override;
    // Hides the chat panel (and its input's focus) when it is shown; true when it was.
    bool close_chat_panel();

    void open_private_chat_tab(const std::string& target_name);
    [[nodiscard]] HudChat& chat() const { return *_chat; }
    [[nodiscard]] HudHotbar& hotbar() const { return *_hotbar; }
    [[nodiscard]] HudMenuBar& menu_bar() const { return *_menu; }
    [[nodiscard]] HudHotkeys& hotkeys() const { return *_hotkeys; }
    [[nodiscard]] HudParty& party() const { return *_party; }
    // A settings window (the global controls' or the pause menu's) waits for a key to bind.
    [[nodiscard]] bool _is_settings_listening_for_key() const override;
    // A game-log line of a kind ("info", "error", "cooldown"), also kept as given in `game_log`.
    void add_game_log_kind(const std::string& line, std::string_view kind, const Value& runs = Value::array());

    // --- action points ---
    void update_action_points(int ap);
    void _on_action_point_tick();

    // --- bars and buttons ---
    void update_hp(double current, double maximum);
    void update_mana(double current, double maximum);
    void update_level(std::int64_t level, double experience, double max_exp, bool is_max = false);
    void update_job_level(std::int64_t job_level, double job_exp, double max_job_exp, bool is_max = false);
    void update_level_up_buttons(std::int64_t stat_points, std::int64_t skill_points = 0);
    void _update_player_stats();
    void _refresh_player_identity(int retries_left = IDENTITY_RETRIES);
    // The own status window's name line (the name shown literally; empty: the session's name).
    void _show_identity(std::string name, const std::string& profession);
    // The plain tooltip of an experience row ("%s EXP\n%s\n%s", or the capped text).
    [[nodiscard]] static std::string plain_experience_tooltip(const std::string& label_key, double experience,
                                                              double maximum, bool is_max);

    // --- statistics ---
    void _on_player_stats_updated(const Value& stats);
    void _check_overweight_notice(const Value& stats);
    void _on_game_connection_lost();
    void _on_own_stats_delta(std::int64_t player_id, const Value& delta);
    // At start: the experience bars, level-up buttons and conditions from the record the session already
    // holds (the spawn's), which arrived before the HUD existed. Levels are set silently and the
    // action points wait for the first statistics change.
    void _show_session_record();

    // --- status icons ---
    void _build_status_indicators();
    void _apply_active_conditions(const Value& conditions);
    void _clear_active_conditions();
    void _update_active_condition_indicators();
    // Every shown condition's tooltip rebuilt (a language change).
    void _refresh_condition_tooltips();
    // The icon's node name for a condition key ("blessing" -> BlessingCondition, "#17" -> 17Condition).
    [[nodiscard]] static std::string condition_node_name(std::string_view key);
    // The tooltip of a condition; `remaining_ms` empty for a sustained one.
    [[nodiscard]] static std::string condition_tooltip(const std::string& key, const Value& record,
                                                       std::optional<std::int64_t> remaining_ms);

    // --- overlay windows ---
    // Places a window the HUD owns: a direct child of the HUD above `Control` with its theme,
    // or (`under_control`) a child of `Control` itself; `themed` false leaves its theme alone.
    engine::Control* _add_overlay(std::unique_ptr<engine::Control> window, bool under_control = false,
                                  bool themed = true);
    // The client update notice, opened for every announcement with a version (one that came
    // before the HUD too); with auto-download on, the announced version is also staged.
    void _wire_client_update();
    void _on_client_update_available(const std::string& version, std::int64_t seconds);

    // --- frame, latency, language ---
    void _on_latency_update(std::int64_t latency_ms);
    void _on_language_changed(const std::string& locale);
    void _apply_responsive_layout();
    // The touch layer over the hotbar's buttons (touch devices only; hud_touch.cpp).
    void _build_touch_layer();
    void _fit_touch_layouts(engine::Vector2 screen);
    [[nodiscard]] TouchControls* touch_controls() const;
    [[nodiscard]] PortraitLayout* portrait_layout() const;
    void _frame_step(double delta);

    void _enter_tree() override;
    void _ready() override;
    void _exit_tree() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;
    void _unhandled_input(engine::InputEvent& event) override;

    // Every notice card the HUD raises (kind and parameters), also without the notice service.
    engine::Signal<const std::string&, const Value&> notice_raised;

    // --- state other code and tests read ---
    int action_points = START_ACTION_POINTS;
    int max_action_points = START_ACTION_POINTS;
    std::vector<std::string> game_log;
    std::vector<std::string> game_log_kinds;  // the kind of each line of `game_log`
    std::vector<Value> shown_locations;
    bool _combat_in_progress = false;
    bool _pvp_locked = false;
    bool _overweight_announced = false;
    bool _low_hp_announced = false;
    std::int64_t _stat_points = 0;
    std::int64_t _skill_points = 0;
    bool compact_layout = false;
    int fps_shown = -1;  // the last frames per second written, -1 before the first
    engine::Button* base_level_up_btn = nullptr;
    engine::Button* job_level_up_btn = nullptr;
    std::map<std::string, engine::ObjectRef<engine::Label>> condition_labels;
    std::map<std::string, Value> _conditions;
    std::map<std::string, std::int64_t> _condition_deadlines;
    // Per shown condition: its tooltip without the time, and the tenths of a second shown.
    std::map<std::string, std::string> _condition_texts;
    std::map<std::string, std::int64_t> _condition_tenths;
    engine::ObjectRef<engine::Label> pvp_zone_label, combat_status_label, pvp_lock_label;
    engine::ObjectRef<engine::Control> _status_indicator_row;

    struct ExperienceSnapshot {
        std::int64_t level = 1;
        double experience = 0.0;
        double maximum = 1.0;
        bool is_max = false;
    };
    ExperienceSnapshot base_snapshot, job_snapshot;

private:
    void _build_tree();
    void _build_bars();
    void _build_level_up_buttons();
    void _style_bars();
    void _connect_services();
    void _render_experience(const char* label_key, const char* bar_path, const char* value_label_path,
                            const char* name_label_path, const ExperienceSnapshot& snapshot);
    void _press_level_up(engine::Button* button, int tab);
    void _notify(std::string_view kind, const Value& params = Value::array());
    void _update_fps(double delta);
    [[nodiscard]] engine::Label* _condition_icon(const std::string& key);
    engine::Label* _make_status_icon(const std::string& name, const Color& color, const std::string& tooltip);
    void _forget_condition(const std::string& key);
    // Writes the condition's tooltip when the tenths of a second it shows changed (or `force`).
    void _write_condition_tooltip(const std::string& key, std::optional<std::int64_t> remaining_ms, bool force);

    std::optional<std::int64_t> _last_base_level, _last_job_level;
    engine::ObjectRef<engine::Timer> _ap_timer;
    std::shared_ptr<const NoticeFonts> _icon_fonts;  // the icon font's solid set for the status icons
    double _fps_window_s = 0.0;
    int _fps_frames = 0;
    int _fps_value = 0;
    bool _started = false;
    // The overlay windows: how many a frame (0: all in the first), how many are made, and
    // where the next goes among the HUD's and its Control's children, so that they lie as
    // they would have lain had they all been made at once.
    static constexpr std::size_t WINDOWS_PER_FRAME = 2;
    std::size_t _windows_per_frame = 0;
    std::size_t _windows_made = 0;
    int _window_slot[2] = {0, 0};
    // Under a cover, the windows whose entry costs most wait out of the tree and come back one
    // a frame, each to its place among Control's children.
    struct LatePanel {
        std::unique_ptr<engine::Node> panel;
        int index = 0;
    };
    std::vector<LatePanel> _late_panels;  // in the order of their places
    std::size_t _late_returned = 0;
    int _late_frames = 0;
    void _make_windows(std::size_t count);
    std::unique_ptr<HudChat> _chat;
    std::unique_ptr<HudHotbar> _hotbar;
    std::unique_ptr<HudMenuBar> _menu;
    std::unique_ptr<HudHotkeys> _hotkeys;
    std::unique_ptr<HudParty> _party;
    engine::ObjectRef<TouchControls> _touch;
    engine::ObjectRef<PortraitLayout> _portrait;
};

}  // namespace game
