// Container layout and anchoring of real control trees.
#include "tests/engine/ui/UiFixture.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/ui/BoxContainer.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "engine/ui/Theme.h"
#include "engine/ui/VBoxContainer.h"

using namespace engine;
using engine::testing::UiTest;

namespace {

// Only the horizontal flags are set; vertically the child keeps the default. The ratio matters
// only when h_flags includes expansion. The parent owns the child.
Control* sized(Node* parent, Vector2 min, int h_flags = Control::SIZE_FILL, float ratio = 1.0f) {
    auto* c = parent->add_new<Control>();
    c->set_custom_minimum_size(min);
    c->set_h_size_flags(h_flags);
    c->set_stretch_ratio(ratio);
    return c;
}

}  // namespace

class Layout : public UiTest {};

TEST_F(Layout, HBoxSharesFreeSpaceByRatioAndKeepsMinimums) {
    auto* box = add<HBoxContainer>("Row");
    box->add_theme_constant_override("separation", 10);
    Control* fixed = sized(box, {50, 10});
    Control* one = sized(box, {0, 10}, Control::SIZE_EXPAND_FILL, 1.0f);
    Control* three = sized(box, {0, 10}, Control::SIZE_EXPAND_FILL, 3.0f);
    box->set_size({470, 30});
    flush();
    // 470 - 50 - 2 x 10 = 400 shared 1 : 3.
    EXPECT_EQ(fixed->get_rect(), Rect2(0, 0, 50, 30));
    // The first expanding child starts after the fixed one and a gap, 50 + 10 = 60. The next
    // starts at 60 + 100 + 10 = 170 and ends at 470, the full width.
    EXPECT_EQ(one->get_rect(), Rect2(60, 0, 100, 30));
    EXPECT_EQ(three->get_rect(), Rect2(170, 0, 300, 30));

    // An expanding child whose share falls below its minimum keeps the minimum.
    one->set_custom_minimum_size({250, 10});
    flush();
    // One's share of the 400 would be 100, below its minimum of 250. It keeps 250 and Three gets
    // the remaining 150, not its former 300.
    EXPECT_EQ(one->get_size().x, 250);
    EXPECT_EQ(three->get_size().x, 150);
    // Minimums and gaps only: 50 + 250 + 0 + 2 x 10 = 320. The size given to the box plays no
    // part.
    EXPECT_EQ(box->get_combined_minimum_size(), Vector2(320, 10));
}

// In a vertical box the horizontal flags act across the stacking direction. A child 20 wide in a
// box of 100 sits at (100 - 20) / 2 = 40 when centred and at 80 at the end.
TEST_F(Layout, BoxFillAndShrinkFlagsOnTheCrossAxis) {
    auto* box = add<VBoxContainer>();
    box->add_theme_constant_override("separation", 0);
    Control* fill = sized(box, {20, 10});
    Control* centre = sized(box, {20, 10}, Control::SIZE_SHRINK_CENTER);
    Control* end = sized(box, {20, 10}, Control::SIZE_SHRINK_END);
    box->set_size({100, 100});
    flush();
    EXPECT_EQ(fill->get_rect(), Rect2(0, 0, 100, 10));
    EXPECT_EQ(centre->get_rect(), Rect2(40, 10, 20, 10));
    EXPECT_EQ(end->get_rect(), Rect2(80, 20, 20, 10));
}

// Nothing expands, so 100 - 10 = 90 stays free. Centring puts half of it before the child, and END
// puts all of it there.
TEST_F(Layout, BoxAlignmentWithoutExpandingChildren) {
    auto* box = add<HBoxContainer>();
    box->add_theme_constant_override("separation", 0);
    Control* a = sized(box, {10, 10});
    box->set_alignment(BoxContainer::AlignmentMode::CENTER);
    box->set_size({100, 10});
    flush();
    EXPECT_EQ(a->get_position().x, 45);
    box->set_alignment(BoxContainer::AlignmentMode::END);
    flush();
    EXPECT_EQ(a->get_position().x, 90);
}

