/*
 * Builds a popup with a grid of emoji buttons and places it above the control that opened it,
 * inside the viewport. A press emits emoji_selected with the chosen text and hides the popup. The
 * picker holds no reference to a text field: whoever receives the signal decides what to do with
 * the emoji, and insert_into() is there for putting it into an input.
 */
#include "src/ui/hud/emoji_picker.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/StyleBoxFlat.h"

namespace game {

using engine::Rect2;
using engine::Vector2;

EmojiPicker::EmojiPicker() : engine::PopupPanel("EmojiPicker") {
    auto frame = std::make_shared<engine::StyleBoxFlat>();
    frame->set_bg_color({0.09f, 0.08f, 0.07f, 0.96f});
    frame->set_border_color({0.78f, 0.62f, 0.28f, 1});
    frame->set_border_width_all(1);
    frame->set_shadow_color({0, 0, 0, 0.5f});
    frame->set_shadow_size(3);
    add_theme_stylebox_override("panel", frame);
    auto* margin = add_new<engine::MarginContainer>("Margin");
    for (const char* side : {"margin_left", "margin_right", "margin_top", "margin_bottom"})
        margin->add_theme_constant_override(side, 8);
    auto* grid = margin->add_new<engine::GridContainer>("Grid");
    grid->set_columns(GRID_COLUMNS);
    grid->add_theme_constant_override("h_separation", 2);
    grid->add_theme_constant_override("v_separation", 2);
    // The three looks differ only in the border, whose channels are all raised by the same amount:
    // red goes from 0.45 to 0.75 on hover and 0.90 when pressed. An amount above 0.55 would push
    // it past 1.
    const auto cell = [](float border_light) {
        auto look = std::make_shared<engine::StyleBoxFlat>();
        look->set_bg_color({0.16f, 0.14f, 0.12f, 1});
        look->set_border_color({0.45f + border_light, 0.38f + border_light, 0.22f + border_light, 1});
        look->set_border_width_all(1);
        look->set_content_margin_all(1);
        return look;
    };
    // The style boxes are made once and shared by all the buttons, so changing one later would
    // change the whole grid.
    const auto normal = cell(0), hover = cell(0.3f), pressed = cell(0.45f);
    for (std::string_view emoji : EMOJIS) {
        auto* button = grid->add_new<engine::Button>("Emoji");
        button->add_theme_stylebox_override("normal", normal);
        button->add_theme_stylebox_override("hover", hover);
        button->add_theme_stylebox_override("pressed", pressed);
        button->set_text(std::string(emoji));
        button->set_tooltip_text(std::string(emoji));
        button->set_custom_minimum_size(BUTTON_SIZE);
        button->add_theme_font_size_override("font_size", 17);
        button->set_focus_mode(FocusMode::NONE);
        button->set_default_cursor_shape(CursorShape::POINTING_HAND);
        // The handler captures its own string by value, since it runs long after the loop variable
        // is gone.
        const std::string chosen(emoji);
        button->pressed.connect(this, [this, chosen] {
            emoji_selected.emit(chosen);
            hide();
        });
    }
    set_custom_minimum_size(POPUP_SIZE);
    hide();
}

// The popup's right edge is lined up with the trigger's. For a trigger at x 700, 30 wide, and a
// popup 200 wide, wanted_x is 530; the result is then kept inside the viewport.
Rect2 EmojiPicker::popup_rect_above(const Rect2& trigger_rect, Vector2 popup_size, const Rect2& viewport_rect) {
    const float width = popup_size.x;
    const float height = popup_size.y;
    // The near edges are rounded up and the far ones down, so a viewport with fractional bounds
    // never makes the margin smaller.
    const float left = std::ceil(viewport_rect.position.x) + VIEWPORT_MARGIN;
    const float right_limit = std::floor(viewport_rect.position.x + viewport_rect.size.x) - width - VIEWPORT_MARGIN;
    const float top = std::ceil(viewport_rect.position.y) + VIEWPORT_MARGIN;
    const float bottom_limit = std::floor(viewport_rect.position.y + viewport_rect.size.y) - height - VIEWPORT_MARGIN;
    const float wanted_x = std::round(trigger_rect.position.x + trigger_rect.size.x) - width;
    const float wanted_y = std::floor(trigger_rect.position.y) - height - TRIGGER_GAP;
    // std::clamp requires the lower bound not to exceed the upper one. When the popup is wider
    // than the viewport, right_limit falls below left; the maximum makes both equal, and the left
    // edge wins.
    const float x = std::clamp(wanted_x, left, std::max(left, right_limit));
    // Without enough room above, the popup is moved down to the top margin and may then cover the
    // trigger.
    const float y = std::clamp(wanted_y, top, std::max(top, bottom_limit));
    return Rect2{{x, y}, {width, height}};
}

void EmojiPicker::open_above(const engine::Control* trigger) {
    if (!trigger || !trigger->is_inside_tree()) return;
    // The first placement has to rely on the nominal size, because the actual one is known only
    // after the popup has been shown.
    popup(popup_rect_above(trigger->get_global_rect(), POPUP_SIZE, trigger->get_viewport_rect()));
    // Placed again with its actual size once laid out.
    const Vector2 size{std::max(get_size().x, 1.0f), std::max(get_size().y, 1.0f)};
    // Only the position is corrected and the size is left as laid out. A popup that is no longer
    // visible is not moved.
    if (is_visible()) set_position(popup_rect_above(trigger->get_global_rect(), size, trigger->get_viewport_rect()).position);
}

// The text goes in at the caret, and focus returns to the input so that typing can go on. A null
// input is ignored.
void EmojiPicker::insert_into(engine::LineEdit* input, std::string_view emoji) {
    if (!input) return;
    input->insert_text_at_caret(emoji);
    input->grab_focus();
}

}  // namespace game
