// The HUD's responsive layout at the compact edge, and the node tree other code finds by path.

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "src/ui/hud/hud_layout.h"
#include "tests/src/ui/hud/hud_test_kit.h"

namespace {

using engine::Control;
using hud_test::HudFixture;

// Checks the layout twice: first plan() alone, as a computation from a view size, then the same
// numbers on the nodes of a running HUD. Both stages use the widths 1100 and 1101, the two sides
// of the edge between the compact and the wide look. The later tests pin what other code relies
// on: the node paths, the HUD's group, and where an added overlay lands in the tree and which
// theme it gets.
TEST(HudLayout, CompactAtElevenHundredPixelsOrLess) {
    struct Row {
        float width;
        bool compact;
        float stats_left, chat_half, floating_half;
        int spacing;
        float slot;
        float icon_limit;
        int key_font;
    };
    // 1100 and 1101 sit on either side of the edge. 800 repeats the numbers of 1100, and 1920
    // those of 1101, so the plan picks one of two fixed sets and does not scale with the width.
    const Row rows[] = {{1100, true, -260, 250, 245, 2, 34, 30, 9},
                        {1101, false, -430, 270, 265, 3, 38, 0, 10},
                        {800, true, -260, 250, 245, 2, 34, 30, 9},
                        {1920, false, -430, 270, 265, 3, 38, 0, 10}};
    for (const Row& row : rows) {
        const game::HudLayoutPlan plan = game::HudLayout::plan({row.width, 720});
        // All rows run through the same checks, so a failure has to name the width it belongs to.
        SCOPED_TRACE(row.width);
        EXPECT_EQ(plan.compact, row.compact);
        EXPECT_EQ(plan.stats_left, row.stats_left);
        // Written as a plain number, not taken from the row, because it must stay the same in both
        // looks; the profession slot and the hotbar's edges below are treated alike.
        EXPECT_EQ(plan.stats_right, 100);
        EXPECT_EQ(plan.chat_half_width, row.chat_half);
        EXPECT_EQ(plan.floating_half_width, row.floating_half);
        EXPECT_EQ(plan.hotbar_spacing, row.spacing);
        EXPECT_EQ(plan.slot_size, row.slot);
        EXPECT_EQ(plan.profession_slot_size, 48);
        EXPECT_EQ(plan.icon_max_width, row.icon_limit);
        EXPECT_EQ(plan.stretch_icons, row.compact);
        EXPECT_EQ(plan.hotkey_font_size, row.key_font);
        // Together with the right edge this keeps the hotbar 600 wide in either look.
        EXPECT_EQ(plan.hotbar_left, -300);
        EXPECT_EQ(plan.hotbar_right, 300);
    }
}

TEST_F(HudFixture, TheLayoutFollowsTheViewAndReachesTheHotbarsButtons) {
    // Two slot buttons as the hotbar will bring them, each with its key label.
    auto* bar = node("Control/SkillBar");
    // The two names take different paths through the layout: Slot2 follows the slot size of the
    // plan, 34 or 38, while ProfessionSkill keeps its own 48.
    for (const char* name : {"Slot2", "ProfessionSkill"}) {
        auto* button = bar->add_new<engine::Button>(name);
        button->add_new<engine::Label>("HotkeyLabel");
    }
    view_size({1100, 720});
    // The view size is changed first and the offsets are read only after a step, which gives the
    // HUD its chance to lay itself out again.
    step();
    EXPECT_TRUE(hud->compact_layout);
    auto* stats = node("Control/PlayerStatsContainer");
    EXPECT_EQ(stats->get_offset(engine::SIDE_LEFT), -260);
    EXPECT_EQ(stats->get_offset(engine::SIDE_RIGHT), 100);
    // The offset counts from the middle of the view: 1100 / 2 = 550, less 260, puts the left edge
    // at 290.
    EXPECT_EQ(stats->get_global_rect().position.x, 550 - 260);
    auto* chat = node("Control/ChatPanel");
    auto* floating = node("Control/FloatingChat");
    EXPECT_EQ(chat->get_offset(engine::SIDE_LEFT), -250);
    EXPECT_EQ(floating->get_offset(engine::SIDE_RIGHT), 245);
    EXPECT_EQ(floating->get_offset(engine::SIDE_BOTTOM), chat->get_offset(engine::SIDE_BOTTOM) - 6);
    EXPECT_EQ(bar->get_node_as<Control>("Slot2")->get_custom_minimum_size(), (engine::Vector2{34, 34}));
    EXPECT_EQ(bar->get_node_as<Control>("ProfessionSkill")->get_custom_minimum_size(), (engine::Vector2{48, 48}));
    auto* key = bar->get_node_as<Control>("ProfessionSkill/HotkeyLabel");
    // The label is moved up by 10 as a whole: top 1 - 10 = -9 and bottom 17 - 10 = 7, so it stays
    // 16 high.
    EXPECT_EQ(key->get_offset(engine::SIDE_TOP), 1 - 10);
    EXPECT_EQ(key->get_offset(engine::SIDE_BOTTOM), 17 - 10);

    // Kept from the compact look, before the view grows, to be compared with the wide look below.
    const float floating_height = floating->get_size().y;
    view_size({1101, 720});
    step();
    EXPECT_FALSE(hud->compact_layout);
    // One more pixel of width brings back the wide numbers, so the layout has to be applied on a
    // change of size in either direction and not just when the HUD starts.
    EXPECT_EQ(stats->get_offset(engine::SIDE_LEFT), -430);
    EXPECT_EQ(chat->get_offset(engine::SIDE_RIGHT), 270);
    EXPECT_EQ(floating->get_size().y, floating_height);  // the floating lines keep their height
    EXPECT_EQ(bar->get_node_as<Control>("Slot2")->get_custom_minimum_size(), (engine::Vector2{38, 38}));
    EXPECT_EQ(bar->get_node_as<Control>("Slot2/HotkeyLabel")->get_theme_font_size("font_size"), 10);
}

TEST_F(HudFixture, TheTreeHasThePathsOtherCodeFinds) {
    EXPECT_TRUE(hud->is_in_group(game::HudLinks::GROUP));
    // has_node only proves that something exists at the path, not its type. Renaming or moving one
    // of these nodes in the HUD has to go together with the code that looks it up.
    for (const char* path : {"Control/ChatPanel", "Control/FloatingChat", "Control/SkillBar", "Control/SkillBarBackdrop",
                             "Control/UtilityContainer", "Control/PlayerStatsContainer/HPContainer/HPBg/PlayerHP",
                             "Control/PlayerStatsContainer/ManaContainer/ManaBg/ManaLabel",
                             "Control/ExpBarsContainer/LevelBar/LevelBg/LevelProgress",
                             "Control/ExpBarsContainer/JobLevelBar/JobLevelBg/JobLevelProgress",
                             "Control/ExpBarsContainer/ExperienceReadouts/ClassReadout/Content/JobLevelLabel",
                             "Control/PlayerStatusPanel/Margin/Content/Row/Stats/StatusIndicators",
                             "Control/Minimap", "Control/LocationBanner", "Control/BaseLevelUpBtn",
                             "Control/JobLevelUpBtn", "SplitStackDialog", "DockingGridOverlay", "ActionPointTimer"})
        EXPECT_TRUE(hud->has_node(path)) << path;
    // Nothing of the HUD's own takes the pointer over the world.
    EXPECT_EQ(node("Control")->get_mouse_filter(), Control::MouseFilter::IGNORE);
}

TEST_F(HudFixture, OverlayWindowsJoinAboveTheInterfaceRootWithItsTheme) {
    // Called with the defaults, the overlay becomes a child of the HUD itself, a sibling of
    // Control, and is given Control's theme. The unique_ptr hands over ownership, so the returned
    // pointer is only for looking.
    engine::Control* dialog = hud->_add_overlay(std::make_unique<Control>("TradeWindow"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->get_parent(), hud);
    // Siblings are drawn in the order of their index, so the higher index is what puts the dialog
    // on top.
    EXPECT_GT(dialog->get_index(), node("Control")->get_index()) << "drawn above the interface root";
    EXPECT_EQ(dialog->get_theme(), node("Control")->get_theme());
    // With these two flags the overlay goes inside Control instead and has no theme set on itself.
    engine::Control* tracker = hud->_add_overlay(std::make_unique<Control>("DungeonTracker"), true, false);
    EXPECT_EQ(tracker->get_parent(), node("Control"));
    EXPECT_EQ(tracker->get_theme(), nullptr);
}

}  // namespace