TEST_F(Layout, HiddenChildrenTakeNoSpace) {
    auto* box = add<HBoxContainer>();
    box->add_theme_constant_override("separation", 5);
    Control* a = sized(box, {10, 10});
    Control* b = sized(box, {10, 10});
    Control* c = sized(box, {10, 10});
    flush();
    EXPECT_EQ(box->get_combined_minimum_size().x, 40);
    b->hide();
    flush();
    // A hidden child takes its gap with it: 10 + 5 + 10 = 25, and C moves up to x = 15. Leaving
    // the gap in would give 30.
    EXPECT_EQ(box->get_combined_minimum_size().x, 25);
    EXPECT_EQ(c->get_position().x, 15);
    EXPECT_EQ(a->get_position().x, 0);
}

TEST_F(Layout, GridColumnsRowsAndExpandingColumns) {
    auto* grid = add<GridContainer>("Grid", 3);
    grid->add_theme_constant_override("h_separation", 2);
    grid->add_theme_constant_override("v_separation", 4);
    std::vector<Control*> cells;
    // Cell i is 10 + i wide and 8 or 9 high, so the sizes differ enough to show whether each
    // column and row takes its own largest cell.
    for (int i = 0; i < 7; ++i) cells.push_back(sized(grid, {10.0f + static_cast<float>(i), 8.0f + static_cast<float>(i % 2)}));
    flush();
    // Columns: max of {10,13,16}, {11,14}, {12,15}; rows: 9, 9, 8.
    EXPECT_EQ(grid->get_combined_minimum_size(), Vector2(16 + 14 + 15 + 4, 9 + 9 + 8 + 8));
    grid->set_size(grid->get_combined_minimum_size());
    flush();
    // Cell 4 is in the middle column of the second row: x = 16 + 2 = 18 and y = 9 + 4 = 13. It is
    // stretched from 8 to the row's height of 9.
    EXPECT_EQ(cells[4]->get_rect(), Rect2(18, 13, 14, 9));
    EXPECT_EQ(cells[6]->get_rect(), Rect2(0, 26, 16, 8));

    // One expanding cell is enough to make its whole column expand. The height set next, 34,
    // equals the minimum, so the rows stay as they were.
    cells[1]->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    grid->set_size({149, 34});
    flush();
    // The middle column takes what the others leave.
    EXPECT_EQ(cells[1]->get_rect(), Rect2(18, 0, 149 - 16 - 15 - 4, 9));
    // The middle column is 114 wide, so the last one starts at 18 + 114 + 2 = 134.
    EXPECT_EQ(cells[2]->get_position().x, 149 - 15);
}

TEST_F(Layout, MarginAndPanelContainersInsetTheirChild) {
    auto* margin = add<MarginContainer>();
    // The order is left, top, right, bottom. The child gets 100 - 4 - 8 = 88 by 100 - 6 - 10 = 84,
    // and the minimum is 20 + 12 by 20 + 16.
    margin->set_margins(4, 6, 8, 10);
    Control* inner = sized(margin, {20, 20});
    margin->set_size({100, 100});
    flush();
    EXPECT_EQ(inner->get_rect(), Rect2(4, 6, 88, 84));
    EXPECT_EQ(margin->get_combined_minimum_size(), Vector2(32, 36));

    auto* panel = add<PanelContainer>();
    auto box = std::make_shared<StyleBoxEmpty>();
    box->set_content_margin_all(5);
    panel->add_theme_stylebox_override("panel", box);
    Control* content = sized(panel, {10, 10});
    flush();
    // The panel is never given a size, so it takes its minimum: the content's 10 plus a margin of
    // 5 on both sides.
    EXPECT_EQ(panel->get_size(), Vector2(20, 20));
    EXPECT_EQ(content->get_rect(), Rect2(5, 5, 10, 10));
}

TEST_F(Layout, CenterContainerCentresAtMinimumSize) {
    auto* centre = add<CenterContainer>();
    Control* c = sized(centre, {30, 10});
    centre->set_size({101, 50});
    flush();
    // (101 - 30) / 2 is 35.5. The odd width checks that the child lands on a whole pixel, here 35.
    EXPECT_EQ(c->get_rect(), Rect2(35, 20, 30, 10));
}

