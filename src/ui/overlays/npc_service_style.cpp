/*
 * Gives the NPC window's pages their common look and formats the amounts they show. Small helpers
 * each dress one label, button or field through theme overrides, and the page-wide functions apply
 * them to the controls a dialog or bank layout refers to, so those references must be filled
 * first. A later override replaces an earlier one, which is why special colours are set after the
 * helper that gives the usual one. Item slots and destination rows are also put together here,
 * with their pointer handling arranged so that one outer control receives the input.
 */
#include "src/ui/overlays/npc_service_style.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/ObjectRef.h"

#include "engine/ui/Button.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/StyleBoxTexture.h"
#include "engine/ui/TextureButton.h"
#include "src/core/ui_fonts.h"
#include "src/core/ui_texture.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/components/travel_map.h"
#include "src/ui/overlays/npc_bank_layout.h"
#include "src/ui/overlays/npc_dialog.h"
#include "src/ui/overlays/npc_dialog_style.h"
#include "src/ui/overlays/npc_slot_frame.h"

namespace game {

using Style = NpcDialogStyle;

// Groups the digits in threes from the right, parted by spaces. A space goes in before digit i
// when the digits still to come are a multiple of three: 1234567 has 7 digits, so spaces fall at i
// = 1 (6 left) and i = 4 (3 left), giving "1 234 567". The test i > 0 keeps "123" from starting
// with a space. The sign is added last and takes no part in the grouping, so -4500 becomes "-4
// 500".
std::string NpcServiceStyle::amount(std::int64_t value) {
    const bool negative = value < 0;
    // The magnitude as unsigned, so the smallest value has its digits too.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

void NpcServiceStyle::heading(engine::Label* label, int size) {
    if (!label) return;
    // When no bold font is to be had the label keeps the font it has, and size and colour still
    // apply.
    if (auto font = UiFonts::get(UiFonts::BOLD)) label->add_theme_font_override("font", font);
    label->add_theme_font_size_override("font_size", size);
    label->add_theme_color_override("font_color", Style::INK);
}

void NpcServiceStyle::caption(engine::Label* label) {
    if (!label) return;
    if (auto font = UiFonts::get(UiFonts::REGULAR)) label->add_theme_font_override("font", font);
    label->add_theme_font_size_override("font_size", 12);
    label->add_theme_color_override("font_color", Style::MUTED);
}

void NpcServiceStyle::primary(engine::Button* button) {
    if (!button) return;
    const engine::Color border = Style::darkened(Style::GOLD, 0.35f);
    // Makes a separate box for each state, with side margins of 14 px in place of the 10 passed to
    // the surface, so the text does not shift between states.
    const auto box = [&](const engine::Color& fill) {
        auto made = Style::surface(fill, border, 10.0f);
        made->set_content_margin(engine::SIDE_LEFT, 14.0f);
        made->set_content_margin(engine::SIDE_RIGHT, 14.0f);
        return made;
    };
    button->add_theme_stylebox_override("normal", box(WindowSkin::SELECTED_BG));
    for (const char* state : {"hover", "pressed", "hover_pressed"})
        button->add_theme_stylebox_override(state, box(WindowSkin::BUTTON_HOVER_BG));
    const engine::Color text{0xf0 / 255.0f, 0xdf / 255.0f, 0xb7 / 255.0f};
    // The text has the same colour in each of these states; only the fill answers to the pointer.
    for (const char* state : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color"})
        button->add_theme_color_override(state, text);
    button->set_default_cursor_shape(engine::CursorShape::POINTING_HAND);
}

// Covers the trade page and the purchase panel. Controls the dialog does not have are skipped one
// by one, so a partly built dialog still gets the rest of its look.
void NpcServiceStyle::apply(NPCDialog& dialog) {
    heading(dialog.offer_title.get());
    heading(dialog.inventory_title.get());
    for (engine::Label* title : {dialog.offer_title.get(), dialog.inventory_title.get()})
        if (title) title->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    for (engine::GridContainer* grid : {dialog.buy_grid.get(), dialog.sell_grid.get()}) {
        if (!grid) continue;
        // Both grids take the same columns and gaps, so the offer and the inventory line up side
        // by side.
        grid->set_columns(5);
        grid->add_theme_constant_override("h_separation", 4);
        grid->add_theme_constant_override("v_separation", 4);
    }
    if (engine::Label* gold = dialog.trade_gold.get()) gold->add_theme_color_override("font_color", Style::GOLD);
    if (engine::Button* sell_all = dialog.sell_all_button.get()) sell_all->add_theme_font_size_override("font_size", 12);
    primary(dialog.buy_accept());
    if (engine::PanelContainer* panel = dialog.buy_panel.get())
        panel->add_theme_stylebox_override("panel", Style::surface({0.11f, 0.085f, 0.06f, 0.98f}, Style::BORDER, 12.0f));
    if (engine::Label* name = dialog.buy_item_line.get()) {
        heading(name, 16);
        // Wrapping lets a long item name run over several lines rather than widen the panel.
        name->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    }
    if (engine::Label* total = dialog.buy_total_line()) total->add_theme_color_override("font_color", Style::GOLD);
}

void NpcServiceStyle::text_field(engine::LineEdit* field) {
    if (!field) return;
    if (auto font = UiFonts::get(UiFonts::REGULAR)) field->add_theme_font_override("font", font);
    field->add_theme_font_size_override("font_size", 14);
    field->add_theme_stylebox_override("normal", Style::surface(WindowSkin::INSET_BG, Style::BORDER, 8.0f));
    // The focus box has a clear fill and brings just the gold border, so it does not cover the
    // field's own background.
    field->add_theme_stylebox_override("focus", Style::surface({0, 0, 0, 0}, Style::GOLD, 8.0f));
    field->add_theme_color_override("font_color", Style::INK);
    field->add_theme_color_override("font_placeholder_color", Style::MUTED);
    field->add_theme_color_override("caret_color", Style::GOLD);
    field->add_theme_color_override("selection_color", {0x5a / 255.0f, 0x3d / 255.0f, 0x20 / 255.0f});
}

void NpcServiceStyle::bank(NpcBankLayout& bank) {
    for (const auto& [label, colour] : {std::pair{bank.carried_amount.get(), Style::INK}, std::pair{bank.vault_amount.get(), Style::GOLD}}) {
        heading(label, 20);
        // This must follow the heading call, which sets the ink colour and would otherwise undo
        // the gold of the vault amount.
        if (label) label->add_theme_color_override("font_color", colour);
    }
    caption(bank.transfer_to_line.get());
    for (engine::LineEdit* field : {bank.deposit_field.get(), bank.withdraw_field.get(), bank.transfer_field.get()}) {
        text_field(field);
        // Amounts are aligned right so that their digits line up; the search field holds words and
        // is left out of this loop.
        if (field) field->set_alignment(engine::HorizontalAlignment::RIGHT);
    }
    text_field(bank.search_field.get());
    for (engine::Button* action : {bank.deposit_button.get(), bank.withdraw_button.get(), bank.transfer_button.get()})
        primary(action);
}

// The dialog's travel references must already point to the page's new controls when this is
// called.
void NpcServiceStyle::travel(NPCDialog& dialog) {
    caption(dialog.travel_empty.get());
    primary(dialog.travel_button.get());
    if (engine::Label* selection = dialog.travel_selection.get()) {
        selection->add_theme_font_size_override("font_size", 13);
        selection->add_theme_color_override("font_color", Style::INK);
    }
}

std::shared_ptr<engine::StyleBox> NpcServiceStyle::slot_style(bool filled) {
    return std::make_shared<engine::StyleBoxTexture>(UiTexture::get(filled ? SLOT_FILLED_TEXTURE : SLOT_EMPTY_TEXTURE));
}

// Takes ownership of the slot, which must not be null, and returns it inside a frame that handles
// the pointer for it. The slot's first direct child that is a texture button becomes the frame's
// source.
std::unique_ptr<NpcSlotFrame> NpcServiceStyle::slot_frame(std::unique_ptr<engine::Control> slot) {
    auto frame = std::make_unique<NpcSlotFrame>();
    frame->add_theme_stylebox_override("panel", std::make_shared<engine::StyleBoxFlat>(engine::Color{0, 0, 0, 0}));
    // The raw pointer is taken before the slot is moved from; the object itself stays at the same
    // address inside the frame.
    engine::Control* held = slot.get();
    frame->add_child(std::move(slot));
    engine::TextureButton* source = nullptr;
    // A failed cast sets source back to null, so after a loop without a match it is null and not
    // some other child.
    for (const auto& child : held->children())
        if ((source = dynamic_cast<engine::TextureButton*>(child.get()))) break;
    // A slot without a button comes back framed but with no source and no hover outline.
    if (!source) return frame;
    frame->set_source(source);
    // The pointer is the frame's: its presses reach the button's listeners through it.
    source->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    // The slot passes pointer events on to the frame around it; if it stopped them, the frame
    // would not learn of hovering or presses.
    held->set_mouse_filter(engine::Control::MouseFilter::PASS);
    // Added after the slot's other children, so that it is drawn over them.
    auto* outline = held->add_new<engine::Panel>("HoverOutline");
    outline->set_anchors_preset(engine::Control::LayoutPreset::FULL_RECT, true);
    outline->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    outline->add_theme_stylebox_override("panel", Style::surface({0, 0, 0, 0}, Style::GOLD));
    outline->hide();
    frame->set_outline(outline);
    return frame;
}

// A filler of the same size as a real slot, which keeps the grid's spacing even. It ignores the
// pointer and so cannot be hovered or pressed.
std::unique_ptr<engine::Control> NpcServiceStyle::empty_slot() {
    auto slot = std::make_unique<engine::Panel>("EmptySlot");
    slot->set_custom_minimum_size({NPCDialog::SLOT_SIZE, NPCDialog::SLOT_SIZE});
    slot->add_theme_stylebox_override("panel", slot_style(false));
    slot->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    return slot;
}

// Turns a plain button into a row with a number, a title and a detail line. It adds children on
// each call, so a button should be passed once.
void NpcServiceStyle::destination_row(engine::Button* row, int number, const std::string& title,
                                      const std::string& detail, bool affordable) {
    if (!row) return;
    using engine::Control;
    row->set_toggle_mode(true);
    row->set_clip_contents(true);
    row->set_custom_minimum_size({0.0f, ROW_MIN_HEIGHT});
    row->set_text("");
    // The button's own text is emptied and made clear in each state, because the labels added
    // below carry the visible words.
    for (const char* state : {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color",
                              "font_focus_color"})
        row->add_theme_color_override(state, {0, 0, 0, 0});
    const auto plain = Style::surface({0, 0, 0, 0}, {0, 0, 0, 0}, 8.0f);
    auto chosen = Style::surface(WindowSkin::SELECTED_BG, Style::GOLD, 8.0f);
    // Only the left edge is thickened to 3 px, as the mark of the chosen row; it must follow the
    // surface call, which sets the border on all sides.
    chosen->set_border_width(engine::SIDE_LEFT, 3);
    row->add_theme_stylebox_override("normal", plain);
    row->add_theme_stylebox_override("hover", plain);
    row->add_theme_stylebox_override("pressed", chosen);
    row->add_theme_stylebox_override("hover_pressed", chosen);

    auto* content = row->add_new<engine::HBoxContainer>("RowContent");
    content->set_anchors_preset(Control::LayoutPreset::FULL_RECT, true);
    // The insets follow the anchor preset: 10 px at the sides and 8 px above and below.
    content->set_offset(engine::SIDE_LEFT, 10.0f);
    content->set_offset(engine::SIDE_RIGHT, -10.0f);
    content->set_offset(engine::SIDE_TOP, 8.0f);
    content->set_offset(engine::SIDE_BOTTOM, -8.0f);
    content->add_theme_constant_override("separation", 8);
    // The content and the labels within it all ignore the pointer, so a click anywhere on the row
    // lands on the button.
    content->set_mouse_filter(Control::MouseFilter::IGNORE);
    char digits[16];
    // Pads to two digits: 3 gives "03", 12 gives "12" and 100 stays "100". The buffer has room for
    // any int.
    std::snprintf(digits, sizeof digits, "%02d", number);
    auto* index = content->add_new<engine::Label>("Number");
    index->set_text(digits);
    index->add_theme_font_size_override("font_size", 12);
    index->add_theme_color_override("font_color", Style::GOLD);
    index->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto* column = content->add_new<engine::VBoxContainer>("Text");
    column->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    column->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    column->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto* name = column->add_new<engine::Label>("Title");
    name->set_text(title);
    name->add_theme_font_size_override("font_size", 13);
    name->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    name->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto* line = column->add_new<engine::Label>("Detail");
    caption(line);
    line->set_text(detail);
    line->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    // Set after caption, whose muted colour it replaces: gold when the journey can be paid, the
    // unaffordable colour when not.
    line->add_theme_color_override("font_color", affordable ? Style::GOLD : UNAFFORDABLE);
    line->set_mouse_filter(Control::MouseFilter::IGNORE);
    // Wrapped text makes the row taller, never shorter than the minimum.
    engine::ObjectRef<engine::Button> held(row);
    // The handler holds references rather than raw pointers, so it does nothing once the row or
    // its text is gone.
    engine::ObjectRef<engine::VBoxContainer> text(column);
    // Wrapping depends on the width the row is finally given, so the height is worked out whenever
    // the text's minimum changes. The 18 px cover the two 8 px insets and 2 px more: text 50 px
    // high asks for 68 px, and the larger of that and ROW_MIN_HEIGHT wins. The minimum width stays
    // 0, so the list decides how wide the row is.
    column->minimum_size_changed.connect(row, [held, text] {
        if (engine::Button* r = held.get())
            if (engine::VBoxContainer* c = text.get())
                r->set_custom_minimum_size({0.0f, std::max(ROW_MIN_HEIGHT, c->get_combined_minimum_size().y + 18.0f)});
    });
}

}  // namespace game
