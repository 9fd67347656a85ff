// The settings window's node tree: the panel with its title bar, tab list,
// pages and rows built from the row table, the row hover and the switch rows
// that flip their switch on a click anywhere in the row.
#include "src/ui/overlays/settings_menu.h"

#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/platform/CursorControl.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckButton.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HSlider.h"
#include "engine/ui/Label.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/components/compact_density.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/retro_game_theme.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/overlays/settings_hotkeys_page.h"

namespace game {

using engine::Control;
using settings_rows::Kind;
using settings_rows::Row;

namespace {

constexpr float SIDEBAR_WIDTH = 136.0f;
constexpr float TITLE_HEIGHT = 26.0f;
// The strip below the pages. MainContent ends 4 above it and the close button starts 4 inside it,
// so a change here moves both.
constexpr float BOTTOM_HEIGHT = 40.0f;
constexpr engine::Vector2 CLOSE_SIZE{132.0f, 28.0f};
constexpr int ROW_FONT_SIZE = 13;

// Anchors the control to all four sides of its parent and sets the offsets from them, so right and
// bottom are negative to lie inside. In the 640 by 480 panel, offsets 10, 34, -10, -44 give the
// area from (10, 34) to (630, 436).
void place(Control* control, float left, float top, float right, float bottom) {
    control->set_anchors_preset(Control::LayoutPreset::FULL_RECT, false);
    control->set_offset(engine::SIDE_LEFT, left);
    control->set_offset(engine::SIDE_TOP, top);
    control->set_offset(engine::SIDE_RIGHT, right);
    control->set_offset(engine::SIDE_BOTTOM, bottom);
}

// The node name "Caption" is part of the paths _apply_texts looks up on a language change;
// renaming it would leave the old language standing. It ignores the pointer so that hover and
// clicks reach the row, and expands to push the control after it to the right.
engine::Label* caption(Control* parent, std::string_view key) {
    auto* label = parent->add_new<engine::Label>("Caption");
    label->set_text(engine::tr(key));
    label->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    label->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    label->add_theme_font_size_override("font_size", ROW_FONT_SIZE);
    label->add_theme_color_override("font_color", WindowSkin::HOVER_TEXT);
    label->set_mouse_filter(Control::MouseFilter::IGNORE);
    return label;
}

// One box shared by all hovered rows. Its margins of 14 and 10 match the values _build_row hands
// to WindowSkin::row; if they differed, the row's content would shift as the pointer enters.
std::shared_ptr<engine::StyleBoxFlat> hover_style() {
    auto style = std::make_shared<engine::StyleBoxFlat>();
    style->set_bg_color(WindowSkin::ROW_HOVER_BG);
    style->set_border_color(SettingsMenu::ROW_HOVER_BORDER);
    style->set_border_width(engine::SIDE_BOTTOM, 1);
    style->set_content_margin(engine::SIDE_LEFT, 14);
    style->set_content_margin(engine::SIDE_RIGHT, 14);
    style->set_content_margin(engine::SIDE_TOP, 10);
    style->set_content_margin(engine::SIDE_BOTTOM, 10);
    style->set_anti_aliased(false);
    return style;
}

}  // namespace

// Builds the fixed parts and fills _panel, _title, _tabs, _pages and _close_bottom. It has to run
// before _build_pages, which uses the pages, the panel and the close button without checking them.
void SettingsMenu::_build_panel() {
    auto* panel = add_new<engine::Panel>("Panel");
    panel->set_theme(RetroGameTheme::get());
    panel->set_anchors_preset(LayoutPreset::CENTER, false);
    // The anchors sit at the parent's centre, so half the size to each side centres the panel:
    // offsets of -320 to 320 and -240 to 240.
    panel->set_offset(engine::SIDE_LEFT, -PANEL_SIZE.x * 0.5f);
    panel->set_offset(engine::SIDE_RIGHT, PANEL_SIZE.x * 0.5f);
    panel->set_offset(engine::SIDE_TOP, -PANEL_SIZE.y * 0.5f);
    panel->set_offset(engine::SIDE_BOTTOM, PANEL_SIZE.y * 0.5f);
    // Clicks on the panel stop here instead of falling through to the world, which the full-screen
    // root lets them reach.
    panel->set_mouse_filter(MouseFilter::STOP);
    _panel = panel;

    auto* title = panel->add_new<PanelTitleBar>("TitleBar");
    place(title, WindowSkin::PAD_SIDE, WindowSkin::PAD_TOP, -WindowSkin::PAD_SIDE, WindowSkin::PAD_TOP + TITLE_HEIGHT);
    // Ties the bottom edge to the panel's top as well, so the bar does not stretch with the
    // panel's height.
    title->set_anchor(engine::SIDE_BOTTOM, 0.0f, false);
    _title = title;

    auto* main = panel->add_new<engine::HBoxContainer>("MainContent");
    place(main, 10.0f, TITLE_HEIGHT + 8.0f, -10.0f, -BOTTOM_HEIGHT - 4.0f);
    main->add_theme_constant_override("separation", 10);
    auto* sidebar = main->add_new<engine::VBoxContainer>("Sidebar");
    sidebar->set_custom_minimum_size({SIDEBAR_WIDTH, 0.0f});
    auto* tabs = sidebar->add_new<engine::VBoxContainer>("TabList");
    tabs->add_theme_constant_override("separation", 4);
    for (int i = 0; i < settings_rows::PAGE_COUNT; ++i) {
        auto* tab = tabs->add_new<engine::Button>("Tab" + std::string(settings_rows::PAGE_NAMES[i]));
        // Toggle mode gives the chosen tab its pressed look; select_page keeps exactly one tab
        // pressed.
        tab->set_toggle_mode(true);
        tab->set_text(engine::tr(settings_rows::PAGE_CAPTIONS[i]));
        tab->set_focus_mode(FocusMode::NONE);
        // The index is captured by value, as the loop variable is gone by the time a tab is
        // pressed. Tabs, pages and the names in settings_rows share this one numbering.
        tab->pressed.connect(this, [this, i] { select_page(i); });
        _tabs[i] = tab;
    }

    auto* area = main->add_new<engine::PanelContainer>("ContentArea");
    area->set_h_size_flags(SIZE_EXPAND_FILL);
    WindowSkin::inset(area);
    auto* pages = area->add_new<Control>("PageContainer");
    pages->set_h_size_flags(SIZE_EXPAND_FILL);
    pages->set_v_size_flags(SIZE_EXPAND_FILL);
    for (int i = 0; i < settings_rows::PAGE_COUNT; ++i) {
        // All pages lie on top of each other in PageContainer, each filling it; select_page shows
        // one of them and hides the rest.
        auto* page = pages->add_new<engine::ScrollContainer>(std::string(settings_rows::PAGE_NAMES[i]) + "Page");
        page->set_anchors_preset(LayoutPreset::FULL_RECT, true);
        // With sideways scrolling off, the rows take the page's width and only a long page
        // scrolls, up and down.
        page->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
        auto* content = page->add_new<engine::VBoxContainer>("Content");
        content->set_h_size_flags(SIZE_EXPAND_FILL);
        content->add_theme_constant_override("separation", 2);
        _pages[i] = page;
    }

    auto* close = panel->add_new<engine::Button>("CloseButtonBottom");
    close->set_anchors_preset(LayoutPreset::CENTER_BOTTOM, false);
    close->set_offset(engine::SIDE_LEFT, -CLOSE_SIZE.x * 0.5f);
    close->set_offset(engine::SIDE_RIGHT, CLOSE_SIZE.x * 0.5f);
    // The offsets are -36 and -8 from the panel's bottom edge: 28 high, 8 above the edge. In a
    // panel 480 high that is 444 to 472, 8 below the end of MainContent at 436.
    close->set_offset(engine::SIDE_TOP, -BOTTOM_HEIGHT + 4.0f);
    close->set_offset(engine::SIDE_BOTTOM, -BOTTOM_HEIGHT + 4.0f + CLOSE_SIZE.y);
    close->set_text(engine::tr("SETTINGS_CLOSE"));
    close->set_focus_mode(FocusMode::ALL);
    _close_bottom = close;
}

// Fills the pages from the row table, then styles the finished tree. The order matters: the skin
// runs over the whole panel, so the rows and KeyList have to exist by then, and the overrides that
// differ from it come afterwards.
void SettingsMenu::_build_pages() {
    for (const Row& row : settings_rows::all()) {
        if (_web && row.web_hidden) continue;  // the web build has neither vertical sync nor a frame cap
        _build_row(row, _pages[row.page]->get_node_as<Control>("Content"));
    }
    // Left empty here: the hotkey page fills it in rebuild(), which show_menu calls on each
    // opening.
    auto* key_list = _pages[settings_rows::HOTKEYS]->get_node_as<Control>("Content")->add_new<engine::VBoxContainer>("KeyList");
    key_list->set_h_size_flags(SIZE_EXPAND_FILL);
    key_list->add_theme_constant_override("separation", 0);

    // 1: compact sizes, the solid frame and the skin of every part; the tabs take the navigation look.
    compact_density::apply(_panel.get());
    WindowSkin::solid(_panel.get());
    WindowSkin::style_tree(_panel.get());
    // Made after the skin pass, so the close button it borrows its boxes from already has its
    // final look.
    _hotkeys = std::make_unique<SettingsHotkeysPage>(key_list, _close_bottom.get());

    // Switches: empty boxes in every state, the mark tinted by state.
    auto empty = std::make_shared<engine::StyleBoxEmpty>();
    for (const SwitchRow& entry : _switch_rows) {
        // These overrides come after style_tree, so they replace what it may have set on the
        // switches.
        engine::CheckButton* check = entry.check.get();
        for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "focus", "disabled"})
            check->add_theme_stylebox_override(state, empty);
        check->add_theme_color_override("checked_icon_color", SWITCH_ON);
        check->add_theme_color_override("unchecked_icon_color", SWITCH_OFF);
    }
    // Must exist before a row is hovered, since the hover handlers read this member when the
    // pointer enters.
    _row_hover_style = hover_style();
    // On these three pages each row panel lights up, sliders included.
    for (int page : {settings_rows::GRAPHICS, settings_rows::AUDIO, settings_rows::CHAT})
        for (const auto& child : _pages[page]->get_node("Content")->children())
            if (auto* row = dynamic_cast<engine::PanelContainer*>(child.get())) _setup_row_hover(row);
    // Adds the switch rows of the remaining pages. The meta mark skips rows done above, which
    // would otherwise be connected twice; sliders and choices outside those three pages get no
    // hover.
    for (const SwitchRow& entry : _switch_rows)
        if (entry.row && !entry.row->has_meta("_settings_hover_set")) _setup_row_hover(entry.row.get());
}

