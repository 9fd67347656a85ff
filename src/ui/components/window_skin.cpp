/*
 * Gives widgets the shared window look by writing theme overrides on them. flat and frame build
 * the style boxes, and the style methods put those into the slots of a single widget.
 * style_central and style_tree instead walk a whole subtree and choose a look from each node's
 * type, name and settings. A walk sees just the nodes present when it runs and replaces overrides
 * made earlier, so content added later needs another call. A node keeps a look of its own through
 * the ignore marks: DENSITY_IGNORE for the spacing pass, SKIN_IGNORE for style_tree.
 */
#include "src/ui/components/window_skin.h"

#include "engine/i18n/TranslationServer.h"
#include "engine/ui/AcceptDialog.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuButton.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/Separator.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/StyleBoxLine.h"
#include "engine/ui/StyleBoxTexture.h"
#include "engine/ui/TabBar.h"
#include "engine/ui/TabContainer.h"
#include "src/ui/components/retro_game_theme.h"
#include "src/core/ui_texture.h"

namespace game {

namespace {

using engine::Color;
using engine::Control;

// Fully transparent. Used to fill a slot that should draw nothing, because an unset slot would
// fall back to the theme's own look.
const Color CLEAR{0, 0, 0, 0};
const Color DISABLED_BG{0.05f, 0.05f, 0.05f, 0.6f};
const Color DISABLED_BORDER{0.2f, 0.2f, 0.2f, 0.6f};
const Color DISABLED_TEXT{0.45f, 0.43f, 0.4f};
const Color TITLE_SHADOW{0, 0, 0, 0.9f};
const Color FAINT_HOVER{1, 1, 1, 0.04f};
const Color NAV_PRESSED_BG{0.55f, 0.36f, 0.18f, 0.16f};

// Works on a copy, so the shared palette colour passed in stays as it is.
Color with_alpha(Color c, float a) {
    c.a = a;
    return c;
}

// Just a real boolean true counts. A mark of another type, such as the number 1 or the text
// "true", reads as false, and the node is then styled as usual.
bool meta_true(const engine::Node* node, const char* key) {
    const engine::Value& v = node->get_meta(key);
    return v.is_boolean() && v.get<bool>();
}

// The five text colours of a button, in the toolkit's slot names.
void text_colors(Control* c, const Color& normal, const Color& hover, const Color& pressed, const Color& hover_pressed) {
    c->add_theme_color_override("font_color", normal);
    c->add_theme_color_override("font_hover_color", hover);
    c->add_theme_color_override("font_pressed_color", pressed);
    c->add_theme_color_override("font_hover_pressed_color", hover_pressed);
}

}  // namespace

// Makes a new box on each call, so callers may change the result without touching other widgets;
// style_tabs and row do so to add a bottom border. With left_bar set, border_width is not used and
// the left side alone gets a 2 px border. The paddings are set outright and do not depend on the
// border width.
std::shared_ptr<engine::StyleBoxFlat> WindowSkin::flat(const Color& background, const Color& border, int border_width,
                                                       float pad_x, float pad_y, bool left_bar) {
    auto box = std::make_shared<engine::StyleBoxFlat>(background);
    box->set_border_color(border);
    if (left_bar) box->set_border_width(engine::SIDE_LEFT, 2);
    else box->set_border_width_all(border_width);
    box->set_content_margin(engine::SIDE_LEFT, pad_x);
    box->set_content_margin(engine::SIDE_RIGHT, pad_x);
    box->set_content_margin(engine::SIDE_TOP, pad_y);
    box->set_content_margin(engine::SIDE_BOTTOM, pad_y);
    // Smoothing would blur the thin borders, which should stay crisp next to the pixel art.
    box->set_anti_aliased(false);
    return box;
}

// The content margins keep a panel's children inside the drawn frame and below its header. inset
// uses the same four amounts, so the two must stay in step.
std::shared_ptr<WindowFrameStyle> WindowSkin::frame(WindowFrameStyle::Mode mode) {
    auto box = std::make_shared<WindowFrameStyle>(mode, HEADER_HEIGHT);
    box->set_content_margin(engine::SIDE_LEFT, PAD_SIDE);
    box->set_content_margin(engine::SIDE_RIGHT, PAD_SIDE);
    box->set_content_margin(engine::SIDE_TOP, PAD_TOP);
    box->set_content_margin(engine::SIDE_BOTTOM, PAD_BOTTOM);
    return box;
}

void WindowSkin::dock(Control* panel) {
    if (panel) panel->add_theme_stylebox_override("panel", frame(WindowFrameStyle::Mode::LIGHT));
}

void WindowSkin::solid(Control* panel) {
    if (panel) panel->add_theme_stylebox_override("panel", frame(WindowFrameStyle::Mode::SOLID));
}

void WindowSkin::style_dialog(engine::AcceptDialog* dialog) {
    if (!dialog) return;
    dialog->set_theme(RetroGameTheme::get());
    dialog->add_theme_color_override("background_color", CLEAR);
    auto border = std::make_shared<WindowFrameStyle>(WindowFrameStyle::Mode::SOLID, HEADER_HEIGHT);
    // The title strip lies above the dialog's body, so the frame is extended upward by the header
    // height to cover it. title_height below uses the same constant; if one changed alone, the
    // band and the title would no longer line up.
    border->title_outset = HEADER_HEIGHT;
    border->set_content_margin_all(0);
    dialog->add_theme_stylebox_override("embedded_border", border);
    // The same box serves both slots, so the dialog looks the same with and without focus.
    dialog->add_theme_stylebox_override("embedded_unfocused_border", border);
    // The frame's own header band is the title strip's look.
    dialog->add_theme_stylebox_override("title_bar", std::make_shared<engine::StyleBoxEmpty>());
    dialog->add_theme_constant_override("title_height", static_cast<int>(HEADER_HEIGHT));
    dialog->add_theme_font_size_override("title_font_size", TITLE_FONT_SIZE);
    dialog->add_theme_color_override("title_color", WARM);
    dialog->add_theme_constant_override("title_outline_size", 0);
    const std::string art = BUTTON_ART;
    dialog->add_theme_icon_override("close", UiTexture::get(art + "close_normal.png"));
    dialog->add_theme_icon_override("close_pressed", UiTexture::get(art + "close_pressed.png"));
    dialog->add_theme_constant_override("close_h_offset", 34);  // 6 + 8 + 20
    dialog->add_theme_constant_override("close_v_offset", 22);  // (24 + 20) / 2
    // Padding alone: the background is already drawn by the border box, and a filled panel here
    // would cover it.
    auto body = std::make_shared<engine::StyleBoxEmpty>();
    body->set_content_margin(engine::SIDE_LEFT, 12);
    body->set_content_margin(engine::SIDE_RIGHT, 12);
    body->set_content_margin(engine::SIDE_TOP, 10);
    body->set_content_margin(engine::SIDE_BOTTOM, 10);
    dialog->add_theme_stylebox_override("panel", body);
    dialog->add_theme_constant_override("buttons_separation", 8);
    auto* confirm = dynamic_cast<engine::ConfirmationDialog*>(dialog);
    // Replaces the cancel text just while it is still the toolkit's default. A dialog whose caller
    // has already set "Stay" keeps it. For a plain AcceptDialog the cast gives null, and the loop
    // below then skips the missing cancel button.
    if (confirm && confirm->get_cancel_button_text() == engine::ConfirmationDialog::DEFAULT_CANCEL_TEXT)
        confirm->set_cancel_button_text(engine::tr(CANCEL_KEY));
    for (engine::Button* b : {dialog->get_ok_button(), confirm ? confirm->get_cancel_button() : nullptr}) {
        if (!b) continue;
        style_button(b);
        b->set_custom_minimum_size({90, 26});
    }
}

// Offsets count from the anchors, so the right and bottom ones are negative to move inward. The
// anchors are not changed here: the control must already be anchored to all four sides of its
// parent for this to act as padding.
void WindowSkin::inset(Control* control) {
    if (!control) return;
    control->set_offset(engine::SIDE_LEFT, PAD_SIDE);
    control->set_offset(engine::SIDE_TOP, PAD_TOP);
    control->set_offset(engine::SIDE_RIGHT, -PAD_SIDE);
    control->set_offset(engine::SIDE_BOTTOM, -PAD_BOTTOM);
}

void WindowSkin::style_title(engine::Label* label) {
    if (!label) return;
    label->set_uppercase(false);
    label->set_horizontal_alignment(engine::HorizontalAlignment::LEFT);
    label->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    // Lets mouse input go past the text to the control behind it, so the label does not block
    // clicks there.
    label->set_mouse_filter(Control::MouseFilter::IGNORE);
    label->add_theme_font_size_override("font_size", TITLE_FONT_SIZE);
    label->add_theme_color_override("font_color", WARM);
    label->add_theme_color_override("font_shadow_color", TITLE_SHADOW);
    label->add_theme_constant_override("shadow_offset_x", 1);
    label->add_theme_constant_override("shadow_offset_y", 1);
    label->add_theme_constant_override("shadow_outline_size", 0);
}

// Shared base of the close, header and touch buttons. It does not check for null; those three do
// so before calling. The file name is put together from art and state: "close" and "pressed" give
// "close_pressed.png", the same picture style_dialog uses.
void WindowSkin::style_pixel_button(engine::Button* button, const std::string& art) {
    button->set_custom_minimum_size(BUTTON_SIZE);
    button->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    button->set_flat(false);
    // Without focus, a click on the button does not take the keyboard away from a text field.
    button->set_focus_mode(Control::FocusMode::NONE);
    button->set_mouse_filter(Control::MouseFilter::STOP);
    button->set_default_cursor_shape(engine::CursorShape::POINTING_HAND);
    button->set_texture_filter(engine::TextureFilter::NEAREST);
    engine::StyleBoxRef pressed;
    for (const char* state : BUTTON_STATES) {
        auto box = std::make_shared<engine::StyleBoxTexture>(UiTexture::get(std::string(BUTTON_ART) + art + "_" + state + ".png"));
        // The blank art is stretched to the button's size, so its outer 5 px are kept unscaled as
        // an edge. No vertical padding leaves the full height of a small button to its text.
        if (art == "blank") {
            box->set_texture_margin_all(5);
            box->set_content_margin(engine::SIDE_LEFT, 4);
            box->set_content_margin(engine::SIDE_RIGHT, 4);
            box->set_content_margin(engine::SIDE_TOP, 0);
            box->set_content_margin(engine::SIDE_BOTTOM, 0);
        }
        if (std::string_view(state) == "pressed") pressed = box;
        button->add_theme_stylebox_override(state, box);
    }
    // This state has no picture of its own and reuses the pressed one, remembered in the loop.
    // BUTTON_STATES must therefore contain "pressed", or the slot would get a null box.
    button->add_theme_stylebox_override("hover_pressed", pressed);
    button->add_theme_stylebox_override("focus", std::make_shared<engine::StyleBoxEmpty>());
}

void WindowSkin::style_close(engine::Button* button) {
    if (!button) return;
    style_pixel_button(button, "close");
    // The cross is part of the art; a leftover text such as "x" would be drawn on top of it.
    button->set_text("");
}

void WindowSkin::style_header_button(engine::Button* button) {
    if (!button) return;
    style_pixel_button(button, "blank");
    button->add_theme_font_size_override("font_size", 10);
    text_colors(button, WARM, BRIGHT_TEXT, BRIGHT_TEXT, BRIGHT_TEXT);
}

void WindowSkin::style_touch_button(engine::Button* button, const std::string& art) {
    if (!button) return;
    style_pixel_button(button, art);
    // Has to follow style_pixel_button, which sets the single size. A caller that wants another
    // size sets it after this call.
    button->set_custom_minimum_size(BUTTON_SIZE * 2.0f);
}

// The caller owns the strip until it passes it to add_child. Its minimum width is 0, so the
// container it is put in decides how wide the line gets.
std::unique_ptr<engine::ColorRect> WindowSkin::rule() {
    auto strip = std::make_unique<engine::ColorRect>("Rule", RULE);
    strip->set_custom_minimum_size({0, 1});
    strip->set_mouse_filter(Control::MouseFilter::IGNORE);
    return strip;
}

void WindowSkin::style_section_label(engine::Label* label) {
    if (!label) return;
    label->set_horizontal_alignment(engine::HorizontalAlignment::LEFT);
    label->add_theme_font_size_override("font_size", 12);
    label->add_theme_color_override("font_color", WARM);
}

void WindowSkin::style_button(engine::Button* button) {
    if (!button) return;
    button->add_theme_stylebox_override("normal", flat(BUTTON_BG, BUTTON_BORDER));
    button->add_theme_stylebox_override("hover", flat(BUTTON_HOVER_BG, BRONZE));
    button->add_theme_stylebox_override("pressed", flat(SELECTED_BG, BRONZE_LIGHT));
    // Same box and text colour as "pressed", so a button that is switched on does not change when
    // the mouse moves over it.
    button->add_theme_stylebox_override("hover_pressed", flat(SELECTED_BG, BRONZE_LIGHT));
    button->add_theme_stylebox_override("disabled", flat(DISABLED_BG, DISABLED_BORDER));
    button->add_theme_stylebox_override("focus", std::make_shared<engine::StyleBoxEmpty>());
    text_colors(button, WARM, BRIGHT_TEXT, WARM, WARM);
    button->add_theme_color_override("font_disabled_color", DISABLED_TEXT);
    button->add_theme_font_size_override("font_size", 12);
}

void WindowSkin::style_nav_button(engine::Button* button) {
    if (!button) return;
    // Keeps a minimum width the caller has chosen and sets just the height.
    button->set_custom_minimum_size({button->get_custom_minimum_size().x, 30});
    button->set_text_alignment(engine::HorizontalAlignment::LEFT);
    button->add_theme_font_size_override("font_size", TITLE_FONT_SIZE);
    // All four states share the 12 / 4 padding and the 2 px left bar and differ in colour alone,
    // so the text does not move when a button is selected.
    button->add_theme_stylebox_override("normal", flat(CLEAR, CLEAR, 0, 12, 4, true));
    button->add_theme_stylebox_override("hover", flat(FAINT_HOVER, CLEAR, 0, 12, 4, true));
    button->add_theme_stylebox_override("pressed", flat(NAV_PRESSED_BG, BRONZE_LIGHT, 0, 12, 4, true));
    button->add_theme_stylebox_override("hover_pressed", flat(SELECTED_BG, BRONZE_LIGHT, 0, 12, 4, true));
    button->add_theme_stylebox_override("focus", std::make_shared<engine::StyleBoxEmpty>());
    text_colors(button, MUTED, HOVER_TEXT, WARM, WARM);
}

void WindowSkin::style_tabs(engine::TabContainer* tabs) {
    if (!tabs) return;
    auto tab = [](const Color& fill) { return flat(fill, CLEAR, 0, 12, 6); };
    // Starts with no border and then gets 2 px at the bottom, which leaves an underline as the
    // mark of the selected tab.
    auto selected = flat(CLEAR, BRONZE_LIGHT, 0, 12, 6);
    selected->set_border_width(engine::SIDE_BOTTOM, 2);
    auto background = flat(CLEAR, with_alpha(BRONZE_DIM, 0.9f), 0, 0, 0);
    background->set_border_width(engine::SIDE_BOTTOM, 1);
    tabs->add_theme_stylebox_override("panel", std::make_shared<engine::StyleBoxEmpty>());
    // The strip is the container's own tab bar, themed where it draws.
    for (Control* c : {static_cast<Control*>(tabs), static_cast<Control*>(tabs->get_tab_bar())}) {
        // The container and its tab bar share this box and the selected one, so a later change to
        // either box would show on both.
        c->add_theme_stylebox_override("tabbar_background", background);
        c->add_theme_stylebox_override("tab_unselected", tab(CLEAR));
        c->add_theme_stylebox_override("tab_hovered", tab(FAINT_HOVER));
        c->add_theme_stylebox_override("tab_selected", selected);
        c->add_theme_stylebox_override("tab_focus", std::make_shared<engine::StyleBoxEmpty>());
        c->add_theme_color_override("font_selected_color", WARM);
        c->add_theme_color_override("font_unselected_color", MUTED);
        c->add_theme_color_override("font_hovered_color", HOVER_TEXT);
        c->add_theme_font_size_override("font_size", TITLE_FONT_SIZE);
        c->add_theme_constant_override("side_margin", 0);
    }
}

void WindowSkin::style_separator(engine::Separator* separator) {
    if (!separator) return;
    separator->add_theme_stylebox_override(
        "separator", std::make_shared<engine::StyleBoxLine>(with_alpha(BRONZE_DIM, 0.9f), 1, separator->is_vertical()));
}

// The vertical padding is 0.6 of the horizontal: a pad of 10 gives 10 at the sides and 6 above and
// below. well uses the same pad on all sides.
std::shared_ptr<engine::StyleBoxFlat> WindowSkin::section(float pad) {
    return flat(SECTION_BG, with_alpha(BRONZE_DIM, 0.45f), 1, pad, pad * 0.6f);
}

std::shared_ptr<engine::StyleBoxFlat> WindowSkin::well(float pad) {
    return flat(INSET_BG, with_alpha(BRONZE_DIM, 0.45f), 1, pad, pad);
}

std::shared_ptr<engine::StyleBoxFlat> WindowSkin::row(bool hovered, float pad_x, float pad_y) {
    // Hovering changes the fill and nothing else, so a row keeps its height and its bottom line as
    // the mouse passes.
    auto box = flat(hovered ? ROW_HOVER_BG : CLEAR, ROW_RULE, 0, pad_x, pad_y);
    box->set_border_width(engine::SIDE_BOTTOM, 1);
    return box;
}

// The root gets the solid frame here because both walks start at its children. Any frame set on it
// before, such as the one from dock, is replaced.
void WindowSkin::style_central(Control* root) {
    if (!root) return;
    solid(root);
    _density_pass(root, root);
    style_tree(root);
}

void WindowSkin::_density_pass(engine::Node* node, const engine::Node* root) {
    for (const auto& owned : node->children()) {
        engine::Node* child = owned.get();
        // Leaves out the whole subtree, since the recursion below is skipped too. style_tree looks
        // for a different mark and still enters it, so buttons inside such a panel get their look.
        if (meta_true(child, DENSITY_IGNORE)) continue;
        if (auto* box = dynamic_cast<engine::BoxContainer*>(child)) box->add_theme_constant_override("separation", 8);
        else if (auto* grid = dynamic_cast<engine::GridContainer*>(child)) {
            grid->add_theme_constant_override("h_separation", 8);
            grid->add_theme_constant_override("v_separation", 8);
        } else if (auto* panel = dynamic_cast<engine::PanelContainer*>(child); panel && panel != root)
            panel->add_theme_stylebox_override("panel", section());
        // Goes on below each child whatever its type, so boxes inside a restyled panel also get
        // the spacing of 8.
        _density_pass(child, root);
    }
}

// Styles what is below node, never node itself; a single button must be passed to its own style
// method. Running it twice is harmless, as the same overrides are set again.
void WindowSkin::style_tree(engine::Node* node) {
    if (!node) return;
    for (const auto& owned : node->children()) {
        engine::Node* child = owned.get();
        if (meta_true(child, SKIN_IGNORE)) continue;
        if (auto* tabs = dynamic_cast<engine::TabContainer*>(child)) style_tabs(tabs);
        else if (auto* separator = dynamic_cast<engine::Separator*>(child)) style_separator(separator);
        else if (auto* button = dynamic_cast<engine::Button*>(child)) _style_tree_button(button);
        // Also runs for a tab container that was just styled, which is how the widgets on its
        // pages are reached.
        style_tree(child);
    }
}

// The order of the tests decides the look: excluded types first, then the close name, then buttons
// to leave alone, then navigation, and the plain text look for the rest.
void WindowSkin::_style_tree_button(engine::Button* button) {
    // CheckButton derives from CheckBox, so one test covers check boxes and switches.
    if (dynamic_cast<engine::CheckBox*>(button) || dynamic_cast<engine::OptionButton*>(button) ||
        dynamic_cast<engine::MenuButton*>(button))
        return;
    // Comes before the test for empty text, because a close button often has none, and style_close
    // clears it anyway. A second walk would otherwise pass over it.
    if (button->get_name() == "CloseButton") {
        style_close(button);
        return;
    }
    // Flat buttons, and those with neither text nor icon, such as art buttons from
    // style_touch_button, keep the look they have. A header button with text does go on to
    // style_button, unless SKIN_IGNORE on it or on a node above it within the walk stops that.
    if (button->is_flat() || (button->get_text().empty() && !button->get_button_icon())) return;
    const engine::Node* parent = button->get_parent();
    const std::string parent_name = parent ? parent->get_name() : "";
    // Looks at the direct parent alone. A toggle "Map" right under "TabList" gets the navigation
    // look; with another box in between, or without toggle mode, it gets the plain one.
    if (button->is_toggle_mode() &&
        (parent_name == "Sidebar" || parent_name == "TabList" || parent_name == "ProfessionSidebar")) {
        style_nav_button(button);
        return;
    }
    style_button(button);
}

}  // namespace game