TEST_F(Layout, AnchorsFollowTheViewOnResize) {
    auto* full = add<Panel>("Full");
    full->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    auto* corner = add<Control>("Corner");
    corner->set_custom_minimum_size({40, 20});
    // MINSIZE takes the size from the minimum, so that has to be set first. With the margin of 8
    // the corner lies at 800 - 40 - 8 = 752 and 600 - 20 - 8 = 572.
    corner->set_anchors_and_offsets_preset(Control::LayoutPreset::BOTTOM_RIGHT, Control::LayoutPresetMode::MINSIZE, 8);
    auto* centred = add<Control>("Centred");
    centred->set_size({100, 50});
    // KEEP_SIZE works from the current size, so set_size must come before it.
    centred->set_anchors_and_offsets_preset(Control::LayoutPreset::CENTER, Control::LayoutPresetMode::KEEP_SIZE);
    flush();
    EXPECT_EQ(full->get_rect(), Rect2(0, 0, 800, 600));
    EXPECT_EQ(corner->get_rect(), Rect2(752, 572, 40, 20));
    EXPECT_EQ(centred->get_rect(), Rect2(350, 275, 100, 50));

    Viewport::of_tree(&tree)->set_size({1024, 768});
    // The rects are read right after the signal with no flush between, so anchored controls must
    // follow it at once. The centred one moves to (1024 - 100) / 2 = 462 and (768 - 50) / 2 = 359.
    Viewport::of_tree(&tree)->size_changed.emit();
    EXPECT_EQ(full->get_rect(), Rect2(0, 0, 1024, 768));
    EXPECT_EQ(corner->get_rect(), Rect2(976, 740, 40, 20));
    EXPECT_EQ(centred->get_rect(), Rect2(462, 359, 100, 50));
}

TEST_F(Layout, ChildAnchorsFollowTheirParentAndGrowPastMinimum) {
    auto* parent = add<Control>();
    parent->set_size({200, 100});
    auto* child = parent->add_new<Control>();
    // With left and top still anchored at 0, the child spans its parent, and the offsets of -10
    // pull the far edges in: 200 - 10 = 190 by 100 - 10 = 90.
    child->set_anchor(SIDE_RIGHT, 1.0f);
    child->set_anchor(SIDE_BOTTOM, 1.0f);
    child->set_offset(SIDE_RIGHT, -10);
    child->set_offset(SIDE_BOTTOM, -10);
    EXPECT_EQ(child->get_rect(), Rect2(0, 0, 190, 90));
    parent->set_size({300, 100});
    EXPECT_EQ(child->get_size(), Vector2(290, 90));
    // A minimum above the anchored size wins, growing by the grow direction.
    child->set_h_grow_direction(Control::GrowDirection::BEGIN);
    child->set_custom_minimum_size({400, 0});
    flush();
    // The anchored width is 290 and the minimum 400. Growing towards BEGIN puts the missing 110 on
    // the left, so x is -110 and the right edge stays at 290.
    EXPECT_EQ(child->get_rect(), Rect2(-110, 0, 400, 90));
}

TEST_F(Layout, TextChangeRelaysOutTheContainer) {
    auto* box = add<HBoxContainer>();
    auto* label = box->add_new<Label>("L", "Hi");
    Control* after = sized(box, {10, 10});
    flush();
    const float before = after->get_position().x;
    label->set_text("A much longer text here");
    flush();
    // The margin of 50 shows a real move without tying the test to exact glyph widths.
    EXPECT_GT(after->get_position().x, before + 50);
    // What the box needs beyond the label is the 10 wide child and one default gap of 4.
    EXPECT_EQ(label->get_size().x, box->get_combined_minimum_size().x - 10 - 4);
}