// Builds one row by its kind: a slider has its caption and value above it, a choice or a switch
// sits to the right of its caption. The node names make up the paths that row(), row_control(),
// row_value() and _apply_texts look up, so they have to change together with settings_rows.
void SettingsMenu::_build_row(const Row& row, Control* content) {
    auto* box = content->add_new<engine::PanelContainer>(settings_rows::row_node(row));
    box->add_theme_stylebox_override("panel", WindowSkin::row(false, 14.0f, 10.0f));
    box->set_h_size_flags(SIZE_EXPAND_FILL);
    if (row.kind == Kind::SLIDER) {
        // The row's own boxes let the pointer through, so the row itself is what it hovers.
        auto* column = box->add_new<engine::VBoxContainer>("VBox");
        column->set_mouse_filter(MouseFilter::IGNORE);
        auto* line = column->add_new<engine::HBoxContainer>("HBox");
        line->set_mouse_filter(MouseFilter::IGNORE);
        caption(line, row.caption);
        // Stays empty until a value is written to it; the text is a number for display, not a
        // translated key.
        auto* value = line->add_new<engine::Label>(std::string(row.name) + "Value");
        value->add_theme_font_size_override("font_size", ROW_FONT_SIZE);
        value->add_theme_color_override("font_color", WindowSkin::WARM);
        value->set_mouse_filter(MouseFilter::IGNORE);
        auto* slider = column->add_new<engine::HSlider>(settings_rows::control_node(row));
        slider->set_min(row.min);
        slider->set_max(row.max);
        slider->set_step(1.0);
        slider->set_h_size_flags(SIZE_EXPAND_FILL);
        // Connected after the range is set, so setting it up cannot pass for a change by the
        // player. The handler keeps a reference to the table's row, so the table has to outlive
        // the window.
        slider->value_changed.connect(this, [this, &row](double v) { _on_slider(row, v); });
        return;
    }
    auto* line = box->add_new<engine::HBoxContainer>("HBox");
    line->set_mouse_filter(MouseFilter::IGNORE);
    caption(line, row.caption);
    if (row.kind == Kind::CHOICE) {
        auto* option = line->add_new<engine::OptionButton>(settings_rows::control_node(row));
        // The item's position is what _on_language receives, so the order matters: 0 is Polish, 1
        // is English. Each language is named in itself, and _apply_texts leaves these texts alone.
        option->add_item("Polski", 0);
        option->add_item("English", 1);
        // Chosen here once: an opening does not read the locale again.
        option->select(engine::TranslationServer::get().get_locale().starts_with("pl") ? 0 : 1);
        // Connected after select(), so the first choice is not taken for one made by the player. A
        // locale of "pl" or "pl_PL" selects item 0, any other, such as "de", item 1.
        option->item_selected.connect(this, [this](int item) { _on_language(item); });
        return;
    }
    auto* check = line->add_new<engine::CheckButton>(settings_rows::control_node(row));
    check->toggled.connect(this, [this, &row](bool on) { _on_switch(row, on); });
    // The flag is a shared_ptr because the entry is copied, into the list and into the row's
    // handler. All copies, and the switch's own handler, have to see the same flag.
    SwitchRow entry{box, check, std::make_shared<bool>(false)};
    // A press the switch saw first is the switch's own: the row lets it pass.
    check->gui_input.connect(this, [seen = entry.press_on_switch](engine::InputEvent* event) {
        auto* click = dynamic_cast<engine::InputEventMouseButton*>(event);
        if (click && click->pressed && click->button == engine::MouseButton::LEFT) *seen = true;
    });
    _switch_rows.push_back(entry);
    // The row takes the clicks itself, with the hand cursor over its whole width to show that it
    // can be pressed anywhere.
    box->set_mouse_filter(MouseFilter::STOP);
    box->set_default_cursor_shape(engine::CursorShape::POINTING_HAND);
    box->gui_input.connect(this, [this, entry](engine::InputEvent* event) {
        if (event) _on_row_input(entry, *event);
    });
}

