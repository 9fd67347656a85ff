// The character window's packaged layout: the title bar, the five pages and the static
// parts of the Skills and Jobs pages (the skill board, the job cards, the category sidebar and contents,
// the Save and Cancel rows). The window builds the rest when it enters the scene.

#include <utility>

#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/vertical_resize_handle.h"
#include "src/ui/hud/library_panel.h"
#include "src/ui/hud/bestiary_tab.h"
#include "src/ui/hud/library_skill_card.h"
#include "src/ui/hud/profession_skill_tree.h"
#include "src/ui/hud/quest_log_tab.h"

namespace game {

namespace {

using engine::Control;

// The job skill cards of each category that has any.
struct JobCards {
    // Compared as text with the names in JOB_CATEGORY_ICONS, so the spelling must match exactly or
    // the cards are left out.
    const char* category;
    // Node name and skill id of up to two cards; an unused place holds null pointers, which
    // _build_scene skips. A third card needs a larger array.
    std::pair<const char*, const char*> cards[2];
};
// A category without a row here, such as Cooking, still gets its button and page, but with the
// empty text.
constexpr JobCards JOB_CARDS[] = {
    {"Trading", {{"OpenStall", "job_trading_stall"}, {nullptr, nullptr}}},
    {"Alchemy", {{"Brewing", "job_alchemy_brewing"}, {nullptr, nullptr}}},
    {"Transmutation", {{"Combine", "job_transmutation_combine"}, {nullptr, nullptr}}},
    {"Woodcutting", {{"Chop", "job_woodcutting_chop"}, {"Craft", "job_woodcutting_craft"}}},
    {"Mining", {{"Gather", "job_mining_gather"}, {nullptr, nullptr}}},
};

// The expanding label takes the free width and so pushes the other one in the header to the right
// edge.
engine::Label* header_label(Control* parent, const char* name, bool expand) {
    auto* label = parent->add_new<engine::Label>(name);
    if (expand) label->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    return label;
}

// Both pages get a row with the same child names, so a lookup of "SaveBtn" has to start from the
// row, "SkillActions" or "JobActions".
void actions_row(Control* parent, const char* name) {
    auto* row = parent->add_new<engine::HBoxContainer>(name);
    row->set_alignment(engine::BoxContainer::AlignmentMode::END);
    auto* status = row->add_new<engine::Label>("Status");
    status->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    status->add_theme_color_override("font_color", {1.0f, 0.5f, 0.4f});
    // Only the translation key is stored here; _apply_static_texts sets the visible text when the
    // window enters the scene.
    row->add_new<engine::Button>("CancelBtn")->set_meta(LibraryPanel::I18N_META, "LIBRARY_CHARACTER_CANCEL");
    row->add_new<engine::Button>("SaveBtn")->set_meta(LibraryPanel::I18N_META, "LIBRARY_CHARACTER_SAVE");
    row->hide();
}

// Scrolls vertically only.
engine::ScrollContainer* scroll(Control* parent, const char* name) {
    auto* area = parent->add_new<engine::ScrollContainer>(name);
    area->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    area->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    return area;
}

}  // namespace

// Runs in the constructor, so _ready finds the title bar, tabs and grip in place. Node names
// matter here: the window looks up "Character", "Quests" and "QuestLogTab" by name.
void LibraryPanel::_build_scene() {
    auto* column = add_new<engine::VBoxContainer>("Column");
    _title_bar = column->add_new<PanelTitleBar>("TitleBar");
    auto* content = column->add_new<engine::VBoxContainer>("ContentContainer");
    content->set_v_size_flags(SIZE_EXPAND_FILL);
    _content = content;
    _tabs = content->add_new<engine::TabContainer>("TabContainer");
    _tabs->set_v_size_flags(SIZE_EXPAND_FILL);
    _tabs->set_custom_minimum_size({640.0f, 470.0f});
    // Below the pages: the extra height the grip gives goes to them.
    _grip = column->add_new<VerticalResizeHandle>("BottomResizeHandle");
    // Two steps up from the grip: Column, then the window itself, which is what gets resized.
    _grip->target_path = "../..";
    _grip->set_custom_minimum_size({0.0f, 8.0f});

    // The order in which the five pages are added gives their tab index, from Character at 0 to
    // Quests at 4. It must match LIBRARY_TAB_KEYS, LIBRARY_TAB_TARGETS and the *_TAB constants.
    // This page stays empty until _ready adds the statistics view.
    _tabs->add_new<engine::VBoxContainer>("Character");

    auto* skills_row = _tabs->add_new<engine::VBoxContainer>("Skills")->add_new<engine::HBoxContainer>("Row");
    skills_row->set_v_size_flags(SIZE_EXPAND_FILL);
    auto* tree = skills_row->add_new<engine::VBoxContainer>("SkillTreeContainer");
    tree->set_h_size_flags(SIZE_EXPAND_FILL);
    tree->set_v_size_flags(SIZE_EXPAND_FILL);
    auto* skills_header = tree->add_new<engine::HBoxContainer>("HeaderRow");
    header_label(skills_header, "SkillTreeLabel", true);
    header_label(skills_header, "SkillPointsLabel", false);
    tree->add_new<ProfessionSkillTree>();
    actions_row(tree, "SkillActions");

    auto* jobs_row = _tabs->add_new<engine::VBoxContainer>("Jobs")->add_new<engine::HBoxContainer>("Row");
    jobs_row->set_v_size_flags(SIZE_EXPAND_FILL);
    // The category list scrolls on its own, so the twelve buttons do not force the window to be
    // taller.
    auto* sidebar_scroll = scroll(jobs_row, "SidebarScroll");
    sidebar_scroll->set_custom_minimum_size({170.0f, 0.0f});
    auto* sidebar = sidebar_scroll->add_new<engine::VBoxContainer>("ProfessionSidebar");
    sidebar->set_h_size_flags(SIZE_EXPAND_FILL);
    auto* jobs = jobs_row->add_new<engine::VBoxContainer>("JobTreeContainer");
    jobs->set_h_size_flags(SIZE_EXPAND_FILL);
    auto* jobs_header = jobs->add_new<engine::HBoxContainer>("HeaderRow");
    header_label(jobs_header, "JobTreeLabel", true);
    header_label(jobs_header, "JobPointsLabel", false);
    auto* area = jobs->add_new<engine::VBoxContainer>("ContentArea");
    area->set_v_size_flags(SIZE_EXPAND_FILL);
    // Each category gives a button and a page named after it, for example "MiningBtn" and
    // "MiningSkills", so the two can be matched by name.
    for (const JobCategory& category : JOB_CATEGORY_ICONS) {
        const std::string name(category.name);
        auto* button = sidebar->add_new<engine::Button>(name + "Btn");
        button->set_text_alignment(engine::HorizontalAlignment::LEFT);
        auto* page = area->add_new<engine::VBoxContainer>(name + "Skills");
        auto* label = page->add_new<engine::Label>("Label");
        // The default for a category without cards; a matching row below replaces the key.
        label->set_meta(I18N_META, "LIBRARY_JOB_EMPTY");
        // For Woodcutting this finds one row and adds two cards, Chop and Craft; for Trading it
        // adds one and skips the null place.
        for (const JobCards& row : JOB_CARDS)
            if (name == row.category) {
                label->set_meta(I18N_META, "LIBRARY_JOB_CATEGORY_SKILLS");
                for (const auto& [card, id] : row.cards)
                    if (card) page->add_child(LibrarySkillCard::make(card, id));
            }
        // All the pages share one content area, so they start hidden, and one is shown when a
        // category is chosen.
        page->hide();
    }
    actions_row(jobs, "JobActions");

    _tabs->add_new<engine::VBoxContainer>("Bestiary")->add_new<BestiaryTab>();
    _tabs->add_new<engine::VBoxContainer>("Quests")->add_new<QuestLogTab>()->set_v_size_flags(Control::SIZE_EXPAND_FILL);
}

}  // namespace game
