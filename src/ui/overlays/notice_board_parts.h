#pragma once
// The pieces both pages of the notice board are made of: labels of a colour and size
// that ignore the pointer, list rows, page buttons and the two scrolling columns.

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "engine/ui/VSeparator.h"
#include "src/ui/overlays/notice_board_window.h"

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

// The frame both pages share: a row with the scrolling left column, a separator and, on the
// right, the card layer (heading, a two-column grid, the empty text) over the details layer
// (a scrolling block, then the page's own lines and its Back and action buttons).
struct Page {
    engine::HBoxContainer* row = nullptr;
    engine::VBoxContainer* left = nullptr;
    engine::VBoxContainer* card_layer = nullptr;
    engine::Label* cards_heading = nullptr;
    engine::GridContainer* grid = nullptr;
    engine::Label* empty = nullptr;
    engine::VBoxContainer* details = nullptr;
    engine::VBoxContainer* block = nullptr;
};

inline Page page(engine::Control* parent, const char* name) {
    using Window = NoticeBoardWindow;
    using engine::Control;
    Page p;
    p.row = parent->add_new<engine::HBoxContainer>(name);
    p.row->set_custom_minimum_size({0.0f, Window::BODY_HEIGHT});
    p.row->add_theme_constant_override("separation", 10);
    auto* left = p.row->add_new<engine::VBoxContainer>("Left");
    left->set_custom_minimum_size({Window::LEFT_WIDTH, 0.0f});
    p.left = scrolled_column(left, "Scroll", 4);
    p.row->add_new<engine::VSeparator>("Separator");
    auto* right = p.row->add_new<Control>("Right");
    right->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    right->set_mouse_filter(Control::MouseFilter::IGNORE);
    p.card_layer = right->add_new<engine::VBoxContainer>("CardLayer");
    p.card_layer->set_anchors_preset(Control::LayoutPreset::FULL_RECT, true);
    p.card_layer->add_theme_constant_override("separation", 6);
    p.cards_heading = label(p.card_layer, "Heading", Window::HEADER_COLOR, 13);
    p.cards_heading->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    p.grid = scrolled_column(p.card_layer, "Scroll", 0)->add_new<engine::GridContainer>("Grid", 2);
    p.grid->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    p.grid->add_theme_constant_override("h_separation", 8);
    p.grid->add_theme_constant_override("v_separation", 8);
    p.empty = label(p.card_layer, "Empty", Window::MUTED_COLOR, 12, true);
    p.empty->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    p.details = right->add_new<engine::VBoxContainer>("DetailsLayer");
    p.details->set_anchors_preset(Control::LayoutPreset::FULL_RECT, true);
    p.details->add_theme_constant_override("separation", 8);
    p.block = scrolled_column(p.details, "Scroll", 8);
    return p;
}

// The centred row of Back and the page's action under its details; the two buttons.
inline std::pair<engine::Button*, engine::Button*> page_buttons(engine::Control* details, const char* action) {
    auto* buttons = details->add_new<engine::HBoxContainer>("Buttons");
    buttons->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    buttons->add_theme_constant_override("separation", 12);
    return {page_button(buttons, "Back"), page_button(buttons, action)};
}

}  // namespace game::notice_board_parts