// Swaps the row's panel box while the pointer is over it. Called once per row, since each call
// connects another pair of handlers.
void SettingsMenu::_setup_row_hover(Control* row) {
    row->set_meta("_settings_hover_set", true);
    // A control that ignores the pointer gets no enter or exit signals. PASS gives it those and
    // still lets events go on to its parent; rows with another filter, such as the switch rows
    // with STOP, keep theirs.
    if (row->get_mouse_filter() == MouseFilter::IGNORE) row->set_mouse_filter(MouseFilter::PASS);
    const engine::ObjectRef<Control> ref(row);
    // Each row's own normal look is kept the first time and given back on leaving.
    auto normal = std::make_shared<engine::StyleBoxRef>();
    // Both handlers share the one holder in normal, and they reach the row through an ObjectRef,
    // so a row already gone is left alone.
    row->mouse_entered.connect(this, [this, ref, normal] {
        Control* r = ref.get();
        if (!r) return;
        if (!*normal) *normal = r->get_theme_stylebox("panel");
        r->add_theme_stylebox_override("panel", _row_hover_style);
    });
    row->mouse_exited.connect(this, [ref, normal] {
        if (Control* r = ref.get()) r->add_theme_stylebox_override("panel", *normal);
    });
}

// Acts on the press of the left button only; releases, motion, other buttons and the wheel are
// left to other handlers.
void SettingsMenu::_on_row_input(const SwitchRow& entry, engine::InputEvent& event) {
    auto* click = dynamic_cast<engine::InputEventMouseButton*>(&event);
    if (!click || !click->pressed || click->button != engine::MouseButton::LEFT) return;
    engine::CheckButton* check = entry.check.get();
    Control* row = entry.row.get();
    if (!check || !row) return;
    // A press on the switch itself is the switch's own; the rest of the row flips it once.
    if (*entry.press_on_switch) {
        *entry.press_on_switch = false;
        return;
    }
    // Goes through set_pressed, not the silent variant the tabs use, so the toggled handler stores
    // the new value just as a click on the switch would.
    if (!check->is_disabled()) check->set_pressed(!check->is_pressed());
    // The click is used up even when the switch is disabled, so nothing behind the row reacts to
    // it.
    row->accept_event();
}

