/*
 * Builds the list of key bindings, one row per action with two buttons, and captures a key press
 * to rebind one of them. rebuild fills the list from the constant tables below and the current
 * InputMap. Pressing a button calls start_capture, which remembers button, action and index;
 * handle_key then cancels on Escape or passes the key to _bind, which changes the InputMap,
 * updates the button's text and saves. The capture state is shared by all of these, and the button
 * in it can disappear when the list is rebuilt, so it is checked before use.
 */
#include "src/ui/overlays/settings_hotkeys_page.h"

#include <vector>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputMap.h"
#include "engine/platform/CursorControl.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "engine/ui/StyleBoxFlat.h"
#include "src/core/global.h"
#include "src/ui/components/window_skin.h"

namespace game {

using engine::Button;
using engine::Control;
using engine::InputEventKey;
using engine::Key;

namespace {

using Entry = SettingsHotkeysPage::Entry;

// In these tables the first text is the input action's name and the second a translation key. The
// action also becomes part of the row's node name, so it must be unique across all tables, or
// bind_button could find the wrong row.
constexpr Entry MOVEMENT[] = {
    {"move_up", "HOTKEY_MOVE_UP"},
    {"move_down", "HOTKEY_MOVE_DOWN"},
    {"move_left", "HOTKEY_MOVE_LEFT"},
    {"move_right", "HOTKEY_MOVE_RIGHT"},
    {"move_up_left", "HOTKEY_MOVE_UP_LEFT"},
    {"move_up_right", "HOTKEY_MOVE_UP_RIGHT"},
    {"move_down_left", "HOTKEY_MOVE_DOWN_LEFT"},
    {"move_down_right", "HOTKEY_MOVE_DOWN_RIGHT"},
    {"turn_in_place", "HOTKEY_TURN_IN_PLACE"},
    {"sit", "HOTKEY_SIT"},
    {"jump", "HOTKEY_JUMP"},
    {"sprint", "HOTKEY_SPRINT"},
    {"sneak", "HOTKEY_SNEAK"},
};
constexpr Entry COMBAT[] = {
    {"use_profession_skill", "HOTKEY_PROFESSION_SKILL"},
    {"minigame_strike", "HOTKEY_MINIGAME_STRIKE"},
    {"use_skill_1", "HOTKEY_SKILL_1"},
    {"use_skill_2", "HOTKEY_SKILL_2"},
    {"use_skill_3", "HOTKEY_SKILL_3"},
};
constexpr Entry ACTION_BAR[] = {
    {"action_slot_1", "HOTKEY_SLOT_1"},   {"action_slot_2", "HOTKEY_SLOT_2"},   {"action_slot_3", "HOTKEY_SLOT_3"},
    {"action_slot_4", "HOTKEY_SLOT_4"},   {"action_slot_5", "HOTKEY_SLOT_5"},   {"action_slot_6", "HOTKEY_SLOT_6"},
    {"action_slot_7", "HOTKEY_SLOT_7"},   {"action_slot_8", "HOTKEY_SLOT_8"},   {"action_slot_9", "HOTKEY_SLOT_9"},
    {"action_slot_10", "HOTKEY_SLOT_10"}, {"action_slot_11", "HOTKEY_SLOT_11"}, {"action_slot_12", "HOTKEY_SLOT_12"},
};
constexpr Entry INTERFACE[] = {
    {"toggle_inventory", "HOTKEY_INVENTORY"},
    {"toggle_character", "HOTKEY_CHARACTER"},
    {"toggle_map", "HOTKEY_MAP"},
    {"toggle_quests", "HOTKEY_QUESTS"},
    {"team_ping", "HOTKEY_TEAM_PING"},
    {"toggle_chat", "HOTKEY_CHAT"},
    {"toggle_settings", "HOTKEY_SETTINGS"},
    {"toggle_gm_panel", "HOTKEY_GM_PANEL"},
    {"highlight_chat", "HOTKEY_HIGHLIGHT_CHAT"},
    {"session_info", "HOTKEY_SESSION_INFO"},
};
constexpr Entry GAME_MASTER[] = {
    {"toggle_gm_console", "HOTKEY_GM_CONSOLE"},
    {"gm_floor_up", "HOTKEY_GM_FLOOR_UP"},
    {"gm_floor_down", "HOTKEY_GM_FLOOR_DOWN"},
    {"gm_ghost", "HOTKEY_GM_GHOST"},
};
// Categories and their rows appear in the order written here. Each key must start with the 11
// characters "HOTKEY_CAT_", which _build_category cuts off to name the header node.
constexpr SettingsHotkeysPage::Category CATEGORIES[] = {
    {"HOTKEY_CAT_MOVEMENT", MOVEMENT},     {"HOTKEY_CAT_COMBAT", COMBAT},
    {"HOTKEY_CAT_ACTION_BAR", ACTION_BAR}, {"HOTKEY_CAT_INTERFACE", INTERFACE},
    {"HOTKEY_CAT_GM", GAME_MASTER},
};

// These keys are not bound when pressed, since they may be the start of a combination; handle_key
// waits to see what follows.
bool is_modifier(Key key) { return key == Key::SHIFT || key == Key::CTRL || key == Key::ALT || key == Key::META; }

// Cuts at the first " (", so "Q (note)" becomes "Q"; a text without one is returned unchanged.
std::string cut_before_paren(std::string text) {
    if (const auto at = text.find(" ("); at != std::string::npos) text.erase(at);
    return text;
}

std::shared_ptr<engine::StyleBoxFlat> row_style() {
    auto style = std::make_shared<engine::StyleBoxFlat>();
    style->set_bg_color(engine::Color{0, 0, 0, 0});
    style->set_border_color(WindowSkin::ROW_RULE);
    style->set_border_width(engine::SIDE_BOTTOM, 1);
    style->set_content_margin(engine::SIDE_LEFT, 8);
    style->set_content_margin(engine::SIDE_RIGHT, 8);
    style->set_content_margin(engine::SIDE_TOP, 3);
    style->set_content_margin(engine::SIDE_BOTTOM, 3);
    style->set_anti_aliased(false);
    return style;
}

}  // namespace

// The span refers to constant arrays that last as long as the program, so callers may keep it.
std::span<const SettingsHotkeysPage::Category> SettingsHotkeysPage::categories() { return CATEGORIES; }

SettingsHotkeysPage::SettingsHotkeysPage(Control* key_list, Button* style_source)
    : _list(key_list), _style_source(style_source) {}

SettingsHotkeysPage::~SettingsHotkeysPage() = default;

// --- building ---

void SettingsHotkeysPage::rebuild() {
    // The capture is dropped, not ended: its button is about to be freed, so putting its text back
    // would be wasted work.
    _clear_capture();
    _rows = 0;
    Control* list = _list.get();
    if (!list) return;
    // Old rows go before new ones are made, because both use the same node names and lookups go by
    // name.
    engine::free_all_children(list);
    const Global* global = Global::get();
    // With no Global yet the player counts as not being a game master, and that category is left
    // out.
    const bool gm = global && global->is_gm;
    for (const Category& category : CATEGORIES) {
        if (category.key == GM_CATEGORY && !gm) continue;
        _build_category(category);
    }
}

void SettingsHotkeysPage::_build_category(const Category& category) {
    // "HOTKEY_CAT_MOVEMENT" gives the node name "Category_MOVEMENT". _list is used without a check
    // here and in _build_row because rebuild has already made sure it exists.
    auto* header = _list->add_new<engine::Label>("Category_" + std::string(category.key.substr(11)));
    header->set_text(engine::tr(category.key));
    header->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    header->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    header->set_custom_minimum_size({0.0f, 24.0f});
    header->add_theme_font_size_override("font_size", FONT_SIZE);
    header->add_theme_color_override("font_color", CATEGORY_COLOR);
    header->set_meta(META_CATEGORY, true);
    for (const Entry& entry : category.entries) _build_row(entry);
}

void SettingsHotkeysPage::_build_row(const Entry& entry) {
    // An owned string, because the button's handler below keeps its own copy for as long as the
    // connection lasts.
    const std::string action(entry.action);
    auto* row = _list->add_new<engine::PanelContainer>("HotkeyRow_" + action);
    row->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    row->set_mouse_filter(Control::MouseFilter::PASS);
    row->add_theme_stylebox_override("panel", row_style());
    row->set_meta(META_ROW, true);
    row->set_meta(META_ACTION, action);
    auto* columns = row->add_new<engine::HBoxContainer>("Columns");
    columns->add_theme_constant_override("separation", HOTKEY_COLUMN_GAP);

    auto* label = columns->add_new<engine::Label>("ActionLabel");
    label->set_text(engine::tr(entry.caption));
    // The label trims long captions with an ellipsis, so the tooltip carries the whole text.
    label->set_tooltip_text(label->get_text());
    label->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    label->set_custom_minimum_size({0.0f, HOTKEY_BIND_HEIGHT});
    label->set_text_overrun_behavior(engine::Label::OverrunBehavior::TRIM_ELLIPSIS);
    label->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    label->add_theme_font_size_override("font_size", FONT_SIZE);
    label->add_theme_color_override("font_color", LABEL_COLOR);

    const engine::InputMap& map = engine::InputMap::get();
    // An action missing from the map yields an empty list, so its row is still built, with both
    // buttons showing NO_BINDING.
    const auto bindings = map.has_action(action) ? map.action_get_events(action) : std::vector<const engine::InputEvent*>{};
    // Two bindings have buttons. An action may hold more; those are not shown here, but bind_event
    // keeps them.
    for (int i = 0; i < 2; ++i) {
        auto* bind = columns->add_new<Button>("Bind" + std::to_string(i + 1));
        const std::string text = i < static_cast<int>(bindings.size()) ? short_text(*bindings[i]) : std::string(NO_BINDING);
        bind->set_text(text);
        bind->set_tooltip_text(text);
        bind->set_custom_minimum_size({HOTKEY_BIND_WIDTH, HOTKEY_BIND_HEIGHT});
        bind->set_h_size_flags(Control::SIZE_SHRINK_END);
        bind->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
        bind->set_clip_text(true);
        bind->set_default_cursor_shape(engine::CursorShape::POINTING_HAND);
        bind->add_theme_font_size_override("font_size", FONT_SIZE);
        // Without keyboard focus, a key such as Space that is meant for the capture does not also
        // press the button.
        bind->set_focus_mode(Control::FocusMode::NONE);
        bind->add_theme_stylebox_override("focus", std::make_shared<engine::StyleBoxEmpty>());
        // The look is borrowed from another button that may be gone by now; in that case the
        // theme's own boxes stay.
        if (Button* source = _style_source.get()) {
            for (const char* state : {"normal", "hover", "pressed"})
                if (auto box = source->get_theme_stylebox(state)) bind->add_theme_stylebox_override(state, box);
            if (auto hover = source->get_theme_stylebox("hover")) bind->add_theme_stylebox_override("hover_pressed", hover);
        }
        bind->set_meta(META_BIND_INDEX, i);
        // The handler goes through a reference that turns null once the button is freed, not
        // through the raw pointer.
        const engine::ObjectRef<Button> ref(bind);
        bind->pressed.connect(bind, [this, ref, action, i] {
            if (Button* b = ref.get()) start_capture(b, action, i);
        });
    }
    ++_rows;
}

Button* SettingsHotkeysPage::bind_button(std::string_view action, int index) const {
    Control* list = _list.get();
    if (!list) return nullptr;
    // The path repeats the names set in _build_row, so they must change together. Action "jump"
    // with index 1 becomes "HotkeyRow_jump/Columns/Bind2".
    return list->get_node_as<Button>("HotkeyRow_" + std::string(action) + "/Columns/Bind" + std::to_string(index + 1));
}

// --- capture ---

void SettingsHotkeysPage::start_capture(Button* button, const std::string& action, int index) {
    if (!button) return;
    // Must come before the new state is stored: it gives a button that is still waiting its
    // binding text back, so that no two buttons show the prompt.
    end_capture();
    _listening = button;
    _action = action;
    _index = index;
    _pending_modifier.reset();
    button->set_text(engine::tr("HOTKEY_PRESS_KEY"));
}

void SettingsHotkeysPage::end_capture() {
    if (Button* waiting = _listening.get()) {
        // Read again from the InputMap, which a cancelled capture has not touched, so the old
        // binding reappears.
        const std::string text = _binding_text_now(_action, _index);
        waiting->set_text(text);
        waiting->set_tooltip_text(text);
    }
    _clear_capture();
}

void SettingsHotkeysPage::_clear_capture() {
    _listening = {};
    _action.clear();
    _index = -1;
    _pending_modifier.reset();
}

bool SettingsHotkeysPage::handle_key(engine::InputEvent& event) {
    if (!_listening) {
        if (!_action.empty()) _clear_capture();  // its button went with a rebuild
        return false;
    }
    auto* key = dynamic_cast<InputEventKey*>(&event);
    // Repeats from a held key are passed on unhandled and never bind anything.
    if (!key || key->echo) return false;
    if (key->pressed) {
        if (key->keycode == Key::ESCAPE) {
            end_capture();
            event.set_handled();
            return true;
        }
        if (is_modifier(key->keycode)) {
            // Keeps a copy, since the event belongs to the caller and the decision falls on a
            // later event. A second modifier replaces the first: after Shift then Ctrl, releasing
            // Shift does nothing and releasing Ctrl binds Ctrl.
            _pending_modifier = std::make_unique<InputEventKey>(*key);
            event.set_handled();
            return true;
        }
        // An ordinary key settles the matter: the modifier was part of a combination, and the
        // key's event is bound as it came.
        _pending_modifier.reset();
        _bind(*key);
        event.set_handled();
        return true;
    }
    if (_pending_modifier && _pending_modifier->keycode == key->keycode) {
        // A modifier pressed and released alone: bound by its place and side, nothing held.
        InputEventKey alone;
        alone.pressed = true;
        // The plain keycode is used when the event names no physical key, so the binding is not
        // left without a key.
        alone.physical_keycode = key->physical_keycode != Key::NONE ? key->physical_keycode : key->keycode;
        alone.location = key->location;
        _pending_modifier.reset();
        _bind(alone);
        event.set_handled();
        return true;
    }
    return false;
}

// Replaces one place in the action's list of events and keeps the others in order. index must not
// be negative, because it is cast to an unsigned type to pick the place.
void SettingsHotkeysPage::bind_event(std::string_view action, int index, const InputEventKey& key) {
    engine::InputMap& map = engine::InputMap::get();
    if (!map.has_action(action)) map.add_action(action);
    std::vector<std::unique_ptr<engine::InputEvent>> places;
    // Cloned first, because the erase below empties the action and the other bindings have to be
    // added back.
    for (const engine::InputEvent* event : map.action_get_events(action)) places.push_back(event->clone());
    // With one binding and index 1 the list grows to two places. With none and index 1, place 0
    // stays null and is skipped when adding, so the new key becomes the action's sole event.
    if (static_cast<int>(places.size()) <= index) places.resize(static_cast<std::size_t>(index) + 1);
    InputEventKey bound = key;
    // The stored event describes a fresh key press, whatever state the given one was in.
    bound.echo = false;
    bound.pressed = true;
    places[static_cast<std::size_t>(index)] = bound.clone();
    map.action_erase_events(action);
    for (const auto& place : places)
        if (place) map.action_add_event(action, *place);
}

void SettingsHotkeysPage::_bind(const InputEventKey& key) {
    // Copied out of the capture state, which _clear_capture resets further down.
    const std::string action = _action;
    const int index = _index;
    Button* button = _listening.get();
    bind_event(action, index, key);
    const std::string text = full_text(key);
    // The binding is made and saved even if the button has gone; only the text update depends on
    // it.
    if (button) {
        button->set_text(text);
        button->set_tooltip_text(text);
    }
    _clear_capture();
    // Saving comes last, when the InputMap already holds the new binding.
    if (Global* global = Global::get()) global->save_hotkeys();
}

// --- key text ---

std::string SettingsHotkeysPage::short_text(const engine::InputEvent& binding) {
    return cut_before_paren(binding.as_text());
}

std::string SettingsHotkeysPage::full_text(const engine::InputEvent& binding) {
    std::string text = short_text(binding);
    constexpr std::string_view PHYSICAL = " - Physical";
    // Runs after the cut at the parenthesis, which leaves the suffix at the very end: "Shift -
    // Physical (note)" becomes "Shift - Physical" and then "Shift". A left or right key then has
    // its side added through a translated pattern.
    if (text.ends_with(PHYSICAL)) text.erase(text.size() - PHYSICAL.size());
    if (const auto* key = dynamic_cast<const InputEventKey*>(&binding)) {
        if (key->location == engine::KeyLocation::LEFT)
            return engine::TextFormat::format(engine::tr("HOTKEY_KEY_LEFT"), engine::Value::array({text}));
        if (key->location == engine::KeyLocation::RIGHT)
            return engine::TextFormat::format(engine::tr("HOTKEY_KEY_RIGHT"), engine::Value::array({text}));
    }
    return text;
}

std::string SettingsHotkeysPage::_binding_text_now(std::string_view action, int index) const {
    const engine::InputMap& map = engine::InputMap::get();
    // The index is -1 while no capture is active, so it is refused before it can be used as a
    // position.
    if (!map.has_action(action) || index < 0) return std::string(MISSING_BINDING);
    const auto bindings = map.action_get_events(action);
    if (index >= static_cast<int>(bindings.size())) return std::string(MISSING_BINDING);
    return full_text(*bindings[static_cast<std::size_t>(index)]);
}

}  // namespace game
