#pragma once
// The key-binding page of the settings window: the remappable actions in five
// categories, two binding buttons each. Pressing a button starts a capture; the
// next key (or a modifier pressed and released alone) becomes that binding in
// the input map and the whole set is sent through Global.save_hotkeys(). Built
// anew into KeyList on every opening and language change.
//
//   KeyList
//     Category_<CATEGORY> (header label)
//     HotkeyRow_<action>/Columns/{ActionLabel, Bind1, Bind2}

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"

namespace engine {
class InputEvent;
class InputEventKey;
}  // namespace engine

namespace game {

class SettingsHotkeysPage {
public:
    static constexpr float HOTKEY_BIND_WIDTH = 78.0f;
    static constexpr float HOTKEY_BIND_HEIGHT = 26.0f;
    static constexpr int HOTKEY_COLUMN_GAP = 6;
    static constexpr int FONT_SIZE = 11;
    static constexpr std::string_view NO_BINDING = "\u2014";  // an empty place on a freshly built page
    static constexpr std::string_view MISSING_BINDING = "Brak";  // an empty place given back after a capture
    static constexpr std::string_view GM_CATEGORY = "HOTKEY_CAT_GM";
    static constexpr engine::Color CATEGORY_COLOR{0.663f, 0.624f, 0.518f, 1.0f};
    static constexpr engine::Color LABEL_COLOR{0.68f, 0.66f, 0.62f, 1.0f};
    // Node markers other code finds the parts by.
    static constexpr const char* META_CATEGORY = "settings_hotkey_category";
    static constexpr const char* META_ROW = "settings_hotkey_row";
    static constexpr const char* META_ACTION = "hotkey_action";
    static constexpr const char* META_BIND_INDEX = "hotkey_bind_index";

    struct Entry {
        std::string_view action;
        std::string_view caption;
    };
    struct Category {
        std::string_view key;
        std::span<const Entry> entries;
    };
    [[nodiscard]] static std::span<const Category> categories();

    // `key_list` receives the rows; the binding buttons borrow `style_source`'s
    // normal, hover and pressed boxes. Neither is owned.
    SettingsHotkeysPage(engine::Control* key_list, engine::Button* style_source);
    ~SettingsHotkeysPage();

    // Removes every old row at once and builds the headers and rows from the
    // input map; a running capture ends with its button.
    void rebuild();
    [[nodiscard]] int row_count() const { return _rows; }
    [[nodiscard]] engine::Control* key_list() const { return _list.get(); }
    [[nodiscard]] engine::Button* bind_button(std::string_view action, int index) const;

    [[nodiscard]] engine::Button* listening_button() const { return _listening.get(); }
    [[nodiscard]] const std::string& listening_action() const { return _action; }
    void start_capture(engine::Button* button, const std::string& action, int index);
    // Ends a running capture without binding: the button shows its binding again.
    void end_capture();
    // Every key event while a capture runs; true when the event was used (and marked handled).
    bool handle_key(engine::InputEvent& event);

    // The binding's text as the page shows it when built: cut before its first " (".
    [[nodiscard]] static std::string short_text(const engine::InputEvent& binding);
    // The text after a capture: the short text, " - Physical" dropped, and the
    // side of the keyboard through HOTKEY_KEY_LEFT / HOTKEY_KEY_RIGHT.
    [[nodiscard]] static std::string full_text(const engine::InputEvent& binding);
    // Puts `key` at `index` of the action's bindings, empty places closed up.
    static void bind_event(std::string_view action, int index, const engine::InputEventKey& key);

private:
    void _build_category(const Category& category);
    void _build_row(const Entry& entry);
    void _bind(const engine::InputEventKey& key);
    [[nodiscard]] std::string _binding_text_now(std::string_view action, int index) const;
    void _clear_capture();

    engine::ObjectRef<engine::Control> _list;
    engine::ObjectRef<engine::Button> _style_source;
    engine::ObjectRef<engine::Button> _listening;
    std::string _action;
    int _index = -1;
    // The modifier key pressed during the capture and not yet released.
    std::unique_ptr<engine::InputEventKey> _pending_modifier;
    int _rows = 0;
};

}  // namespace game
