// The skill board: spacers and cells by slot, the first entry of a slot, the height that
// special skills add, the three looks of a cell, the names of odd skill ids, and "+" presses
// through the interface (the only thing that reports a skill).

#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/io/Paths.h"
#include "src/ui/components/skill_grid.h"
#include "src/ui/handlers/skill_slot.h"

namespace {

using engine::Value;
using engine::Vector2;
using game::SkillCellState;
using game::SkillGrid;
using game::SkillGridEntry;

// Shortens the tables: the two middle fields stay empty, and only the id and the main-skill flag
// vary.
SkillGridEntry entry(const char* id, bool is_main = false) { return {id, "", "", is_main}; }

// Fixture for the board. The tree owns the grid, and pressed collects each id that the grid's
// signal reports, in order.
class SkillBoard : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        // The viewport gets a fixed size larger than the 624 by 318 board, so the clicks in the
        // tests land on visible cells.
        engine::Viewport::of_tree(&tree)->set_size({1280, 720});
        grid = tree.get_root()->add_new<SkillGrid>("Board");
        grid->skill_pressed.connect([this](std::string id) { pressed.push_back(std::move(id)); });
        tree.step(0.0);
    }
    void TearDown() override { engine::Paths::set_data_root({}); }

    // Gives null when there is no such child, which the tests use to prove that an entry was not
    // drawn. The helpers below use the result unchecked, so they are for cells known to exist.
    [[nodiscard]] engine::Control* cell(const std::string& name) const {
        return dynamic_cast<engine::Control*>(grid->find_child(name, false));
    }
    [[nodiscard]] std::shared_ptr<engine::StyleBoxFlat> frame_of(const std::string& name) const {
        auto* frame = cell(name)->get_node_as<engine::PanelContainer>("Frame");
        return std::dynamic_pointer_cast<engine::StyleBoxFlat>(frame->get_theme_stylebox("panel"));
    }
    [[nodiscard]] engine::Button* plus_of(const std::string& name) const {
        return cell(name)->get_node_as<engine::Button>("UpgradeButton");
    }
    // The first step brings the layout up to date, as the screen rectangle is read right after it.
    // Press and release then go through the tree's input at the same point, so a disabled button
    // or a control on top has its real effect, which emitting the signal directly would bypass.
    void click(engine::Control* control) {
        tree.step(0.016);
        const Vector2 at = control->get_screen_rect().center();
        engine::InputEventMouseButton press(engine::MouseButton::LEFT, true, at);
        tree.push_input(press);
        engine::InputEventMouseButton release(engine::MouseButton::LEFT, false, at);
        tree.push_input(release);
        tree.step(0.016);
    }

    engine::SceneTree tree;
    SkillGrid* grid = nullptr;
    std::vector<std::string> pressed;
};

TEST_F(SkillBoard, AnEmptyBoardIsFiftyFourNumberedSpacers) {
    grid->configure({}, {}, {});
    // 54 is the full board of 9 columns by 6 rows, with a spacer standing in for each empty slot.
    ASSERT_EQ(grid->get_child_count(), 54);
    EXPECT_EQ(grid->slot_count(), 54);
    for (int slot = 0; slot < 54; ++slot) {
        auto* spacer = dynamic_cast<engine::Control*>(grid->get_child(slot));
        char name[16];
        std::snprintf(name, sizeof name, "Spacer_%02d", slot);
        EXPECT_EQ(spacer->get_name(), name);
        EXPECT_EQ(spacer->get_meta("slot_index"), slot);
        EXPECT_EQ(spacer->get_meta("is_layout_spacer"), true);
        EXPECT_EQ(spacer->get_mouse_filter(), engine::Control::MouseFilter::IGNORE);
    }
    EXPECT_EQ(grid->get_custom_minimum_size(), (Vector2{624.0f, 318.0f}));
    // Zero columns are raised to 1. The child count is read without a step in between, so the
    // earlier 54 spacers must be gone as soon as configure returns.
    grid->configure({}, {}, {}, 0, 2);
    EXPECT_EQ(grid->get_columns(), 1);
    EXPECT_EQ(grid->get_child_count(), 2);
}