// A panel of nested containers, made whole before it joins the tree (as the game's interface is).
struct Nested {
    // Members are initialised in the order they are declared, and each line uses pointers set
    // above it, so reordering them would read unset pointers.
    std::unique_ptr<VBoxContainer> owned = std::make_unique<VBoxContainer>("Outer");
    // A plain pointer beside the owner: once owned has been moved into the tree it is null, while
    // this and the pointers below still reach the nodes.
    VBoxContainer* outer = owned.get();
    PanelContainer* panel = outer->add_new<PanelContainer>("Panel");
    HBoxContainer* row = panel->add_new<HBoxContainer>("Row");
    Label* name = row->add_new<Label>("Name", "Gold");
    Label* count = row->add_new<Label>("Count", "12");
    Control* icon = sized(row, {16, 16});
    MarginContainer* margin = outer->add_new<MarginContainer>("Margin");
    Label* note = margin->add_new<Label>("Note", "Sold here");

    // The fixed order pairs each node with its counterpart in the other panel when the two lists
    // are compared by index.
    [[nodiscard]] std::vector<Control*> all() const { return {outer, panel, row, name, count, icon, margin, note}; }
};

TEST_F(Layout, AKeptMinimumFollowsEachChangeOfAChildAsAFreshMeasureWould) {
    using Change = std::function<void(Nested&)>;
    // Each entry changes the minimum by a different route, and "none" checks that the two panels
    // agree to begin with.
    const std::vector<std::pair<const char*, Change>> changes = {
        {"none", [](Nested&) {}},
        {"text", [](Nested& n) { n.count->set_text("a far longer count of coins"); }},
        {"hidden", [](Nested& n) { n.name->hide(); }},
        {"custom minimum", [](Nested& n) { n.icon->set_custom_minimum_size({120, 48}); }},
        {"own theme override", [](Nested& n) { n.row->add_theme_constant_override("separation", 25); }},
        {"ancestor theme",
         [](Nested& n) {
             auto theme = std::make_shared<Theme>();
             theme->set_font_size("font_size", "Label", 30);
             // Set on the panel container, the theme reaches Name and Count two levels down. Note
             // lies under the margin container and is not affected.
             n.panel->set_theme(theme);
         }},
        {"nested margin", [](Nested& n) { n.margin->add_theme_constant_override("margin_left", 40); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // Changed after the tree has measured everything once...
        Nested kept;
        auto* outer = static_cast<VBoxContainer*>(tree.get_root()->add_child(std::move(kept.owned)));
        // Without this flush nothing would have been measured before the change, and both panels
        // would test the same fresh case.
        flush();
        change(kept);
        flush();
        // ...against the same panel changed before it ever joined.
        Nested fresh;
        change(fresh);
        tree.get_root()->add_child(std::move(fresh.owned));
        flush();
        // Both panels stand under the root at the same time. Their rects can still be compared
        // because the root doesn't lay its children out side by side.
        const std::vector<Control*> a = kept.all(), b = fresh.all();
        for (std::size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(a[i]->get_name());
            EXPECT_EQ(a[i]->get_combined_minimum_size(), b[i]->get_combined_minimum_size());
            EXPECT_EQ(a[i]->get_rect(), b[i]->get_rect());
        }
        // The outer box is as wide as its widest child and as tall as both with the separation.
        const Vector2 p = kept.panel->get_combined_minimum_size(), m = kept.margin->get_combined_minimum_size();
        // Read from the theme rather than written as a number, so the check holds if the default
        // separation changes.
        const float sep = static_cast<float>(outer->get_theme_constant("separation"));
        EXPECT_EQ(outer->get_combined_minimum_size(), Vector2(std::max(p.x, m.x), p.y + sep + m.y));
        // Both panels come out again so that the next change starts without leftovers from this
        // one.
        tree.get_root()->remove_child(outer);
        tree.get_root()->remove_child(fresh.outer);
    }
}

TEST_F(Layout, ScaleAboutPivotMovesTheDrawnRectOnly) {
    auto* c = add<Control>();
    c->set_position({100, 100});
    c->set_size({40, 20});
    c->set_pivot_offset({20, 10});
    c->set_scale({2, 2});
    EXPECT_EQ(c->get_rect(), Rect2(100, 100, 40, 20));
    // The pivot stays put at (100 + 20, 100 + 10) = (120, 110). Doubled about it, the left edge
    // goes to 120 - 40 = 80 and the top to 110 - 20 = 90. get_rect ignores the scale.
    EXPECT_EQ(c->get_global_rect(), Rect2(80, 90, 80, 40));
}
