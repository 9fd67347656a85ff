// The parts of an overhead display that most characters never show: the title row, the
// shield, the action row, the bubble stack and the guild tag. Each is made the first time
// it is wanted, styled as a display made with it would have it, and kept.
#include <memory>

#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureProgressBar.h"
#include "engine/ui/VBoxContainer.h"
#include "src/systems/entity_ui.h"
#include "src/systems/guild_plate_box.h"
#include "src/systems/name_label_theme.h"
#include "src/systems/world_ui.h"

namespace game {

namespace {

template <class T>
T* part_of(EntityUIRecord& ui, EntityUI::Part part) {
    auto* display = dynamic_cast<EntityUI*>(ui.instance.get());
    return display ? dynamic_cast<T*>(display->make_part(part)) : nullptr;
}

}  // namespace

engine::Label* WorldUI::_title_part(EntityUIRecord& ui) {
    if (engine::Label* title = ui.party_name.get()) return title;
    engine::Label* title = part_of<engine::Label>(ui, EntityUI::Part::TITLE);
    if (!title) return nullptr;
    ui.party_name = title;
    _apply_entity_display_settings(ui);
    return title;
}

engine::TextureProgressBar* WorldUI::_shield_part(EntityUIRecord& ui) {
    if (engine::TextureProgressBar* shield = ui.shield.get()) return shield;
    auto* shield = part_of<engine::TextureProgressBar>(ui, EntityUI::Part::SHIELD);
    if (!shield) return nullptr;
    shield->set_progress_texture(bar_picture("ShieldBar.png"));
    shield->set_max(ui.true_max_hp);
    shield->set_value(0);
    ui.shield = shield;
    _apply_entity_display_settings(ui);
    return shield;
}

engine::TextureProgressBar* WorldUI::_action_part(EntityUIRecord& ui) {
    if (engine::TextureProgressBar* action = ui.action_bar.get()) return action;
    auto* action = part_of<engine::TextureProgressBar>(ui, EntityUI::Part::ACTION);
    if (!action) return nullptr;
    action->set_under_texture(bar_picture("ProgressBarEmpty.png"));
    action->set_progress_texture(bar_picture("ProgressBarFull.png"));
    ui.action_bar = action;
    _apply_entity_display_settings(ui);
    return action;
}

engine::VBoxContainer* WorldUI::_bubbles_part(EntityUIRecord& ui) {
    if (engine::VBoxContainer* chat = ui.chat.get()) return chat;
    auto* chat = part_of<engine::VBoxContainer>(ui, EntityUI::Part::BUBBLES);
    if (!chat) return nullptr;
    chat->add_theme_constant_override("separation", 0);
    ui.chat = chat;
    return chat;
}

engine::Label* WorldUI::_guild_tag_part(EntityUIRecord& ui) {
    if (engine::Label* tag = ui.guild_tag_label.get()) return tag;
    auto* display = dynamic_cast<EntityUI*>(ui.instance.get());
    if (!display) return nullptr;
    auto* tag = display->add_new<engine::Label>("GuildTagLabel");
    tag->set_theme(NameLabelTheme::get());
    tag->set_texture_filter(engine::TextureFilter::NEAREST);
    tag->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    tag->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    tag->add_theme_color_override("font_color", rgb_colour(GUILD_TAG_TEXT));
    tag->add_theme_constant_override("outline_size", 0);
    tag->add_theme_constant_override("shadow_outline_size", 0);
    // A few letters in one colour, the same over every member of the guild: one picture of them.
    tag->set_styled_runs(engine::StyledRuns::AS_ONE_PICTURE_EVEN_PLAIN);
    // The label keeps the plate's inner margins; the plate itself is drawn by a child one
    // layer lower, so every plate batches with the others and every tag with the others.
    auto margins = std::make_shared<engine::StyleBoxEmpty>();
    margins->set_content_margin(engine::SIDE_LEFT, GUILD_TAG_PAD_X);
    margins->set_content_margin(engine::SIDE_RIGHT, GUILD_TAG_PAD_X);
    margins->set_content_margin(engine::SIDE_TOP, 0);
    margins->set_content_margin(engine::SIDE_BOTTOM, 0);
    tag->add_theme_stylebox_override("normal", margins);
    tag->set_z_index(TAG_Z);
    auto plate = std::make_shared<GuildPlateBox>();
    plate->set_bg_color(rgb_colour(GUILD_TAG_BG));
    plate->set_corner_radius_all(4);
    auto* backing = tag->add_new<engine::Panel>(std::string(GUILD_PLATE_NODE));
    backing->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FULL_RECT);
    backing->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    backing->add_theme_stylebox_override("panel", plate);
    backing->set_z_index(PLATE_Z - TAG_Z);
    tag->hide();
    display->put_in_place(*tag);
    ui.guild_tag_label = tag;
    _apply_entity_display_settings(ui);
    return tag;
}

}  // namespace game