TEST_F(SkillBoard, SpecialSkillsAddHeightPerRowTheyStandIn) {
    struct Case {
        const char* what;
        std::map<std::string, int> slots;
        float height;
    };
    const std::vector<SkillGridEntry> entries = {entry("dash"), entry("playdead"), entry("slash"), entry("blink")};
    // Each row holding a placed special skill adds 36, once per row: slots 0 and 8 are both in row
    // 0, giving 354, while slot 9 starts row 1, giving 390. Off-board slots need their own check,
    // since -1 / 9 is 0 in C++ and would pass for the first row.
    const std::vector<Case> cases = {
        {"none placed", {}, 318.0f},
        {"one row", {{"dash", 0}, {"playdead", 8}}, 354.0f},
        {"two rows", {{"dash", 0}, {"playdead", 9}}, 390.0f},
        {"normal skills add nothing", {{"slash", 30}}, 318.0f},
        {"a slot off the board counts for nothing", {{"dash", 54}, {"blink", -1}}, 318.0f},
    };
    for (const auto& c : cases) {
        grid->configure(entries, {}, c.slots);
        EXPECT_EQ(grid->get_custom_minimum_size(), (Vector2{624.0f, c.height})) << c.what;
    }
    grid->configure(entries, {}, {{"dash", 0}});
    EXPECT_EQ(cell("Skill_dash")->get_custom_minimum_size(), SkillGrid::SPECIAL_CELL_SIZE);
    EXPECT_EQ(cell("Skill_dash")->get_node_as<game::SkillSlot>("Icon")->get_custom_minimum_size(),
              SkillGrid::SPECIAL_ICON_SIZE);
}

TEST_F(SkillBoard, TheFirstEntryOfASlotWinsAndEntriesOffTheBoardAreNotDrawn) {
    // Slash and bash both ask for slot 4, and the earlier entry in the list gets it. Slot 54 is
    // one past the end and -3 is before the start, while the last two entries have no slot at all.
    grid->configure({entry("slash"), entry("bash"), entry("far"), entry("below"), entry("unplaced"), entry(" ")},
                    {}, {{"slash", 4}, {"bash", 4}, {"far", 54}, {"below", -3}});
    EXPECT_NE(cell("Skill_slash"), nullptr);
    EXPECT_EQ(cell("Skill_bash"), nullptr);
    EXPECT_EQ(cell("Skill_far"), nullptr);
    EXPECT_EQ(cell("Skill_below"), nullptr);
    EXPECT_EQ(cell("Skill_unplaced"), nullptr);
    EXPECT_EQ(grid->get_child(4)->get_name(), "Skill_slash");
    EXPECT_EQ(grid->get_child(4)->get_meta("slot_index"), 4);
    // A cell takes the place of its spacer and is not added beside it, so the count stays at 54
    // and a child's index equals its slot.
    EXPECT_EQ(grid->get_child_count(), 54);
}

