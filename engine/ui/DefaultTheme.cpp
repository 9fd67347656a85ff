/*
 * Builds a complete Theme in code: small helpers make style boxes, rows of characters are painted
 * into icons, and one long function registers them with colours and constants under an item name
 * and a type name. Several boxes are made once and registered for more than one type or state, so
 * adjust a box before it is handed over and check each of its uses when changing it. The type
 * variations set here let lookups fall back from a special type to a plainer one.
 */
#include "engine/ui/DefaultTheme.h"

#include <string>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/StyleBoxLine.h"

namespace engine {
namespace {

using namespace default_theme;

// The margins come in pairs, mx for left and right and my for top and bottom: flat(PANEL, BORDER,
// 2, 8, 6) sets content margins of 8 at the sides and 6 at top and bottom, with a border 2 wide.
// Callers thicken single edges afterwards.
std::shared_ptr<StyleBoxFlat> flat(const Color& bg, const Color& border, int border_width, float mx, float my) {
    auto box = std::make_shared<StyleBoxFlat>(bg);
    box->set_border_color(border);
    box->set_border_width_all(border_width);
    box->set_content_margin(SIDE_LEFT, mx);
    box->set_content_margin(SIDE_RIGHT, mx);
    box->set_content_margin(SIDE_TOP, my);
    box->set_content_margin(SIDE_BOTTOM, my);
    return box;
}

// A frame to lay over another box: the centre is not drawn, so what lies beneath stays visible,
// and the zero content margins ask for no room. A positive expand moves the frame outside the
// control's rectangle.
std::shared_ptr<StyleBoxFlat> outline(const Color& border, int width, float expand) {
    auto box = std::make_shared<StyleBoxFlat>(Color{0, 0, 0, 0});
    box->set_draw_center(false);
    box->set_border_color(border);
    box->set_border_width_all(width);
    box->set_expand_margin_all(expand);
    box->set_content_margin_all(0);
    return box;
}

// No colours or borders are set, yet the margin still counts, so this can stand in for a drawn box
// and keep its spacing.
std::shared_ptr<StyleBoxEmpty> empty(float margin = 0) {
    auto box = std::make_shared<StyleBoxEmpty>();
    box->set_content_margin_all(margin);
    return box;
}

// Each character picks a palette entry in make_pixel_icon: # the first, + the second, o the third,
// x the fourth; a dot leaves its pixel alone. This grid uses two, so two colours are enough.
const std::vector<std::string_view> CHECK_OFF = {
    "############", "#++++++++++#", "#++++++++++#", "#++++++++++#", "#++++++++++#", "#++++++++++#",
    "#++++++++++#", "#++++++++++#", "#++++++++++#", "#++++++++++#", "#++++++++++#", "############"};
// As large as CHECK_OFF, 12 by 12, so toggling does not change the icon's size; the mark in o
// needs a third colour.
const std::vector<std::string_view> CHECK_ON = {
    "############", "#++++++++++#", "#+++++++ooo#", "#++++++ooo+#", "#+o++++ooo+#", "#+oo++ooo++#",
    "#+oooooo+++#", "#++oooo++++#", "#+++oo+++++#", "#++++++++++#", "#++++++++++#", "############"};
const std::vector<std::string_view> RADIO_OFF = {
    "...######...", "..#++++++#..", ".#++++++++#.", "#++++++++++#", "#++++++++++#", "#++++++++++#",
    "#++++++++++#", "#++++++++++#", "#++++++++++#", ".#++++++++#.", "..#++++++#..", "...######..."};
const std::vector<std::string_view> RADIO_ON = {
    "...######...", "..#++++++#..", ".#++++++++#.", "#+++oooo+++#", "#++oooooo++#", "#++oooooo++#",
    "#++oooooo++#", "#++oooooo++#", "#+++oooo+++#", ".#++++++++#.", "..#++++++#..", "...######..."};
// Here the knob is x, at the left end, on a + ground; SWITCH_ON draws its knob with + on an o
// ground. The two therefore need differently ordered palettes.
const std::vector<std::string_view> SWITCH_OFF = {
    ".######################.", "#++++++++++++++++++++++#", "#+xxxx+++++++++++++++++#", "#+xxxx+++++++++++++++++#",
    "#+xxxx+++++++++++++++++#", "#+xxxx+++++++++++++++++#", "#+xxxx+++++++++++++++++#", "#+xxxx+++++++++++++++++#",
    "#+xxxx+++++++++++++++++#", "#+xxxx+++++++++++++++++#", "#++++++++++++++++++++++#", ".######################."};
const std::vector<std::string_view> SWITCH_ON = {
    ".######################.", "#oooooooooooooooooooooo#", "#ooooooooooooooooo++++o#", "#ooooooooooooooooo++++o#",
    "#ooooooooooooooooo++++o#", "#ooooooooooooooooo++++o#", "#ooooooooooooooooo++++o#", "#ooooooooooooooooo++++o#",
    "#ooooooooooooooooo++++o#", "#ooooooooooooooooo++++o#", "#oooooooooooooooooooooo#", ".######################."};
const std::vector<std::string_view> ARROW_DOWN = {"#########", ".#######.", "..#####..", "...###...", "....#...."};
const std::vector<std::string_view> ARROW_RIGHT = {"#....", "##...", "###..", "####.", "#####", "####.", "###..", "##...", "#...."};
const std::vector<std::string_view> CLOSE = {"#......#", "##....##", ".##..##.", "..####..", "..####..", ".##..##.", "##....##", "#......#"};
// Three tones, so the highlighted grabber is the same grid with another palette.
const std::vector<std::string_view> GRABBER = {
    ".######.", "#++++++#", "#+oooo+#", "#+oooo+#", "#+oooo+#", "#+oooo+#", "#+oooo+#", "#+oooo+#",
    "#+oooo+#", "#+oooo+#", "#+oooo+#", "#+oooo+#", "#++++++#", ".######."};
// Both arrows in one picture, four rows each with two blank rows between, so its height is 10.
const std::vector<std::string_view> UPDOWN = {"...#...", "..###..", ".#####.", "#######", ".......", ".......",
                                              "#######", ".#####.", "..###..", "...#..."};

}  // namespace

// The picture is as wide as its longest row; a shorter row leaves the pixels to its right
// unpainted. Rows run from top to bottom, one character to a pixel.
TextureRef make_pixel_icon(const std::vector<std::string_view>& rows, const std::vector<Color>& palette) {
    const int h = static_cast<int>(rows.size());
    int w = 0;
    for (auto r : rows) w = std::max<int>(w, static_cast<int>(r.size()));
    Image image(w, h);
    // The position in this string is the palette index, so it must agree with the grids and with
    // the order of colours at each call.
    static constexpr std::string_view KEYS = "#+ox";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < static_cast<int>(rows[static_cast<std::size_t>(y)].size()); ++x) {
            const std::size_t k = KEYS.find(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
            // Two cases are skipped: a character outside KEYS, such as the dot, and a key the
            // palette has no colour for. With two colours, + is index 1 and is painted, while o is
            // index 2 and is not.
            if (k != std::string_view::npos && k < palette.size()) image.set_pixel(x, y, palette[k]);
        }
    return Texture::create(std::move(image));
}

// The font and size become the defaults that lookups fall back on when no entry matches. Other
// sizes are derived from font_size: with 16, tooltips and progress bars get 14 and dialog titles
// 16.
std::shared_ptr<Theme> make_default_theme(std::shared_ptr<Font> font, int font_size) {
    auto theme = std::make_shared<Theme>();
    theme->set_default_font(std::move(font));
    theme->set_default_font_size(font_size);
    const Color shadow{0, 0, 0, 0.6f};

    // --- panels ---
    auto panel = flat(PANEL, BORDER, 2, 8, 6);
    theme->set_stylebox("panel", "Panel", panel);
    theme->set_stylebox("panel", "PanelContainer", panel);
    theme->set_stylebox("panel", "PopupPanel", flat(PANEL, BRONZE, 1, 4, 4));
    // A lookup for TooltipPanel tries its own entries first and then those of PopupPanel. The
    // panel box below is its own; other items would come from PopupPanel.
    theme->set_type_variation("TooltipPanel", "PopupPanel");
    theme->set_stylebox("panel", "TooltipPanel", flat({0.008f, 0.014f, 0.012f, 0.9f}, {0.45f, 0.33f, 0.21f, 1}, 1, 8, 5));
    theme->set_type_variation("TooltipLabel", "Label");
    theme->set_color("font_color", "TooltipLabel", {0.86f, 0.85f, 0.8f, 1});
    // Two less than the default. If font_size were 2 this would be 0, which get_theme_font_size
    // treats as unset and replaces with the default size.
    theme->set_font_size("font_size", "TooltipLabel", font_size - 2);
    theme->set_stylebox("panel", "ScrollContainer", empty());

    // --- text ---
    theme->set_color("font_color", "Label", TEXT);
    theme->set_color("font_shadow_color", "Label", shadow);
    theme->set_constant("shadow_offset_x", "Label", 1);
    theme->set_constant("shadow_offset_y", "Label", 1);
    theme->set_color("font_outline_color", "Label", {0, 0, 0, 1});
    theme->set_stylebox("normal", "Label", empty());
    theme->set_color("default_color", "RichTextLabel", TEXT);
    theme->set_color("font_shadow_color", "RichTextLabel", shadow);
    theme->set_constant("shadow_offset_x", "RichTextLabel", 1);
    theme->set_constant("shadow_offset_y", "RichTextLabel", 1);
    theme->set_color("font_outline_color", "RichTextLabel", {0, 0, 0, 1});
    theme->set_constant("line_separation", "RichTextLabel", 1);
    theme->set_stylebox("normal", "RichTextLabel", empty());

    // --- buttons ---
    auto normal = flat({0.2f, 0.15f, 0.1f, 0.95f}, {0.45f, 0.3f, 0.16f, 1}, 1, 10, 4);
    // Normal, hover and disabled boxes are heavier at the bottom, the pressed one at the top,
    // which makes it look pushed in. Top and bottom edges add up to 3 in each state and the
    // margins stay 10 and 4, so the label does not jump.
    normal->set_border_width(SIDE_BOTTOM, 2);
    auto hover = flat({0.27f, 0.2f, 0.12f, 0.95f}, BRONZE_LIGHT, 1, 10, 4);
    hover->set_border_width(SIDE_BOTTOM, 2);
    auto pressed = flat({0.12f, 0.09f, 0.06f, 0.95f}, BRONZE_LIGHT, 1, 10, 4);
    pressed->set_border_width(SIDE_TOP, 2);
    auto disabled = flat({0.1f, 0.1f, 0.1f, 0.6f}, {0.25f, 0.25f, 0.25f, 0.6f}, 1, 10, 4);
    disabled->set_border_width(SIDE_BOTTOM, 2);
    // Drawn one outside the button's edge and without a centre, so it can be shown together with a
    // state box.
    auto focus = outline({0.94f, 0.8f, 0.5f, 0.85f}, 1, 1);
    for (const char* type : {"Button", "OptionButton", "MenuButton"}) {
        theme->set_stylebox("normal", type, normal);
        theme->set_stylebox("hover", type, hover);
        theme->set_stylebox("pressed", type, pressed);
        theme->set_stylebox("hover_pressed", type, pressed);
        theme->set_stylebox("disabled", type, disabled);
        theme->set_stylebox("focus", type, focus);
        theme->set_color("font_color", type, TEXT);
        theme->set_color("font_hover_color", type, TEXT_BRIGHT);
        theme->set_color("font_pressed_color", type, TEXT);
        theme->set_color("font_hover_pressed_color", type, TEXT_BRIGHT);
        theme->set_color("font_disabled_color", type, TEXT_DISABLED);
        theme->set_color("font_shadow_color", type, shadow);
        theme->set_constant("h_separation", type, 4);
    }
    // FlatButton gets no entries here, so it looks like Button until a theme gives it its own.
    theme->set_type_variation("FlatButton", "Button");
    auto clear_box = empty(4);
    for (const char* type : {"CheckBox", "CheckButton"}) {
        // These states draw nothing behind the icon and text; hover alone adds a 4 percent white
        // tint. Both kinds of box have margins of 4, so hovering moves nothing.
        for (const char* state : {"normal", "pressed", "hover_pressed", "disabled"}) theme->set_stylebox(state, type, clear_box);
        theme->set_stylebox("hover", type, flat({1, 1, 1, 0.04f}, {0, 0, 0, 0}, 0, 4, 4));
        theme->set_stylebox("focus", type, focus);
        theme->set_color("font_color", type, TEXT);
        theme->set_color("font_hover_color", type, TEXT_BRIGHT);
        theme->set_color("font_pressed_color", type, TEXT);
        theme->set_color("font_hover_pressed_color", type, TEXT_BRIGHT);
        theme->set_color("font_disabled_color", type, TEXT_DISABLED);
        theme->set_color("font_shadow_color", type, shadow);
        theme->set_constant("h_separation", type, 5);
    }
    // Shared by the icons below and by the popup menu's marks, so menus and check boxes match.
    const Color well_edge{0.45f, 0.3f, 0.16f, 1}, well_fill{0.06f, 0.045f, 0.03f, 1}, mark{0.96f, 0.78f, 0.4f, 1};
    const Color knob{0.72f, 0.66f, 0.56f, 1};
    theme->set_icon("unchecked", "CheckBox", make_pixel_icon(CHECK_OFF, {well_edge, well_fill}));
    theme->set_icon("checked", "CheckBox", make_pixel_icon(CHECK_ON, {well_edge, well_fill, mark}));
    theme->set_icon("radio_unchecked", "CheckBox", make_pixel_icon(RADIO_OFF, {well_edge, well_fill}));
    theme->set_icon("radio_checked", "CheckBox", make_pixel_icon(RADIO_ON, {well_edge, well_fill, mark}));
    // SWITCH_OFF has no o, but mark must stay in the list: it holds index 2 so that knob lands on
    // index 3, the one x selects.
    theme->set_icon("unchecked", "CheckButton", make_pixel_icon(SWITCH_OFF, {well_edge, well_fill, mark, knob}));
    // In this grid + is the knob and o the filled track, hence the bright colour in second place.
    theme->set_icon("checked", "CheckButton", make_pixel_icon(SWITCH_ON, {well_edge, TEXT_BRIGHT, {0.55f, 0.36f, 0.18f, 1}}));
    theme->set_icon("arrow", "OptionButton", make_pixel_icon(ARROW_DOWN, {TEXT}));
    theme->set_constant("arrow_margin", "OptionButton", 6);

    // --- popup menu ---
    theme->set_stylebox("panel", "PopupMenu", flat(PANEL, BRONZE, 1, 2, 3));
    // Zero border width and zero margins: the highlight is a plain fill and adds no padding to a
    // row.
    theme->set_stylebox("hover", "PopupMenu", flat({0.55f, 0.36f, 0.18f, 0.35f}, {0, 0, 0, 0}, 0, 0, 0));
    theme->set_stylebox("separator", "PopupMenu", std::make_shared<StyleBoxLine>(Color{0.36f, 0.24f, 0.12f, 0.9f}, 1));
    theme->set_color("font_color", "PopupMenu", TEXT);
    theme->set_color("font_hover_color", "PopupMenu", TEXT_BRIGHT);
    theme->set_color("font_disabled_color", "PopupMenu", TEXT_DISABLED);
    theme->set_color("font_separator_color", "PopupMenu", TEXT_MUTED);
    theme->set_constant("v_separation", "PopupMenu", 4);
    theme->set_constant("h_separation", "PopupMenu", 6);
    theme->set_constant("item_start_padding", "PopupMenu", 6);
    theme->set_constant("item_end_padding", "PopupMenu", 8);
    theme->set_icon("checked", "PopupMenu", make_pixel_icon(CHECK_ON, {well_edge, well_fill, mark}));
    theme->set_icon("unchecked", "PopupMenu", make_pixel_icon(CHECK_OFF, {well_edge, well_fill}));
    theme->set_icon("radio_checked", "PopupMenu", make_pixel_icon(RADIO_ON, {well_edge, well_fill, mark}));
    theme->set_icon("radio_unchecked", "PopupMenu", make_pixel_icon(RADIO_OFF, {well_edge, well_fill}));
    theme->set_icon("submenu", "PopupMenu", make_pixel_icon(ARROW_RIGHT, {TEXT}));

    // --- text fields ---
    for (const char* type : {"LineEdit", "TextEdit"}) {
        theme->set_stylebox("normal", type, flat(WELL, {0.3f, 0.2f, 0.1f, 1}, 1, 6, 3));
        // An expand of 0 lays the frame over the normal box's border, also 1 wide, so focus
        // recolours the edge instead of adding one.
        theme->set_stylebox("focus", type, outline(BRONZE_LIGHT, 1, 0));
        // Same margins as the normal box, so text stays put when a field turns read-only.
        theme->set_stylebox("read_only", type, flat({0.06f, 0.06f, 0.06f, 0.7f}, {0.22f, 0.2f, 0.18f, 1}, 1, 6, 3));
        theme->set_color("font_color", type, TEXT);
        theme->set_color("font_uneditable_color", type, TEXT_DISABLED);
        theme->set_color("font_placeholder_color", type, {0.5f, 0.47f, 0.42f, 1});
        theme->set_color("selection_color", type, {0.55f, 0.36f, 0.18f, 0.55f});
        theme->set_color("caret_color", type, TEXT_BRIGHT);
        theme->set_color("clear_button_color", type, TEXT_MUTED);
        theme->set_constant("caret_width", type, 1);
        theme->set_constant("minimum_character_width", type, 4);
        theme->set_icon("clear", type, make_pixel_icon(CLOSE, {TEXT_MUTED}));
    }
    theme->set_constant("line_spacing", "TextEdit", 2);

    // --- containers and rules ---
    for (const char* type : {"BoxContainer", "HBoxContainer", "VBoxContainer"}) theme->set_constant("separation", type, 4);
    theme->set_constant("h_separation", "GridContainer", 4);
    theme->set_constant("v_separation", "GridContainer", 4);
    theme->set_constant("h_separation", "FlowContainer", 4);
    theme->set_constant("v_separation", "FlowContainer", 4);
    for (const char* side : {"margin_left", "margin_top", "margin_right", "margin_bottom"}) theme->set_constant(side, "MarginContainer", 0);
    theme->set_stylebox("separator", "HSeparator", std::make_shared<StyleBoxLine>(Color{0.3f, 0.2f, 0.1f, 0.9f}, 1));
    theme->set_stylebox("separator", "VSeparator", std::make_shared<StyleBoxLine>(Color{0.3f, 0.2f, 0.1f, 0.9f}, 1, true));
    theme->set_constant("separation", "HSeparator", 4);
    theme->set_constant("separation", "VSeparator", 4);
    theme->set_constant("separation", "SplitContainer", 6);
    // No grabber picture by default: get_theme_icon answers null for this entry, so code that
    // draws it has to allow for that.
    theme->set_icon("grabber", "SplitContainer", nullptr);

    // --- scroll bars ---
    for (const char* type : {"HScrollBar", "VScrollBar", "ScrollBar"}) {
        theme->set_stylebox("scroll", type, flat({0, 0, 0, 0.35f}, {0, 0, 0, 0}, 0, 0, 0));
        // The three grabber boxes differ in fill alone; equal margins of 3 keep their spacing the
        // same through hover and press.
        theme->set_stylebox("grabber", type, flat({0.36f, 0.24f, 0.12f, 1}, {0, 0, 0, 0}, 0, 3, 3));
        theme->set_stylebox("grabber_highlight", type, flat(BRONZE, {0, 0, 0, 0}, 0, 3, 3));
        theme->set_stylebox("grabber_pressed", type, flat(BRONZE_LIGHT, {0, 0, 0, 0}, 0, 3, 3));
        theme->set_constant("thickness", type, 8);
    }

    // --- ranges ---
    for (const char* type : {"HSlider", "VSlider"}) {
        auto track = flat(WELL, {0.3f, 0.2f, 0.1f, 1}, 1, 0, 0);
        theme->set_stylebox("slider", type, track);
        theme->set_stylebox("grabber_area", type, flat({0.55f, 0.36f, 0.18f, 1}, {0.66f, 0.45f, 0.26f, 1}, 1, 0, 0));
        theme->set_stylebox("grabber_area_highlight", type, flat(BRONZE_LIGHT, {0.8f, 0.6f, 0.35f, 1}, 1, 0, 0));
        theme->set_icon("grabber", type, make_pixel_icon(GRABBER, {{0.2f, 0.14f, 0.08f, 1}, TEXT, BRONZE_LIGHT}));
        // Same edge colour, brighter + and o: the grabber lights up without changing shape.
        theme->set_icon("grabber_highlight", type, make_pixel_icon(GRABBER, {{0.2f, 0.14f, 0.08f, 1}, TEXT_BRIGHT, mark}));
        theme->set_constant("center_grabber", type, 0);
        theme->set_constant("track_thickness", type, 6);
    }
    theme->set_stylebox("background", "ProgressBar", flat(WELL, {0.3f, 0.2f, 0.1f, 1}, 1, 2, 1));
    theme->set_stylebox("fill", "ProgressBar", flat({0.62f, 0.42f, 0.2f, 1}, {0.8f, 0.6f, 0.35f, 1}, 0, 0, 0));
    theme->set_color("font_color", "ProgressBar", TEXT_BRIGHT);
    theme->set_color("font_outline_color", "ProgressBar", {0, 0, 0, 1});
    theme->set_constant("outline_size", "ProgressBar", 0);
    theme->set_font_size("font_size", "ProgressBar", font_size - 2);
    theme->set_icon("updown", "SpinBox", make_pixel_icon(UPDOWN, {TEXT}));

    // --- lists and tabs ---
    theme->set_stylebox("panel", "ItemList", flat(WELL, {0.3f, 0.2f, 0.1f, 1}, 1, 3, 3));
    theme->set_stylebox("focus", "ItemList", outline(BRONZE_LIGHT, 1, 0));
    // Focus only deepens the selection, from 45 to 60 percent opaque; hover is a faint 7 percent,
    // so a selected row still stands out.
    theme->set_stylebox("selected", "ItemList", flat({0.55f, 0.36f, 0.18f, 0.45f}, {0, 0, 0, 0}, 0, 0, 0));
    theme->set_stylebox("selected_focus", "ItemList", flat({0.55f, 0.36f, 0.18f, 0.6f}, {0, 0, 0, 0}, 0, 0, 0));
    theme->set_stylebox("hovered", "ItemList", flat({1.0f, 0.85f, 0.6f, 0.07f}, {0, 0, 0, 0}, 0, 0, 0));
    theme->set_color("font_color", "ItemList", TEXT);
    theme->set_color("font_selected_color", "ItemList", TEXT_BRIGHT);
    theme->set_color("font_hovered_color", "ItemList", TEXT_BRIGHT);
    theme->set_color("font_disabled_color", "ItemList", TEXT_DISABLED);
    theme->set_constant("v_separation", "ItemList", 2);
    theme->set_constant("h_separation", "ItemList", 6);
    theme->set_constant("icon_margin", "ItemList", 4);
    auto tab_selected = flat(PANEL, BRONZE_LIGHT, 0, 10, 4);
    tab_selected->set_border_width(SIDE_TOP, 2);
    tab_selected->set_border_width(SIDE_LEFT, 1);
    tab_selected->set_border_width(SIDE_RIGHT, 1);
    tab_selected->set_border_color(BORDER);
    auto tab_unselected = flat({0.06f, 0.045f, 0.03f, 0.85f}, BORDER, 0, 10, 4);
    tab_unselected->set_border_width(SIDE_BOTTOM, 1);
    auto tab_hovered = flat({0.16f, 0.12f, 0.08f, 0.9f}, BORDER, 0, 10, 4);
    tab_hovered->set_border_width(SIDE_BOTTOM, 1);
    for (const char* type : {"TabBar", "TabContainer"}) {
        theme->set_stylebox("tab_selected", type, tab_selected);
        theme->set_stylebox("tab_unselected", type, tab_unselected);
        theme->set_stylebox("tab_hovered", type, tab_hovered);
        // Disabled tabs reuse the unselected box; the text colour tells them apart.
        theme->set_stylebox("tab_disabled", type, tab_unselected);
        theme->set_stylebox("tab_focus", type, focus);
        theme->set_stylebox("tabbar_background", type, empty());
        theme->set_color("font_selected_color", type, TEXT_BRIGHT);
        theme->set_color("font_unselected_color", type, TEXT_MUTED);
        theme->set_color("font_hovered_color", type, TEXT);
        theme->set_color("font_disabled_color", type, TEXT_DISABLED);
        theme->set_constant("h_separation", type, 4);
        theme->set_constant("side_margin", type, 0);
        theme->set_icon("close", type, make_pixel_icon(CLOSE, {TEXT_MUTED}));
    }
    // The same fill and border colour as the selected tab, so tab and page read as one surface.
    theme->set_stylebox("panel", "TabContainer", flat(PANEL, BORDER, 1, 8, 6));

    // --- dialogs ---
    auto window = flat({0.12f, 0.09f, 0.065f, 0.97f}, BORDER, 2, 12, 10);
    window->set_shadow_color({0, 0, 0, 0.45f});
    window->set_shadow_size(3);
    window->set_shadow_offset({2, 3});
    // This 22 and title_height below belong together: change both, or the frame will no longer
    // match the title strip.
    window->set_expand_margin(SIDE_TOP, 22);  // up over the title strip
    theme->set_stylebox("embedded_border", "AcceptDialog", window);
    // Padding alone, as the window box already paints the background.
    theme->set_stylebox("panel", "AcceptDialog", empty(12));
    theme->set_stylebox("title_bar", "AcceptDialog", flat({0.07f, 0.05f, 0.035f, 1}, BORDER, 0, 8, 4));
    theme->set_color("title_color", "AcceptDialog", {0.96f, 0.72f, 0.22f, 1});
    theme->set_constant("title_height", "AcceptDialog", 22);
    theme->set_constant("buttons_separation", "AcceptDialog", 8);
    theme->set_font_size("title_font_size", "AcceptDialog", font_size);
    theme->set_icon("close", "AcceptDialog", make_pixel_icon(CLOSE, {TEXT_MUTED}));
    theme->set_stylebox("panel", "ColorPicker", empty());
    return theme;
}

}  // namespace engine
