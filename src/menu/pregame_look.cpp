/*
 * Builds the nodes, sizes and colours the pre-game screens share, plus small helpers for status,
 * keys and text length. No state is kept here: a form passes the stack from add_form_screen to
 * add_form_panel, and the column from that to add_caption, each a borrowed pointer into the
 * screen's tree. Title and caption texts are left to the screens, which may look the nodes up by
 * name, so renaming or nesting them differently breaks those lookups.
 */
#include "src/menu/pregame_look.h"

#include "src/menu/version_label.h"

#include <memory>

#include "engine/input/InputEventKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/ui_sound.h"
#include "src/ui/components/pregame_footer.h"

namespace game {

namespace {

using LayoutPreset = engine::Control::LayoutPreset;

std::shared_ptr<engine::StyleBoxFlat> flat_box(const engine::Color& bg, const engine::Color& edge, int border,
                                               float margin) {
    auto box = std::make_shared<engine::StyleBoxFlat>(bg);
    box->set_border_color(edge);
    box->set_border_width_all(border);
    box->set_corner_radius_all(0);
    box->set_content_margin_all(margin);
    return box;
}

}  // namespace

engine::VBoxContainer* PregameLook::add_form_screen(engine::Control& screen) {
    screen.set_anchors_preset(engine::Control::LayoutPreset::FULL_RECT);
    add_background(screen);
    auto* center = screen.add_new<engine::CenterContainer>("ContentCenter");
    center->set_anchors_preset(engine::Control::LayoutPreset::FULL_RECT);
    // The bottom anchor lies on the screen's lower edge, so the negative offset lifts it by the
    // footer's height and the stack is centred in what remains.
    center->set_offset(engine::SIDE_BOTTOM, -PregameFooter::HEIGHT);
    auto* stack = center->add_new<engine::VBoxContainer>("MainStack");
    stack->add_theme_constant_override("separation", 14);
    add_title(*stack);
    return stack;
}

void PregameLook::add_background(engine::Control& screen) {
    auto* back = screen.add_new<engine::ColorRect>("Background", BACKDROP);
    back->set_anchors_preset(LayoutPreset::FULL_RECT);
    back->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    auto* top = back->add_new<engine::ColorRect>("TopBand", BAND);
    top->set_anchors_preset(LayoutPreset::TOP_WIDE);
    top->set_offset(engine::SIDE_BOTTOM, 6.0f);
    top->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    auto* bottom = back->add_new<engine::ColorRect>("BottomBand", BAND);
    bottom->set_anchors_preset(LayoutPreset::BOTTOM_WIDE);
    // Measured from the bottom edge, so the band takes the lowest 44 pixels. BottomEdge is the
    // band's child: its TOP_WIDE means the band's own top, where it covers 2 pixels.
    bottom->set_offset(engine::SIDE_TOP, -44.0f);
    bottom->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    auto* line = bottom->add_new<engine::ColorRect>("BottomEdge", PANEL_EDGE);
    line->set_anchors_preset(LayoutPreset::TOP_WIDE);
    line->set_offset(engine::SIDE_BOTTOM, 2.0f);
    line->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
}

engine::Label* PregameLook::add_title(engine::VBoxContainer& stack, const std::string& name) {
    auto* title = stack.add_new<engine::Label>(name);
    title->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    title->add_theme_font_size_override("font_size", TITLE_SIZE);
    title->add_theme_color_override("font_color", TITLE);
    return title;
}

engine::VBoxContainer* PregameLook::add_form_panel(engine::VBoxContainer& stack, float width, const std::string& name) {
    auto* panel = stack.add_new<engine::PanelContainer>(name);
    panel->add_theme_stylebox_override("panel", flat_box(PANEL, PANEL_EDGE, 2, 18.0f));
    // A lower limit, not a fixed size: height 0 leaves the height to the content, and wide content
    // can push the panel past `width`.
    panel->set_custom_minimum_size({width, 0});
    panel->set_h_size_flags(engine::Control::SIZE_SHRINK_CENTER);
    auto* column = panel->add_new<engine::VBoxContainer>("Form");
    column->add_theme_constant_override("separation", 6);
    return column;
}

engine::Label* PregameLook::add_caption(engine::VBoxContainer& form, const std::string& name) {
    auto* caption = form.add_new<engine::Label>(name);
    caption->add_theme_font_size_override("font_size", CAPTION_SIZE);
    caption->add_theme_color_override("font_color", CAPTION);
    return caption;
}

void PregameLook::style_link(engine::Button& button) {
    button.set_flat(true);
    button.add_theme_font_size_override("font_size", CAPTION_SIZE);
    button.add_theme_color_override("font_color", CAPTION);
    button.add_theme_color_override("font_hover_color", TITLE);
}

VersionLabel* PregameLook::add_version_label(engine::Control& screen) {
    auto* label = screen.add_new<VersionLabel>();
    label->set_anchors_preset(LayoutPreset::BOTTOM_RIGHT);
    // Offsets count from the bottom right corner: 160 - 14 gives a box 146 wide, 34 - 10 a height
    // of 24.
    label->set_offset(engine::SIDE_LEFT, -160.0f);
    label->set_offset(engine::SIDE_TOP, -34.0f);
    label->set_offset(engine::SIDE_RIGHT, -14.0f);
    label->set_offset(engine::SIDE_BOTTOM, -10.0f);
    label->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    label->add_theme_font_size_override("font_size", CAPTION_SIZE);
    label->add_theme_color_override("font_color", CAPTION);
    return label;
}

// The colour doubles as the result: only an exact FORM_GREEN or FORM_RED plays a sound, so callers
// pass those constants, not a similar shade. An empty message still reaches the footer, but
// silently.
void PregameLook::show_form_status(PregameFooter& footer, const std::string& message, const engine::Color& color,
                                   bool busy, double progress) {
    footer.show_status(message, color, busy, progress);
    if (message.empty()) return;
    UISound* sound = UISound::get();
    if (!sound) return;
    if (color == FORM_GREEN) sound->play_success();
    if (color == FORM_RED) sound->play_error();
}

PregameLook::FormKey PregameLook::form_key(engine::InputEvent& event) {
    const auto* key = dynamic_cast<const engine::InputEventKey*>(&event);
    // Releases and auto-repeat are dropped, so holding Enter submits once. They stay unhandled, as
    // do other keys, which the text fields need.
    if (!key || !key->pressed || key->echo) return FormKey::NONE;
    FormKey pressed = FormKey::NONE;
    if (key->keycode == engine::Key::ENTER || key->keycode == engine::Key::KP_ENTER) pressed = FormKey::SUBMIT;
    else if (key->keycode == engine::Key::ESCAPE) pressed = FormKey::LEAVE;
    if (pressed != FormKey::NONE) event.set_handled();
    return pressed;
}

std::size_t PregameLook::utf8_length(std::string_view text) {
    std::size_t count = 0;
    // UTF-8 continuation bytes look like 10xxxxxx and are skipped, so a character counts by its
    // first byte: "é" is C3 A9, where C3 & C0 = C0 counts and A9 & C0 = 80 does not, giving 1. A
    // combining accent counts separately.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace game
