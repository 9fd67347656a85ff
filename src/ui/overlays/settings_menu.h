#pragma once
// The settings window (scene scenes/ui/SettingsMenu): six pages of stored
// settings and key bindings in one dragged, clamped panel. Every control is
// read from Global's store when the window opens and written back through
// Global's save operations; the few effects no listener of Global performs
// (interface scale, shadows, lights, grids) the window triggers itself. The
// game holds two instances, the HUD's and the pause menu's; each keeps its
// own page, position, pending volumes and key capture.
//
//   SettingsMenu (full screen, shown and hidden as a whole)
//     AudioSaveDebounce (one-shot timer)
//     Panel
//       TitleBar, CloseButtonBottom
//       MainContent/Sidebar/TabList/Tab<Page> (x6)
//       MainContent/ContentArea/PageContainer/<Page>Page/Content/<rows>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/ui/Control.h"
#include "src/ui/overlays/settings_rows.h"

namespace engine {
class BaseButton;
class Button;
class CheckButton;
class InputEvent;
class Label;
class OptionButton;
class Range;
class StyleBox;
class Timer;
class Tween;
}  // namespace engine

namespace game {

class PanelTitleBar;
class SettingsHotkeysPage;

class SettingsMenu : public engine::Control {
public:
    static constexpr std::string_view NODE_NAME = "SettingsMenu";
    static constexpr std::string_view SCENE = "scenes/ui/SettingsMenu";
    static constexpr double AUDIO_SAVE_DELAY_SEC = 0.25;
    static constexpr double OPEN_DURATION = 0.22;
    static constexpr double CLOSE_DURATION = 0.14;
    static constexpr float MOTION_SCALE = 0.97f;
    static constexpr engine::Vector2 PANEL_SIZE{640.0f, 480.0f};
    static constexpr int SWITCH_COUNT = 21;
    // Colours of a switch's mark when on and when off.
    static constexpr engine::Color SWITCH_ON{0.941f, 0.863f, 0.651f, 1.0f};
    static constexpr engine::Color SWITCH_OFF{0.55f, 0.56f, 0.58f, 1.0f};
    static constexpr engine::Color ROW_HOVER_BORDER{0.55f, 0.36f, 0.18f, 0.9f};

    explicit SettingsMenu(bool web_build);
    SettingsMenu();  // as this build is
    ~SettingsMenu() override;

    static void register_scene(engine::SceneTree& tree);

    // Refreshes every control from the store, rebuilds the hotkey page, opens on
    // General and plays the opening motion; again from the start while open.
    void show_menu();
    // Writes pending volumes at once, plays the closing motion, then hides and
    // emits close_settings. Nothing while hidden.
    void close_menu();
    engine::Signal<> close_settings;
    // Closes without the motion (the owner went away, or a chain of closes):
    // pending volumes written, capture ended, close_settings emitted. Nothing while hidden.
    void hide_at_once();

    // --- key capture (the hotkey page's) ---
    // The binding button waiting for a key; null while no capture runs.
    [[nodiscard]] engine::Button* listening_button() const;
    // What the HUD, the chat peek, the ping gesture and the minigame ask before they take a key.
    [[nodiscard]] bool is_listening_for_key() const { return listening_button() != nullptr; }
    [[nodiscard]] SettingsHotkeysPage* hotkeys_page() const;

    // --- state for the owners, tools and tests ---
    [[nodiscard]] bool is_open() const { return is_visible() && !_closing; }
    [[nodiscard]] bool is_closing() const { return _closing; }
    [[nodiscard]] int current_page() const { return _page; }
    void select_page(int index);
    [[nodiscard]] engine::Control* panel() const { return _panel.get(); }
    [[nodiscard]] engine::Button* close_button() const { return _close_bottom.get(); }
    [[nodiscard]] PanelTitleBar* title_bar() const;
    [[nodiscard]] engine::BaseButton* tab(int index) const;
    [[nodiscard]] engine::Control* page(int index) const;
    // The control of a row of the table by its name ("Fullscreen", "UIScale"), and a slider's value text.
    [[nodiscard]] engine::Control* row_control(std::string_view name) const;
    [[nodiscard]] engine::Label* row_value(std::string_view name) const;
    [[nodiscard]] engine::Control* row(std::string_view name) const;
    [[nodiscard]] const engine::Value& pending_audio() const { return _pending_audio; }
    [[nodiscard]] engine::Timer* audio_debounce() const;

    // Sliders: the steps of a stored scale, and the texts the window shows.
    [[nodiscard]] static std::string value_text(settings_rows::Display display, double shown);

    void _ready() override;
    void _input(engine::InputEvent& event) override;

private:
    struct SwitchRow {
        engine::ObjectRef<engine::Control> row;
        engine::ObjectRef<engine::CheckButton> check;
        std::shared_ptr<bool> press_on_switch;
    };

    // Building (settings_menu_layout.cpp).
    void _build_panel();
    void _build_pages();
    void _build_row(const settings_rows::Row& row, engine::Control* content);
    void _setup_row_hover(engine::Control* row);
    void _on_row_input(const SwitchRow& row, engine::InputEvent& event);
    void _apply_texts();

    // Values (settings_menu_values.cpp).
    void _refresh_controls();
    void _on_switch(const settings_rows::Row& row, bool on);
    void _on_slider(const settings_rows::Row& row, double value);
    void _on_language(int item);
    void _apply_effect(const settings_rows::Row& row, const engine::Value& value);
    void _flush_audio();

    // Motion and placement (settings_menu.cpp).
    void _play_motion(bool opening);
    void _finish_close();
    void _clamp_panel();
    void _clamp_later();
    void _on_title_drag(engine::InputEvent* event);

    bool _web = false;
    bool _built = false;
    bool _closing = false;
    bool _dragging = false;
    int _page = 0;
    engine::Value _pending_audio = engine::Value::object();
    std::vector<SwitchRow> _switch_rows;
    std::shared_ptr<engine::Tween> _motion;
    std::shared_ptr<engine::StyleBox> _row_hover_style;

    engine::ObjectRef<engine::Control> _panel;
    engine::ObjectRef<PanelTitleBar> _title;
    engine::ObjectRef<engine::Button> _close_bottom;
    engine::ObjectRef<engine::Timer> _debounce;
    engine::ObjectRef<engine::Control> _pages[settings_rows::PAGE_COUNT];
    engine::ObjectRef<engine::Button> _tabs[settings_rows::PAGE_COUNT];
    std::unique_ptr<SettingsHotkeysPage> _hotkeys;
};

}  // namespace game
