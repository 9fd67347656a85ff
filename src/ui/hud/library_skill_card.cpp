/*
 * Builds the node tree of one skill card and hands it over without a parent, with empty labels and
 * an upgrade button that is not yet connected. Node names and nesting are a contract, because the
 * skill pages find the slot, labels and button by paths such as HBox/Actions/LevelLabel. The real
 * icon, the texts, the level line and the button state come later from the card refresh, which
 * starts from the slot's skill_id.
 */
#include "src/ui/hud/library_skill_card.h"

#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"
#include "src/stores/skill_catalog.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/handlers/skill_slot.h"

namespace game {

std::unique_ptr<engine::PanelContainer> LibrarySkillCard::make(const std::string& node_name, const std::string& skill_id) {
    auto card = std::make_unique<engine::PanelContainer>(node_name);
    card->add_theme_stylebox_override("panel", WindowSkin::flat(WindowSkin::INSET_BG, WindowSkin::ROW_RULE, 1, 6.0f, 4.0f));
    auto* row = card->add_new<engine::HBoxContainer>("HBox");
    row->add_theme_constant_override("separation", 8);
    auto* wrapper = row->add_new<engine::PanelContainer>("IconWrapper");
    wrapper->add_theme_stylebox_override("panel", WindowSkin::flat(WindowSkin::INSET_BG, WindowSkin::BUTTON_BORDER, 1, 2.0f, 2.0f));
    auto* slot = wrapper->add_new<SkillSlot>("SkillBtn");
    // The pages pass over a card whose slot has an empty skill_id, so without this it would get
    // neither a press handler nor a refresh.
    slot->skill_id = skill_id;
    slot->set_custom_minimum_size({ICON_SIZE, ICON_SIZE});
    slot->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    slot->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    // Placeholder picture that stays until a refresh finds the skill in the catalog; with no
    // catalog the slot gets a null texture.
    slot->set_texture(SkillCatalog::get() ? SkillCatalog::get()->icon_for("noneicon") : nullptr);
    auto* info = row->add_new<engine::VBoxContainer>("Info");
    info->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    info->add_theme_constant_override("separation", 1);
    auto* name = info->add_new<engine::Label>("NameLabel");
    name->add_theme_color_override("font_color", WindowSkin::WARM);
    auto* desc = info->add_new<engine::Label>("DescLabel");
    desc->add_theme_color_override("font_color", WindowSkin::MUTED);
    desc->add_theme_font_size_override("font_size", 11);
    desc->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    desc->set_max_lines_visible(2);
    auto* actions = row->add_new<engine::VBoxContainer>("Actions");
    actions->set_custom_minimum_size({96.0f, 0.0f});
    auto* level = actions->add_new<engine::Label>("LevelLabel");
    level->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    auto* upgrade = actions->add_new<engine::Button>("UpgradeBtn");
    upgrade->set_text("+");
    WindowSkin::style_button(upgrade);
    return card;
}

}  // namespace game
