/*
 * Gives the NPC window its look by building a theme of its own and by filling topic buttons with a
 * laid-out row. Styling the window starts from the theme it already has, lays the window's fonts,
 * colours and boxes over that, and then turns to the panel, its separators and the tabs. Topic
 * rows are made one button at a time and keep fitting their height to the caption afterwards.
 * Nothing is stored between calls; what must outlast a call lives in the controls or in the signal
 * connection made on the caption.
 */
#include "src/ui/overlays/npc_dialog_style.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/ObjectRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/Separator.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/Theme.h"
#include "src/core/ui_fonts.h"
#include "src/ui/components/window_skin.h"

namespace game {

using engine::Color;

namespace {

constexpr Color CLEAR{0, 0, 0, 0};

// Walks the whole tree below `node`, depth first, so separators nested in inner containers are
// styled too. `node` itself is not tested and must not be null. Separators added after the walk
// keep their default look.
void rule_separators(engine::Node* node) {
    for (const auto& child : node->children()) {
        if (auto* separator = dynamic_cast<engine::Separator*>(child.get())) WindowSkin::style_separator(separator);
        rule_separators(child.get());
    }
}

}  // namespace

Color NpcDialogStyle::darkened(const Color& color, float by) {
    return {color.r * (1.0f - by), color.g * (1.0f - by), color.b * (1.0f - by), color.a};
}

std::shared_ptr<engine::StyleBoxFlat> NpcDialogStyle::surface(const Color& background, const Color& border,
                                                              float padding) {
    // The border's alpha picks the width: the default border has alpha 0 and gives width 0, while
    // any visible one gives 1.
    return WindowSkin::flat(background, border, border.a > 0.0f ? 1 : 0, padding, padding);
}

void NpcDialogStyle::apply(engine::Control* dialog, engine::Control* window_panel, engine::TabContainer* tabs) {
    if (!dialog) return;
    // A copy: the scene's theme is shared with other windows.
    auto theme = std::make_shared<engine::Theme>();
    // The base is merged before the entries below are set, so that the window's own values win
    // where both name the same item.
    if (const engine::ThemeRef& base = dialog->get_theme()) theme->merge_with(*base);
    theme->set_default_font_size(13);
    const auto reading = UiFonts::get(UiFonts::REGULAR);
    theme->set_color("font_color", "Label", INK);
    theme->set_font_size("font_size", "Label", 13);
    theme->set_color("default_color", "RichTextLabel", INK);
    if (reading) theme->set_font("normal_font", "RichTextLabel", reading);
    theme->set_font_size("normal_font_size", "RichTextLabel", 14);
    theme->set_constant("line_separation", "RichTextLabel", 3);
    theme->set_constant("paragraph_separation", "RichTextLabel", 0);
    theme->set_stylebox("normal", "RichTextLabel", surface(CLEAR));
    theme->set_stylebox("focus", "RichTextLabel", surface(CLEAR));
    // Shadow and outline are switched off for these types, whatever the merged base theme brought
    // along.
    for (const char* type : {"Label", "Button", "RichTextLabel"}) {
        theme->set_color("font_shadow_color", type, CLEAR);
        theme->set_constant("outline_size", type, 0);
    }
    // Unlike `surface`, this asks for a 1 px border in every case, so the box measures the same in
    // each state and the text does not shift.
    const auto look = [](const Color& fill, const Color& border) { return WindowSkin::flat(fill, border, 1, 12, 6); };
    theme->set_font_size("font_size", "Button", 13);
    theme->set_stylebox("normal", "Button", look(WindowSkin::BUTTON_BG, WindowSkin::BRONZE_DIM));
    theme->set_stylebox("hover", "Button", look(WindowSkin::BUTTON_HOVER_BG, WindowSkin::BRONZE));
    theme->set_stylebox("pressed", "Button", look(WindowSkin::SELECTED_BG, WindowSkin::BRONZE_LIGHT));
    // Same box as "pressed", so a row that is held down looks no different under the pointer.
    theme->set_stylebox("hover_pressed", "Button", look(WindowSkin::SELECTED_BG, WindowSkin::BRONZE_LIGHT));
    theme->set_stylebox("disabled", "Button", look({0.05f, 0.05f, 0.05f, 0.6f}, {0.2f, 0.2f, 0.2f, 0.6f}));
    // Only the border is drawn; the clear fill lets the box of the current state show through.
    theme->set_stylebox("focus", "Button", look(CLEAR, WindowSkin::BRONZE_LIGHT));
    for (const char* state : {"font_color", "font_pressed_color", "font_hover_pressed_color", "font_focus_color"})
        theme->set_color(state, "Button", WindowSkin::WARM);
    theme->set_color("font_hover_color", "Button", {1.0f, 0.95f, 0.8f});
    theme->set_color("font_disabled_color", "Button", darkened(MUTED, 0.15f));
    dialog->set_theme(theme);
    // The interface's density and central-window passes leave this window as it is.
    dialog->set_meta(WindowSkin::DENSITY_IGNORE, true);
    if (window_panel) {
        WindowSkin::solid(window_panel);
        rule_separators(window_panel);
    }
    WindowSkin::style_tabs(tabs);
}

// Expects a button that has no content row yet, because each call adds another "ContentMargin"
// under it.
void NpcDialogStyle::topic_button(engine::Button* button, int index, const std::string& label_text) {
    if (!button) return;
    button->set_custom_minimum_size({0.0f, TOPIC_MIN_HEIGHT});
    button->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    button->set_default_cursor_shape(engine::CursorShape::POINTING_HAND);
    button->set_text_alignment(engine::HorizontalAlignment::LEFT);
    button->set_tooltip_text(label_text);
    // The button's own text stays for reading and tooltips; the row below is what shows.
    button->set_text(label_text);
    button->set_clip_text(true);
    // The button's own text would otherwise be drawn underneath the row and show twice.
    for (const char* state : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color"})
        button->add_theme_color_override(state, CLEAR);

    auto* margin = button->add_new<engine::MarginContainer>("ContentMargin");
    margin->set_anchors_preset(engine::Control::LayoutPreset::FULL_RECT, true);
    // The margin, the row and its labels all ignore the mouse, so hover and clicks reach the
    // button beneath them.
    margin->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    margin->add_theme_constant_override("margin_left", 10);
    margin->add_theme_constant_override("margin_right", 10);
    margin->add_theme_constant_override("margin_top", 5);
    margin->add_theme_constant_override("margin_bottom", 5);
    auto* row = margin->add_new<engine::HBoxContainer>("Content");
    row->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    row->add_theme_constant_override("separation", 8);
    char number[16];
    // Index 0 gives "01" and 11 gives "12". The clamp holds the number to four digits, well within
    // the buffer, and turns a negative index into "00".
    std::snprintf(number, sizeof number, "%02d", std::clamp(index + 1, 0, 9999));
    auto* digits = row->add_new<engine::Label>("Number");
    digits->set_text(number);
    digits->add_theme_font_size_override("font_size", 12);
    digits->add_theme_color_override("font_color", GOLD);
    digits->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    digits->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    auto* caption = row->add_new<engine::Label>("Caption");
    caption->set_text(label_text);
    caption->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    caption->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    caption->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    caption->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    auto* arrow = row->add_new<engine::Label>("Arrow");
    arrow->set_text("\xE2\x80\xBA");
    arrow->add_theme_font_size_override("font_size", 16);
    arrow->add_theme_color_override("font_color", MUTED);
    arrow->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    arrow->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    // Long topics wrap and make the row taller.
    engine::ObjectRef<engine::Button> owner(button);
    engine::ObjectRef<engine::Label> text(caption);
    // The height follows the caption: one 40 high makes the button 52, while one 17 high gives 29
    // and is raised to the minimum of 34. The 12 covers the margins of 5 above and below with 2 to
    // spare. Width stays 0 so the parent decides it. Both controls are looked up again on each
    // signal, and nothing is resized if either is gone.
    caption->minimum_size_changed.connect(button, [owner, text] {
        engine::Button* b = owner.get();
        engine::Label* c = text.get();
        if (b && c) b->set_custom_minimum_size({0.0f, std::max(TOPIC_MIN_HEIGHT, c->get_combined_minimum_size().y + 12.0f)});
    });
}

}  // namespace game
