/*
 * Fills a screen with sample controls, each given fixed content and a chosen state, so that the
 * look of the theme can be seen at once. build_ui_gallery lays out a main window of rows and
 * columns, and a strip beside it for the floating pieces. The row functions append to the
 * container they are given, so the order of calls is the order of the children. The strip is
 * placed by hand: each piece is positioned from the bottom edge reported by the one above. The
 * name field is passed back from its row because it has to take the focus after everything else is
 * built.
 */
#include "engine/ui/UiGallery.h"

#include <tuple>

#include "engine/core/Value.h"
#include "engine/ui/ButtonGroup.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/CheckButton.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/DefaultTheme.h"
#include "engine/ui/DropZone.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HSeparator.h"
#include "engine/ui/HSlider.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/PopupPanel.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/TextureButton.h"
#include "engine/ui/TextureProgressBar.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/UiGalleryParts.h"
#include "engine/ui/VBoxContainer.h"
#include "engine/ui/VSeparator.h"

namespace engine {
namespace {

using namespace gallery;

// One button per look, with the states set by code since no pointer is there to cause them.
void buttons_row(Node* box) {
    auto* row = row_of<HBoxContainer>(box);
    row->add_new<Button>("Normal", "Normal");
    auto* hover = row->add_new<Button>("Hover", "Hover");
    hover->_set_hovered(true);
    auto* pressed = row->add_new<Button>("Pressed", "Pressed");
    // Toggle mode lets the button hold its pressed look without being held down.
    pressed->set_toggle_mode(true);
    pressed->set_pressed_no_signal(true);
    auto* disabled = row->add_new<Button>("Disabled", "Disabled");
    disabled->set_disabled(true);
    auto* icon = row->add_new<Button>("Potion", "Potion");
    icon->set_button_icon(potion_icon());
    auto* flat = row->add_new<Button>("Flat", "Flat");
    flat->set_flat(true);
    auto* tb = row->add_new<TextureButton>("Sword");
    tb->set_texture_normal(sword_icon());
    // Ignoring the texture size drops the picture's own minimum to zero, so the 24 by 24 request
    // below decides the size. The default stretch mode then scales the sword to fill it.
    tb->set_ignore_texture_size(true);
    tb->set_custom_minimum_size({24, 24});
    tb->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
}

// Mixes independent boxes with a pair sharing a group, and shows on, off and disabled states. The
// initial states are set without signals.
void checks_row(Node* box) {
    auto* row = row_of<HBoxContainer>(box, 10);
    row->add_new<CheckBox>("Sound", "Sound");
    auto* music = row->add_new<CheckBox>("Music", "Music");
    music->set_pressed_no_signal(true);
    // Day and Night receive the same group object, which ties them into one choice; a group for
    // each would leave them independent. Day starts as the chosen one.
    auto group = std::make_shared<ButtonGroup>();
    auto* a = row->add_new<CheckBox>("Day", "Day");
    a->set_button_group(group);
    a->set_pressed_no_signal(true);
    auto* b = row->add_new<CheckBox>("Night", "Night");
    b->set_button_group(group);
    auto* locked = row->add_new<CheckBox>("Hardcore", "Hardcore");
    locked->set_pressed_no_signal(true);
    locked->set_disabled(true);
    row->add_new<CheckButton>("Vsync", "Vsync");
    auto* on = row->add_new<CheckButton>("Fps", "FPS");
    on->set_pressed_no_signal(true);
}

// Returns the name field so that the caller can focus it once the whole gallery exists.
LineEdit* inputs_row(Node* box) {
    auto* row = row_of<HBoxContainer>(box);
    auto* name = row->add_new<LineEdit>("Name");
    name->set_text("Adventurer");
    name->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    auto* search = row->add_new<LineEdit>("Search");
    search->set_placeholder("Search...");
    search->set_clear_button_enabled(true);
    search->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    auto* spin = row->add_new<SpinBox>("Amount");
    // The limits are set before the value, and 12 lies within 1 to 99.
    spin->set_min(1);
    spin->set_max(99);
    spin->set_value(12);
    spin->set_custom_minimum_size({64, 0});
    auto* option = row->add_new<OptionButton>("Channel");
    option->add_item("Global");
    option->add_item("Trade");
    option->add_item("Party");
    return name;
}

// Three controls built on a value, each part way along so that both the filled and the empty parts
// show.
void ranges_row(Node* box) {
    auto* row = row_of<HBoxContainer>(box, 10);
    auto* slider = row->add_new<HSlider>("Volume");
    slider->set_value(40);
    slider->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    slider->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    auto* bar = row->add_new<ProgressBar>("Loading");
    bar->set_value(65);
    bar->set_show_percentage(true);
    bar->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    bar->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    auto* xp = row->add_new<TextureProgressBar>("Health");
    xp->set_under_texture(bar_texture({0.12f, 0.08f, 0.06f, 1}, {0.05f, 0.03f, 0.02f, 1}));
    xp->set_progress_texture(bar_texture({0.75f, 0.16f, 0.14f, 1}, {0.05f, 0.03f, 0.02f, 1}));
    xp->set_nine_patch_stretch(true);
    // Walks the four sides by number, so it relies on Side running from 0 to 3, the same indices
    // the bar uses for its margin array. Margins of 2 make the nine-slice minimum 4 by 4, well
    // below the 120 by 12 requested for this bar.
    for (int s = 0; s < 4; ++s) xp->set_stretch_margin(static_cast<Side>(s), 2);
    xp->set_value(72);
    xp->set_custom_minimum_size({120, 12});
    xp->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
}

// The labels show per-control overrides and trimming. The chat below builds its styled text with
// push and pop calls, so a missing pop would carry a style into the text that follows.
void text_rows(Node* box) {
    auto* row = row_of<HBoxContainer>(box, 12);
    auto* level = row->add_new<Label>("Level", "Level 12");
    level->add_theme_constant_override("outline_size", 2);
    level->add_theme_color_override("font_color", {1, 0.95f, 0.8f, 1});
    level->add_theme_font_size_override("font_size", 16);
    auto* muted = row->add_new<Label>("Muted", "Secondary text");
    // Takes the shared muted colour of the default theme, so secondary text here follows a change
    // to that constant.
    muted->add_theme_color_override("font_color", default_theme::TEXT_MUTED);
    auto* cut = row->add_new<Label>("Cut", "A very long line of quest text that gets cut short before its end");
    cut->set_text_overrun_behavior(Label::OverrunBehavior::TRIM_ELLIPSIS);
    // The small minimum lets the row squeeze this label below the length of its text, which is
    // what brings the ellipsis out.
    cut->set_custom_minimum_size({150, 0});
    cut->set_h_size_flags(Control::SIZE_EXPAND_FILL);

    auto* chat = box->add_new<RichTextLabel>("Chat");
    chat->set_fit_content(true);
    chat->push_color({0.68f, 0.72f, 0.78f, 1});
    chat->add_text("[12:04] ");
    chat->pop();
    chat->push_color({0.5f, 0.8f, 1, 1});
    chat->add_text("Anna");
    chat->pop();
    chat->add_text(": look at ");
    chat->push_color({0.98f, 0.66f, 0.24f, 1});
    chat->push_underline();
    // The value travels with the link text as its payload, apart from the words shown. Colour,
    // underline and meta are all open at this point, and the single pop_all after the text closes
    // the three.
    chat->push_meta(Value("quest:7"));
    chat->add_text("[Lost Ring]");
    chat->pop_all();
    // Text added this way is not read as markup, so the tags appear as typed.
    chat->add_text(" and [b]this[/b] stays literal.");
    chat->newline();
    chat->push_color({0.84f, 0.86f, 0.89f, 1});
    chat->add_text("You received ");
    // The gold colour is pushed on top of the grey one, so pop_all has two to remove, and the full
    // stop that follows is back in the default colour.
    chat->push_color({1, 0.82f, 0.4f, 1});
    chat->add_text("120 gold");
    chat->pop_all();
    chat->add_text(".");
}

// Fills a list with plain, icon, disabled and tinted entries. The index returned by add_item is
// kept where an entry needs changing afterwards, so inserting items above doesn't break those
// lines.
void stash_list(Node* row) {
    auto* list = row->add_new<ItemList>("Stash");
    list->add_item("Iron sword", sword_icon());
    list->add_item("Red potion", potion_icon());
    list->add_item("Old map");
    const int locked = list->add_item("Locked chest");
    list->set_item_disabled(locked, true);
    const int ring = list->add_item("Moon ring");
    list->set_item_custom_fg_color(ring, {0.6f, 0.72f, 1, 1});
    // More than fit: the list scrolls.
    for (const char* t : {"Bread", "Wolf fang", "Torch", "Rope", "Flint", "Apple", "Cloak", "Lantern", "Boots",
                          "Herbs", "Bandage", "Fishing rod", "Candle", "Dice"})
        list->add_item(t);
    // A fixed index, unlike the two above: it means the red potion as long as that is the second
    // item added.
    list->select(1);
    list->set_custom_minimum_size({150, 0});
}

// Makes one filled page and two empty ones, so the tab strip has something to switch between.
void stats_tabs(Node* row) {
    auto* tabs = row->add_new<TabContainer>("Tabs");
    tabs->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    auto* stats = row_of<VBoxContainer>(tabs, 6);
    // row_of is given no name here, so the page is named afterwards, in line with the other two
    // pages, which get theirs on creation.
    stats->set_name("Stats");
    auto* grid = stats->add_new<GridContainer>("StatGrid", 2);
    grid->add_theme_constant_override("h_separation", 24);
    // The first entry spells out std::pair, and the bare braces after it take that type. Each pass
    // adds a muted name and then its value, so the grid's two columns stay in step; adding a
    // single label would shift all the pairs after it.
    for (auto [stat, value] : {std::pair{"Strength", "14"}, {"Agility", "9"}, {"Wisdom", "11"}, {"Luck", "3"}}) {
        grid->add_new<Label>("", stat)->add_theme_color_override("font_color", default_theme::TEXT_MUTED);
        grid->add_new<Label>("", value);
    }
    stats->add_new<HSeparator>();
    // Same pattern with three fields, where the value must be written as a double to match the
    // first tuple.
    for (auto [what, value, color] : {std::tuple{"Health", 72.0, Color{0.75f, 0.16f, 0.14f, 1}},
                                      {"Mana", 45.0, Color{0.2f, 0.4f, 0.8f, 1}}, {"Experience", 30.0, GOLD}}) {
        auto* label = stats->add_new<Label>("", what);
        label->add_theme_font_size_override("font_size", 12);
        auto* bar = stats->add_new<ProgressBar>(what);
        bar->set_value(value);
        bar->set_custom_minimum_size({0, 8});
        // A fresh style box for each bar; sharing one and recolouring it would give the three bars
        // the same fill.
        auto fill = std::make_shared<StyleBoxFlat>(color);
        bar->add_theme_stylebox_override("fill", fill);
    }
    auto* spend = stats->add_new<Button>("Spend", "Spend points");
    spend->set_disabled(true);
    spend->set_h_size_flags(Control::SIZE_SHRINK_BEGIN);
    stats->add_new<HSeparator>();
    auto* about = stats->add_new<Label>("About",
                                        "Born in the northern hills, raised by a smith. Fears deep water and owes "
                                        "the miller three silver coins.");
    // Wrapping at words lets the text take several lines in the width of the tab instead of asking
    // for one long line.
    about->set_autowrap_mode(Label::AutowrapMode::WORD);
    about->add_theme_color_override("font_color", default_theme::TEXT_MUTED);
    about->add_theme_font_size_override("font_size", 12);
    tabs->add_new<Control>("Skills");
    tabs->add_new<Control>("Quests");
}

// A narrow scrolling column with 23 short lines, enough to run past the visible height and bring
// the vertical scrolling into play.
void combat_log(Node* row) {
    auto* scroll = row->add_new<ScrollContainer>("Log");
    scroll->set_custom_minimum_size({110, 0});
    // This style box is handed to this one control as an override, so its border and margins leave
    // the theme's panel look alone elsewhere.
    auto well = std::make_shared<StyleBoxFlat>(default_theme::WELL);
    well->set_border_color({0.3f, 0.2f, 0.1f, 1});
    well->set_border_width_all(1);
    well->set_content_margin_all(3);
    scroll->add_theme_stylebox_override("panel", well);
    // With sideways scrolling off and the inner box set to expand, the lines take the width of the
    // log and move just up and down.
    scroll->set_horizontal_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    auto* lines = scroll->add_new<VBoxContainer>();
    lines->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    lines->add_theme_constant_override("separation", 0);
    for (const char* t : {"Wolf hit 4", "You hit 9", "Wolf hit 3", "You heal 12", "Wolf dies", "Loot: fang", "Level up!",
                          "Saved", "Bob joins", "Rain starts", "Night falls", "Wolf howls", "Camp made", "Anna joins",
                          "Fire lit", "Bob sleeps", "Dawn", "Rain stops", "Camp packed", "On the road", "Bridge",
                          "Toll paid", "Town gate"})
        lines->add_new<Label>("", t);
}

// The row takes the height left over in its column, and its three parts are added from left to
// right.
void lists_row(Node* box) {
    auto* row = row_of<HBoxContainer>(box, 8);
    row->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    stash_list(row);
    stats_tabs(row);
    combat_log(row);
}

// Beside the window: the dye picker and, right of it, an item's tooltip as it
// shows on hover. Returns where the picker ends.
float side_column(Node* root, Vector2 at) {
    auto* picker_panel = root->add_new<PanelContainer>("PickerPanel");
    picker_panel->set_position(at);
    auto* col = row_of<VBoxContainer>(picker_panel);
    title(col, "Dye");
    auto* picker = col->add_new<ColorPicker>("Picker");
    // value() relies on the literal being a well-formed colour, so an edit here has to keep the #
    // and six hex digits.
    picker->set_pick_color(Color::from_html("#3f7fbf").value());

    auto* tip = root->add_new<PopupPanel>("Tooltip");
    // Gives the popup the look registered under this variation name instead of that of its own
    // type.
    tip->set_theme_type_variation("TooltipPanel");
    auto* tip_box = tip->add_new<VBoxContainer>();
    tip_box->add_theme_constant_override("separation", 2);
    auto* name = tip_box->add_new<Label>("", "Iron sword");
    name->add_theme_color_override("font_color", GOLD);
    tip_box->add_new<HSeparator>();
    auto* body = tip_box->add_new<Label>("", "Damage 4-9\nA plain, trusty blade.");
    body->add_theme_color_override("font_color", {0.86f, 0.85f, 0.8f, 1});
    body->add_theme_font_size_override("font_size", 12);
    // Read after the picker is in the panel, since the minimum size comes from the contents. It
    // serves as the panel's size before any layout pass has given it one.
    const Vector2 picker_size = picker_panel->get_combined_minimum_size();
    // Leaves a gap of 12 to the right of the picker and lines up the top edges.
    tip->set_position({at.x + picker_size.x + 12, at.y});
    // The size is taken once both labels are in, then the tooltip is shown; measuring sooner would
    // leave it too small for its text.
    tip->set_size(tip->get_combined_minimum_size());
    tip->show();
    return at.y + picker_size.y;
}

}  // namespace

// Adds everything under one full-size root, so the gallery can be removed by removing that node.
// The ground goes in first, then the window, then the floating pieces.
void build_ui_gallery(Node& parent) {
    auto* root = parent.add_new<Control>("UiGallery");
    root->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    // The root covers the whole parent, so it must not take the pointer events itself.
    root->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto* ground = root->add_new<TextureRect>("Ground", ground_tile());
    // Drops the tile's own size from the layout: the full-rect anchors alone size the ground, and
    // the tile repeats to fill it.
    ground->set_expand_mode(TextureRect::ExpandMode::IGNORE_SIZE);
    ground->set_stretch_mode(TextureRect::StretchMode::TILE);
    ground->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    ground->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto* zone = root->add_new<DropZone>();

    const Vector2 view{static_cast<float>(UI_GALLERY_SIZE.x), static_cast<float>(UI_GALLERY_SIZE.y)};
    constexpr float MARGIN = 16;
    constexpr float SIDE_WIDTH = 330;
    auto* window = root->add_new<PanelContainer>("Window");
    window->set_position({MARGIN, MARGIN});
    // Three margins are taken off the width: left of the window, between window and strip, and
    // right of the strip. A view 1280 wide would give a window of 902, ending at 918.
    window->set_custom_minimum_size({view.x - SIDE_WIDTH - 3 * MARGIN, view.y - 2 * MARGIN});
    auto* box = row_of<VBoxContainer>(window, 8);
    auto* header = row_of<HBoxContainer>(box);
    auto* heading = title(header, "Interface gallery");
    // The heading takes the spare width, which pushes the close button to the right end of the
    // header.
    heading->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    auto* close = header->add_new<Button>("CloseButton", "x");
    close->set_flat(true);
    box->add_new<HSeparator>();

    auto* columns = row_of<HBoxContainer>(box, 12);
    columns->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    auto* first = row_of<VBoxContainer>(columns, 8);
    first->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    buttons_row(first);
    checks_row(first);
    LineEdit* name = inputs_row(first);
    ranges_row(first);
    first->add_new<HSeparator>();
    text_rows(first);
    lists_row(first);
    columns->add_new<VSeparator>();
    second_column(row_of<VBoxContainer>(columns, 8));

    // What floats over the ground fills the strip right of the window.
    const float side_x = view.x - SIDE_WIDTH - MARGIN;
    // From here down each result feeds the next position, so the order of these calls matters. For
    // a view 1280 wide, side_x is 934, which is one margin past the window's edge at 918.
    const float below_picker = side_column(root, {side_x, MARGIN});
    const float below_menu = menu_bar(root, {side_x, below_picker + 12});
    dialogs(root, {side_x, below_menu + 16}, SIDE_WIDTH);
    // Placed by fixed numbers, 260 to the right of side_x and at y 130, so it does not move when
    // the picker or the menu changes height.
    drag_in_progress(zone, {side_x + SIDE_WIDTH - 70, 130});

    // Last: the dialogs and the menu took the focus as they opened.
    name->grab_focus();
    // Selects from 0 to 5 in "Adventurer", so that the field shows a partial selection as well as
    // the focus.
    name->select(0, 5);
}

}  // namespace engine