TEST_F(SkillBoard, EachLookHasItsBorderRankAndPlus) {
    SkillCellState ready;
    ready.can_upgrade = true;
    ready.available = true;
    ready.rank = 1;
    ready.max_rank = 5;
    SkillCellState learned;
    learned.rank = 2;
    // A maximum of 0 is shown as 1, and the rank is not cut down to it, so this cell reads 2/1.
    learned.max_rank = 0;
    SkillCellState tinted = ready;
    // The state's own colour replaces the ready colour on the frame only; the border of the plus
    // button keeps READY_COLOR.
    tinted.color = engine::Color{0.2f, 0.3f, 0.9f};
    SkillCellState hidden;
    hidden.show_upgrade = false;
    // The entry c has no state and must behave like a default one. The entry d has none either,
    // but its main-skill flag alone gives it the learned border at rank 0.
    grid->configure({entry("a"), entry("b"), entry("c"), entry("d", true), entry("e"), entry("f")},
                    {{"a", ready}, {"b", learned}, {"e", tinted}, {"f", hidden}},
                    {{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}, {"e", 4}, {"f", 5}});
    struct Case {
        const char* cell;
        engine::Color border;
        int width;
        const char* rank;
        bool plus_enabled;
        bool plus_visible;
        bool dimmed;
    };
    const std::vector<Case> cases = {
        {"Skill_a", SkillGrid::READY_COLOR, 2, "1/5", true, true, false},
        {"Skill_b", SkillGrid::LEARNED_COLOR, 1, "2/1", false, true, true},
        {"Skill_c", SkillGrid::LOCKED_COLOR, 1, "0/1", false, true, true},  // no state at all
        {"Skill_d", SkillGrid::LEARNED_COLOR, 1, "0/1", false, true, true},  // a main skill
        {"Skill_e", engine::Color{0.2f, 0.3f, 0.9f}, 2, "1/5", true, true, false},
        {"Skill_f", SkillGrid::LOCKED_COLOR, 1, "0/1", false, false, true},
    };
    for (const auto& c : cases) {
        const auto frame = frame_of(c.cell);
        EXPECT_EQ(frame->get_border_color(), c.border) << c.cell;
        EXPECT_EQ(frame->get_border_width(engine::SIDE_TOP), c.width) << c.cell;
        EXPECT_FALSE(frame->is_anti_aliased()) << c.cell;
        EXPECT_EQ(cell(c.cell)->get_node_as<engine::Label>("RankLabel")->get_text(), c.rank) << c.cell;
        EXPECT_EQ(!plus_of(c.cell)->is_disabled(), c.plus_enabled) << c.cell;
        EXPECT_EQ(plus_of(c.cell)->is_visible(), c.plus_visible) << c.cell;
        const auto plus = std::dynamic_pointer_cast<engine::StyleBoxFlat>(plus_of(c.cell)->get_theme_stylebox("normal"));
        EXPECT_EQ(plus->get_border_color(), c.plus_enabled ? SkillGrid::READY_COLOR : SkillGrid::LOCKED_COLOR) << c.cell;
        auto* icon = cell(c.cell)->get_node_as<game::SkillSlot>("Icon");
        // Dimmed here means any tint other than plain white, so the exact shade can change without
        // breaking the test.
        EXPECT_EQ(icon->get_modulate() != engine::Color(1, 1, 1, 1), c.dimmed) << c.cell;
        EXPECT_NE(icon->get_texture(), nullptr) << c.cell;  // at worst the packaged fallback icon
    }
}

TEST_F(SkillBoard, OddSkillIdsStillGetACellAndTheStateFeedsTheIcon) {
    SkillCellState state;
    state.draggable = true;
    state.tooltip = "Cleave\nHits all around";
    state.retro_tooltip = Value{{"name", "Cleave"}};
    // The slash, colon and space are replaced by underscores in the node name, since a slash
    // separates names in a node path. The untouched id lives on in the metadata and the icon, and
    // code that needs the skill must read it there, because the name cannot be turned back.
    grid->configure({entry("a/b:c d"), entry("plain")}, {{"a/b:c d", state}, {"plain", SkillCellState{}}},
                    {{"a/b:c d", 0}, {"plain", 1}});
    auto* odd = cell("Skill_a_b_c_d");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->get_meta("skill_id"), "a/b:c d");
    auto* icon = odd->get_node_as<game::SkillSlot>("Icon");
    EXPECT_TRUE(icon->drag_enabled);
    EXPECT_EQ(icon->skill_id, "a/b:c d");
    EXPECT_EQ(icon->get_meta(game::SkillSlot::META_KEY), (Value{{"name", "Cleave"}}));
    EXPECT_EQ(odd->get_tooltip_text(), "Cleave\nHits all around");
    auto* plain = cell("Skill_plain")->get_node_as<game::SkillSlot>("Icon");
    EXPECT_FALSE(plain->drag_enabled);
    // With no rich tooltip in the state, the key must be absent altogether, not present with an
    // empty value.
    EXPECT_FALSE(plain->has_meta(game::SkillSlot::META_KEY));
}

TEST_F(SkillBoard, OnlyAnEnabledPlusReportsItsSkill) {
    SkillCellState ready;
    // Only can_upgrade is set, with available and the ranks left at their defaults, so this flag
    // alone is enough to enable the button.
    ready.can_upgrade = true;
    grid->configure({entry("ready"), entry("locked")}, {{"ready", ready}}, {{"ready", 0}, {"locked", 1}});
    // The first click hits a disabled button, the second the icon of a cell that could be
    // upgraded. Neither may report a skill.
    click(cell("Skill_locked")->get_node_as<engine::Control>("UpgradeButton"));
    click(cell("Skill_ready")->get_node_as<engine::Control>("Icon"));
    EXPECT_TRUE(pressed.empty());
    click(plus_of("Skill_ready"));
    // Exactly one entry is expected, so a press and its release together count as one report.
    EXPECT_EQ(pressed, std::vector<std::string>{"ready"});
}

}  // namespace
