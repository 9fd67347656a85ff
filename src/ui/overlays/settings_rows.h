#pragma once
// The rows of the settings window as one table: the page each stands on, the
// stored setting behind it, how its value is shown, which save operation of
// Global writes it and what the window does at once beyond that save. The
// window builds, refreshes and handles every row from this table.

#include <span>
#include <string>
#include <string_view>

namespace game::settings_rows {

enum Page { GENERAL = 0, GRAPHICS, AUDIO, CHAT, HOTKEYS, TEST, PAGE_COUNT };

enum class Kind { SWITCH, SLIDER, CHOICE };

// How a slider's value is shown.
enum class Display { NONE, SCALE_PERCENT, PIXELS, PERCENT, FPS, PLAIN };

// Which operation of Global stores the value.
enum class Save { GENERAL, GRAPHICS, CHAT, TEST, PLAIN, AUDIO, LANGUAGE };

// What the window itself does after the save.
enum class Effect { NONE, UI_SCALE, SHADOWS, LIGHTS, AGGRO_RANGE, PACKET_LOSS, DEBUG_GRID, PANEL_GRID };

struct Row {
    Page page;
    std::string_view name;     // FullscreenRow, HBox/FullscreenCheck, VBox/UIScaleSlider, ...
    std::string_view section;  // of the settings store
    std::string_view key;
    std::string_view caption;  // translation key
    Kind kind;
    Display display = Display::NONE;
    double min = 0.0;
    double max = 1.0;
    Save save = Save::GENERAL;
    Effect effect = Effect::NONE;
    bool web_hidden = false;
};

[[nodiscard]] std::span<const Row> all();
[[nodiscard]] const Row* find(std::string_view name);
// The node names of a row: "<name>Row" and its control "<name>Check" / "<name>Slider" / "<name>Option".
[[nodiscard]] std::string row_node(const Row& row);
[[nodiscard]] std::string control_node(const Row& row);
// The path of the control under its page's Content ("FullscreenRow/HBox/FullscreenCheck").
[[nodiscard]] std::string control_path(const Row& row);
[[nodiscard]] std::string value_path(const Row& row);  // sliders only: "<name>Row/VBox/HBox/<name>Value"

inline constexpr std::string_view PAGE_NAMES[PAGE_COUNT] = {"General", "Graphics", "Audio", "Chat", "Hotkeys", "Test"};
inline constexpr std::string_view PAGE_CAPTIONS[PAGE_COUNT] = {"SETTINGS_TAB_GENERAL", "SETTINGS_TAB_GRAPHICS",
                                                               "SETTINGS_TAB_AUDIO",   "SETTINGS_TAB_CHAT",
                                                               "SETTINGS_TAB_HOTKEYS", "SETTINGS_TAB_TEST"};

}  // namespace game::settings_rows
