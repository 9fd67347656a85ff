/*
 * Builds the nodes of one overhead display and keeps them in a fixed child order. The constructor
 * makes the parts that are there from the start, already in that order, while make_part adds the
 * others on demand and hands each new one to put_in_place. Parts are found and ranked by node name
 * alone, so the names used when making a part, in NAMES and in ORDER have to agree.
 */
#include "src/systems/entity_ui.h"

#include <algorithm>
#include <array>
#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureProgressBar.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/child_place.h"
#include "src/systems/name_label_theme.h"
#include "src/systems/bar_atlas.h"
#include "src/systems/world_ui.h"

namespace game {

namespace {

using engine::Vector2;

// Leaves the bar without a progress texture; in this code only the ghost and mana bars are given
// one, by the constructor.
engine::TextureProgressBar* bar(engine::Control* parent, const char* name, Vector2 at, Vector2 size) {
    auto* made = parent->add_new<engine::TextureProgressBar>(name);
    made->set_step(0.0);
    made->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    made->set_texture_filter(engine::TextureFilter::NEAREST);
    made->set_position(at);
    made->set_size(size);
    return made;
}

engine::Label* label(engine::Control* parent, const char* name, const engine::Color& colour, int z) {
    auto* made = parent->add_new<engine::Label>(name);
    made->set_theme(NameLabelTheme::get());
    made->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    made->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    made->set_texture_filter(engine::TextureFilter::NEAREST);
    made->add_theme_color_override("font_color", colour);
    // A box 240 wide starting at x = -120 puts the centred text on the display's origin.
    made->set_position({-EntityUI::LABEL_WIDTH / 2, 0});
    made->set_size({EntityUI::LABEL_WIDTH, 0});
    made->set_z_index(z);
    return made;
}

}  // namespace

EntityUI::EntityUI(std::string name) : engine::Control(std::move(name)) {
    set_mouse_filter(MouseFilter::IGNORE);
    set_texture_filter(engine::TextureFilter::NEAREST);
    label(this, "NameLabel", {0.95f, 0.95f, 0.95f, 1}, WorldUI::NAME_Z);
    auto* badge = add_new<engine::TextureRect>("Badge");
    badge->set_mouse_filter(MouseFilter::IGNORE);
    badge->set_texture_filter(engine::TextureFilter::NEAREST);
    // The badge runs from x = -25 to -17, one unit short of the bars at -16, and from y = -1 to 7,
    // so it is centred on the 6-high HP bar.
    badge->set_position({BAR_LEFT - BADGE_SIZE - 1, -1});
    badge->set_size({BADGE_SIZE, BADGE_SIZE});
    // Ghost lowest (it carries the empty frame), shield above it, the HP fill on top.
    auto* ghost = bar(this, "HPBarGhost", {BAR_LEFT, 0}, {BAR_WIDTH, HP_HEIGHT});
    ghost->set_progress_texture(BarAtlas::get("GhostBar.png"));
    bar(this, "HPBar", {BAR_LEFT, 0}, {BAR_WIDTH, HP_HEIGHT});
    auto* mana = bar(this, "ManaBar", {BAR_LEFT, HP_HEIGHT}, {BAR_WIDTH, ROW_HEIGHT});
    mana->set_progress_texture(BarAtlas::get("ManaBarFull.png"));
}

engine::Control* EntityUI::make_part(Part part) {
    // Indexed by the value of Part, so the names must stay in the order of the enum.
    static constexpr std::array<std::string_view, 4> NAMES{"PartyNameLabel", "ShieldBar", "ActionBar", "ChatContainer"};
    const std::string_view name = NAMES[static_cast<std::size_t>(part)];
    // A part that already exists is returned as it is, with its visibility untouched; only a new
    // one is hidden below.
    if (auto* made = dynamic_cast<engine::Control*>(find_child(name, false))) return made;
    engine::Control* made = nullptr;
    switch (part) {
    case Part::TITLE: made = label(this, "PartyNameLabel", {0.72f, 0.86f, 1.0f, 1}, WorldUI::TITLE_Z); break;
    case Part::SHIELD: made = bar(this, "ShieldBar", {BAR_LEFT, 0}, {BAR_WIDTH, HP_HEIGHT}); break;
    // Starts at y = 6 + 3 + 1 = 10, leaving one unit free under the mana row.
    case Part::ACTION: made = bar(this, "ActionBar", {BAR_LEFT, HP_HEIGHT + ROW_HEIGHT + 1}, {BAR_WIDTH, ROW_HEIGHT}); break;
    case Part::BUBBLES: {
        auto* chat = add_new<engine::VBoxContainer>("ChatContainer");
        chat->set_mouse_filter(MouseFilter::IGNORE);
        chat->set_z_index(WorldUI::BUBBLE_Z);
        made = chat;
        break;
    }
    }
    made->hide();
    put_in_place(*made);
    return made;
}

void EntityUI::put_in_place(engine::Node& child) {
    // The display's order: paint order among parts of one z (the ghost under the shield under the fill).
    static constexpr std::array<std::string_view, 10> ORDER{"NameLabel", "PartyNameLabel", "Badge",      "HPBarGhost",
                                                            "ShieldBar", "HPBar",          "ManaBar",    "ActionBar",
                                                            "ChatContainer", "GuildTagLabel"};
    // A name missing from ORDER ranks 10, behind every listed one.
    const auto rank = [](std::string_view name) {
        return static_cast<std::size_t>(std::find(ORDER.begin(), ORDER.end(), name) - ORDER.begin());
    };
    const std::size_t mine = rank(child.get_name());
    // For a new ShieldBar (rank 4) the last lower sibling is HPBarGhost (3), so it lands between
    // the ghost and HPBar (5).
    place_after_last(*this, child, [&](const engine::Node& sibling) { return rank(sibling.get_name()) < mine; });
}

void EntityUI::register_scene(engine::SceneTree& tree) {
    tree.register_scene(std::string(SCENE), [] { return std::make_unique<EntityUI>(); });
}

}  // namespace game
