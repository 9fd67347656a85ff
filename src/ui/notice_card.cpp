/*
 * Builds the card's nodes once in the constructor and refills them through show_content, which
 * recolours and rewrites the same labels, picture and style box. The card starts hidden and
 * show_content does not show it, so that is left to the caller. The panel and the parts in it
 * ignore the mouse, so a card does not block what lies beneath.
 */
#include "src/ui/notice_card.h"

#include "engine/ui/BoxContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"

namespace game {

namespace {

// The label fills the column's width and clips, so a long text is cut to the space there is and
// does not ask for a wider card.
engine::Label* add_line(engine::Control* parent, const std::string& name, int size) {
    auto* label = parent->add_new<engine::Label>(name);
    label->add_theme_font_size_override("font_size", size);
    label->set_clip_text(true);
    label->set_text_overrun_behavior(engine::Label::OverrunBehavior::TRIM_ELLIPSIS);
    label->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    label->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    return label;
}

}  // namespace

NoticeCard::NoticeCard(std::string name) : PanelContainer(std::move(name)) {
    set_mouse_filter(MouseFilter::IGNORE);
    set_custom_minimum_size({WIDTH, HEIGHT});
    // Each card owns its style box, because show_content edits it in place. One shared between
    // cards would give them all the tone of the last notice.
    _style = std::make_shared<engine::StyleBoxFlat>();
    _style->set_bg_color(BACKGROUND);
    _style->set_border_width_all(BORDER);
    _style->set_corner_radius_all(6);
    _style->set_shadow_size(SHADOW);
    _style->set_content_margin(engine::SIDE_LEFT, 8);
    _style->set_content_margin(engine::SIDE_RIGHT, 10);
    _style->set_content_margin(engine::SIDE_TOP, 8);
    _style->set_content_margin(engine::SIDE_BOTTOM, 8);
    add_theme_stylebox_override("panel", _style);

    auto* row = add_new<engine::HBoxContainer>("Row");
    row->add_theme_constant_override("separation", 6);
    row->set_mouse_filter(MouseFilter::IGNORE);

    auto* icon_column = row->add_new<engine::Control>("IconColumn");
    // Only the width is fixed. The picture and the glyph both fill this column and lie over each
    // other, which works because show_content makes just one of them visible.
    icon_column->set_custom_minimum_size({ICON_COLUMN, 0});
    icon_column->set_mouse_filter(MouseFilter::IGNORE);
    _icon = icon_column->add_new<engine::TextureRect>("ItemIcon");
    _icon->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    // The texture's own size is ignored, so a large picture is fitted into the column and cannot
    // widen it.
    _icon->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    _icon->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    _icon->set_texture_filter(engine::TextureFilter::NEAREST);
    _icon->set_mouse_filter(MouseFilter::IGNORE);
    _glyph = icon_column->add_new<engine::Label>("Glyph");
    _glyph->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    _glyph->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _glyph->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    _glyph->add_theme_font_size_override("font_size", GLYPH_SIZE);
    _glyph->set_mouse_filter(MouseFilter::IGNORE);

    auto* lines = row->add_new<engine::VBoxContainer>("Lines");
    lines->set_h_size_flags(SIZE_EXPAND_FILL);
    lines->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    lines->add_theme_constant_override("separation", 2);
    lines->set_mouse_filter(MouseFilter::IGNORE);
    _title = add_line(lines, "Title", TITLE_SIZE);
    _body = add_line(lines, "Body", BODY_SIZE);
    _body->add_theme_color_override("font_color", BODY_COLOR);
    hide();
}

// A null font changes nothing, so it also leaves a font from an earlier call in place.
void NoticeCard::set_fonts(std::shared_ptr<engine::Font> title_font, std::shared_ptr<engine::Font> glyph_font) {
    if (title_font) _title->add_theme_font_override("font", std::move(title_font));
    if (glyph_font) _glyph->add_theme_font_override("font", std::move(glyph_font));
}

void NoticeCard::show_content(const Content& content) {
    _tone = content.tone;
    _style->set_border_color(content.tone);
    // The shadow takes the tone's colour but its own alpha of 0.35, whatever alpha the tone has.
    _style->set_shadow_color(engine::Color(content.tone.r, content.tone.g, content.tone.b, SHADOW_ALPHA));
    queue_redraw();
    _title->add_theme_color_override("font_color", content.tone);
    _glyph->add_theme_color_override("font_color", content.tone);
    _title->set_text(content.title);
    _body->set_text(content.body);
    // A picture wins over a glyph when both are given. The unused side is emptied as well as
    // hidden, so nothing of the card's previous notice stays behind.
    const bool picture = content.item_icon != nullptr;
    _icon->set_texture(content.item_icon);
    _icon->set_visible(picture);
    _glyph->set_text(picture ? std::string() : content.glyph);
    _glyph->set_visible(!picture);
}

}  // namespace game
