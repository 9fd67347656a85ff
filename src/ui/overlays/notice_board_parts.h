#pragma once
// The pieces both pages of the notice board are made of: labels of a colour and size
// that ignore the pointer, list rows, page buttons and the two scrolling columns.

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/VBoxContainer.h"

namespace game::notice_board_parts {

inline engine::Label* label(engine::Control* parent, const char* name, const engine::Color& colour, int size,
                            bool wrapped = false) {
    auto* l = parent->add_new<engine::Label>(name);
    l->add_theme_color_override("font_color", colour);
    l->add_theme_font_size_override("font_size", size);
    l->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    if (wrapped) {
        l->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
        l->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    }
    return l;
}

inline engine::Label* ellipsis(engine::Control* parent, const char* name, const engine::Color& colour, int size) {
    engine::Label* l = label(parent, name, colour, size);
    l->set_clip_text(true);
    l->set_text_overrun_behavior(engine::Label::OverrunBehavior::TRIM_ELLIPSIS);
    l->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    return l;
}

// A toggle row with left-aligned text cut at the edge, taking no keyboard focus.
inline engine::Button* list_row(engine::Control* list, const std::string& name, const std::string& text, bool pressed,
                                bool enabled, const engine::Color& locked) {
    auto* row = list->add_new<engine::Button>(name);
    row->set_toggle_mode(true);
    row->set_focus_mode(engine::Control::FocusMode::NONE);
    row->set_text_alignment(engine::HorizontalAlignment::LEFT);
    row->set_clip_text(true);
    row->set_text(text);
    row->set_tooltip_text(text);
    row->set_pressed_no_signal(pressed);
    row->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    if (!enabled) {
        row->set_disabled(true);
        row->set_modulate(locked);
    }
    return row;
}

inline engine::Button* page_button(engine::Control* parent, const char* name) {
    auto* b = parent->add_new<engine::Button>(name);
    b->set_custom_minimum_size({150.0f, 32.0f});
    b->set_focus_mode(engine::Control::FocusMode::NONE);
    return b;
}

// A vertically scrolling area filling its parent's rest, holding a column with `gap`.
inline engine::VBoxContainer* scrolled_column(engine::Control* parent, const char* name, int gap) {
    auto* scroll = parent->add_new<engine::ScrollContainer>(name);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    scroll->set_v_size_flags(engine::Control::SIZE_EXPAND_FILL);
    scroll->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    auto* column = scroll->add_new<engine::VBoxContainer>("Column");
    column->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    column->add_theme_constant_override("separation", gap);
    return column;
}

}  // namespace game::notice_board_parts