// Sets the translated texts again, from _ready and on each language change. The nodes stay the
// same, so values, scroll position and the current page are kept. The hotkey rows are not covered
// here; the language handler rebuilds them.
void SettingsMenu::_apply_texts() {
    _title->set_title_text(engine::tr("MENU_SETTINGS"));
    if (auto* motion = row("ReducedMotion"))
        if (auto* label = motion->get_node_as<engine::Label>("HBox/Caption")) label->set_text(engine::tr("SETTINGS_REDUCED_MOTION"));
    // The other captions follow the language too: they are keys of ours.
    for (const Row& entry : settings_rows::all()) {
        Control* box = row(entry.name);
        // Rows left out of the web build are still in the table but have no node.
        if (!box) continue;
        // Has to match the nesting in _build_row, where a slider's caption lies one box deeper
        // than the others.
        const char* path = entry.kind == Kind::SLIDER ? "VBox/HBox/Caption" : "HBox/Caption";
        if (auto* label = box->get_node_as<engine::Label>(path)) label->set_text(engine::tr(entry.caption));
    }
    for (int i = 0; i < settings_rows::PAGE_COUNT; ++i)
        if (engine::Button* tab = _tabs[i].get()) tab->set_text(engine::tr(settings_rows::PAGE_CAPTIONS[i]));
    _close_bottom->set_text(engine::tr("SETTINGS_CLOSE"));
}

}  // namespace game
