// The battle list: who is listed (range, floor, death), the six orders as one
// strict total order, and the window's frames: health written in place, a new
// order moving the built rows, a target change rebuilding them, a row press
// clicking the monster, the follow switch and the texts without translations.

#include "src/ui/hud/battle_list_panel.h"

#include <algorithm>
#include <map>

#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/PopupMenu.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/src/ui/hud/combat_view_kit.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using game::BattleListPanel;
using hud_test::FakeCombatRoot;
using Mode = BattleListPanel::SortMode;

// Gives every test a UI tree with a fake combat root in it. The panel stays null until open_panel
// is called, so tests of the list logic alone run without a window.
class BattleList : public engine::testing::UiTest {
protected:
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        testfixture::load_packaged_translations().set_locale("en");
        game = add<FakeCombatRoot>();
    }
    // The data root is shared by the whole process, so it is emptied again and does not reach
    // tests of other fixtures.
    void TearDown() override { engine::Paths::set_data_root({}); }

    // Runs the filter and the sort directly, without a window, and reduces the result to ids so
    // that an expected order can be written as a plain list.
    [[nodiscard]] std::vector<std::int64_t> listed(Mode mode) const {
        std::vector<BattleListPanel::BattleMonsterInfo> list;
        BattleListPanel::collect(game->local, game->monsters, list);
        BattleListPanel::sort_list(list, mode);
        std::vector<std::int64_t> ids;
        for (const auto& info : list) ids.push_back(info.id);
        return ids;
    }
    // The panel joins the tree and gets one step before the open handler is called. The closing
    // frame lets it fill its rows, so callers can read them at once.
    BattleListPanel* open_panel() {
        panel = add<BattleListPanel>();
        flush();
        step();
        panel->_on_open_pressed();
        frame();
        return panel;
    }
    // One tick of a sixtieth of a second followed by a flush. Tests call it after changing a
    // monster or the mode, because the panel takes up such changes on its next frame.
    void frame() {
        step(1.0 / 60.0);
        flush();
    }
    // Reads the monster id stored on each row button, in row order, so the test sees which monster
    // a row stands for and not just its text.
    [[nodiscard]] std::vector<std::int64_t> row_ids() const {
        std::vector<std::int64_t> ids;
        for (engine::Button* row : panel->rows()) ids.push_back(row->get_meta(BattleListPanel::ID_META).get<std::int64_t>());
        return ids;
    }
    // Uses at(), so an index past the last row throws instead of reading outside the list.
    [[nodiscard]] std::string row_value(std::size_t index) const {
        return panel->rows().at(index)->get_node_as<engine::Label>("Margin/Row/Info/HealthTrack/HealthValue")->get_text();
    }

    FakeCombatRoot* game = nullptr;
    BattleListPanel* panel = nullptr;
};

TEST_F(BattleList, EachModeIsAStrictTotalOrderWithTheLowerIdBreakingTies) {
    // Equal distances (1, 2, 5 at 3 tiles), equal names up to case and number form, health NaN and equal ratios.
    game->monster(1, "wolf 10", 3, 0, 60, 200);
    // Health that is not a number is the hard case for sorting: NaN compares false with
    // everything, so used raw it would look equal to every other ratio and break the order.
    game->monster(2, "Wolf 2", 0, 3, hud_test::NaN, 100);
    game->monster(3, "Slime", 2, 0, 50, 100);
    game->monster(4, "Wolf 02", 5, 0, 100, 100);
    game->monster(5, "slime", -3, 0, 30, 100);
    // Ties fall to the lower id in the descending modes too. Monsters 1 and 5 both stand at a
    // ratio of 0.3 (60 of 200, 30 of 100), so 1 precedes 5 in HP_LOW and in HP_HIGH. That is why a
    // descending list is not simply the ascending one reversed.
    const std::pair<Mode, std::vector<std::int64_t>> cases[] = {
        {Mode::DISTANCE_NEAR, {3, 1, 2, 5, 4}}, {Mode::DISTANCE_FAR, {4, 1, 2, 5, 3}},
        {Mode::NAME_ASC, {3, 5, 2, 4, 1}},      {Mode::NAME_DESC, {1, 2, 4, 3, 5}},
        {Mode::HP_LOW, {2, 1, 5, 3, 4}},        {Mode::HP_HIGH, {4, 3, 1, 5, 2}},
    };
    std::vector<BattleListPanel::BattleMonsterInfo> list;
    BattleListPanel::collect(game->local, game->monsters, list);
    // All five stand within range, so a shorter list would mean the filter dropped one and the
    // pair checks below would cover less than they seem to.
    ASSERT_EQ(list.size(), 5u);
    for (const auto& [mode, expected] : cases) {
        EXPECT_EQ(listed(mode), expected) << static_cast<int>(mode);
        // Exactly one of a < b and b < a for distinct records, never a < a: a total order std::sort may rely on.
        for (const auto& a : list) {
            // A record must not come before itself; std::sort has undefined behaviour with a
            // comparison that says otherwise.
            EXPECT_FALSE(BattleListPanel::_monster_info_less(a, a, mode));
            for (const auto& b : list) {
                if (a.id != b.id) {
                    EXPECT_NE(BattleListPanel::_monster_info_less(a, b, mode), BattleListPanel::_monster_info_less(b, a, mode))
                        << static_cast<int>(mode) << " " << a.id << " " << b.id;
                }
            }
        }
    }
    const auto nan_row = std::find_if(list.begin(), list.end(), [](const auto& info) { return info.id == 2; });
    // The value is cleaned while collecting, so the comparison works with 0 of 100 and puts this
    // monster first in HP_LOW.
    EXPECT_EQ(nan_row->current_hp, 0.0) << "non-finite health counts as 0";
}

// Runs of digits compare as numbers: 2 comes before 10, although the character '1' sorts before
// '2'. A leading zero or a different case makes no difference, and names that compare equal are
// left for the id to separate.
TEST_F(BattleList, NamesCompareNaturallyWithoutCase) {
    const struct {
        const char* a;
        const char* b;
        // The sign expected for a against b. In "Orc 100" against "Orc 99x" the numbers decide
        // first, 100 over 99, so the trailing x is never weighed.
        int order;
    } cases[] = {{"Wolf 2", "Wolf 10", -1}, {"wolf 10", "Wolf 9", 1}, {"Wolf 2", "wolf 02", 0}, {"Slime", "slime", 0},
                 {"Bat", "Bats", -1},      {"", "A", -1},             {"Orc 100", "Orc 99x", 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(BattleListPanel::natural_compare(c.a, c.b), c.order) << c.a << " / " << c.b;
        // The swapped call must give the exact opposite, otherwise the name modes could claim both
        // a < b and b < a.
        EXPECT_EQ(BattleListPanel::natural_compare(c.b, c.a), -c.order) << c.b << " / " << c.a;
    }
}

// The range is a straight-line distance with the edge included: 7 tiles is listed and 7.01 is not.
// Five tiles along both axes is the square root of 50, already too far, although neither axis
// alone exceeds seven.
TEST_F(BattleList, OnlyLivingMonstersOnTheFloorWithinSevenTilesAreListed) {
    game->monster(1, "at seven", 7, 0);
    game->monster(2, "just past", 7.01, 0);
    game->monster(3, "five and five", 5, 5);  // 7.07 tiles
    // The last argument puts this monster on floor 1. It is only one tile away, so the floor alone
    // keeps it out.
    game->monster(4, "upstairs", 1, 0, 50, 100, 0, "normal", 1);
    game->monster(5, "dead", 1, 1)->set_dead(true);
    game->monster(6, "near", -2, 0);
    EXPECT_EQ(listed(Mode::DISTANCE_NEAR), (std::vector<std::int64_t>{6, 1}));
}

TEST_F(BattleList, HealthIsWrittenInPlaceAndANewOrderMovesTheBuiltRows) {
    // 37.6 is drawn as 38: the row shows rounded health while the monster keeps the fraction.
    game->monster(1, "Wolf", 1, 0, 37.6, 120);
    game->monster(2, "Slime", 2, 0, 10, 30);
    game->monster(3, "Bat", 3, 0, 5, 5);
    open_panel();
    ASSERT_EQ(row_ids(), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(panel->rows_built(), 3);
    EXPECT_EQ(row_value(0), "38 / 120");
    EXPECT_FALSE(panel->empty_label()->is_visible());

    // The field is set directly, with no call into the panel, so the row can only change because
    // the panel compares health again on its next frame.
    game->monsters[1]->current_hp = 12.0;
    frame();
    EXPECT_EQ(row_value(0), "12 / 120");
    EXPECT_EQ(panel->rows_built(), 3) << "a health change builds nothing";

    // Keeps the button pointers from before the sort, so that moved rows can be told from rows
    // built anew with the same content.
    const std::vector<engine::Button*> before = panel->rows();
    panel->_on_sort_selected(static_cast<int>(Mode::NAME_ASC));
    frame();
    EXPECT_EQ(row_ids(), (std::vector<std::int64_t>{3, 2, 1}));
    EXPECT_EQ(panel->rows_built(), 3) << "a new order only moves rows";
    EXPECT_EQ(panel->reorders(), 1);
    std::vector<engine::Button*> after = panel->rows();
    // Distance order 1, 2, 3 becomes name order 3, 2, 1, an exact reversal. Turning the new list
    // around must therefore give the old pointers one by one.
    std::reverse(after.begin(), after.end());
    EXPECT_EQ(after, before) << "the same row objects";

    // A number outside the modes is ignored: the mode and the tooltip both stay at the last valid
    // choice.
    panel->_on_sort_selected(99);  // no such mode
    EXPECT_EQ(panel->sort_mode(), Mode::NAME_ASC);
    EXPECT_EQ(panel->sort_button()->get_tooltip_text(), "Sort battle list: Name A-Z");
}

TEST_F(BattleList, ATargetChangeOrANewMonsterRebuildsAndARowPressClicksTheMonster) {
    game->monster(1, "Wolf", 1, 0);
    game->monster(2, "Slime", 2, 0);
    open_panel();
    // Taken after opening, so the check below counts only what the target change builds.
    const int built = panel->rows_built();
    // Focus sits on the row of monster 2 before the rebuild replaces the buttons. Without being
    // restored it would be lost with the old button.
    panel->rows().at(1)->grab_focus();
    game->target = game->monsters[2].get();
    frame();
    // rows_built counts single rows, so rebuilding a list of two adds 2, even though only one of
    // the monsters became the target.
    EXPECT_EQ(panel->rows_built(), built + 2) << "the target is part of a row's identity";
    EXPECT_TRUE(panel->rows().at(1)->has_focus()) << "the focused row comes back after the rebuild";

    // Emitting the signal stands in for a mouse press. The fake root records the click as monster
    // id and button name, and exactly one entry may appear.
    panel->rows().at(1)->pressed.emit();
    EXPECT_EQ(game->clicks, (std::vector<std::pair<std::int64_t, std::string>>{{2, "left"}}));

    game->monster(3, "Bat", 3, 0);
    frame();
    EXPECT_EQ(row_ids(), (std::vector<std::int64_t>{1, 2, 3}));
    // queue_free only marks the monster; the step carries out the removal, and the frame after it
    // lets the panel collect the list again. The test does not erase the map entry itself.
    game->monsters[3]->queue_free();
    step();
    frame();
    EXPECT_EQ(row_ids(), (std::vector<std::int64_t>{1, 2}));
}

TEST_F(BattleList, ItOpensTopRightFirstThenWhereItWasClosed) {
    open_panel();
    // With a width of 200 the left edge lies at 592, which leaves 8 px between the right edge and
    // 800.
    EXPECT_EQ(panel->get_position(), (engine::Vector2{800.0f - 200.0f - 8.0f, 50.0f}));
    EXPECT_EQ(panel->get_size(), (engine::Vector2{200.0f, 194.0f}));
    // Moves the window away from its first place, so reopening in the corner and reopening where
    // it was closed give different results.
    panel->set_position({300.0f, 200.0f});
    panel->get_node_as<engine::Button>("Main/TitleBar/Bar/Row/CloseButton")->pressed.emit();
    // Thirty frames are half a second, enough for a close that is spread over several frames to
    // finish before visibility is read.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_FALSE(panel->body()->is_visible_in_tree());
    panel->_on_open_pressed();
    frame();
    EXPECT_EQ(panel->get_position(), (engine::Vector2{300.0f, 200.0f}));
}

TEST_F(BattleList, NoMonstersShowTheEmptyText) {
    open_panel();
    EXPECT_TRUE(panel->empty_label()->is_visible());
    EXPECT_EQ(panel->empty_label()->get_text(), engine::tr("BATTLE_LIST_EMPTY"));
    EXPECT_TRUE(panel->rows().empty());
}

TEST_F(BattleList, TheFollowSwitchAsksTheSceneMirrorsItAndRevertsWithoutOne) {
    open_panel();
    engine::Button* follow = panel->follow_button();
    ASSERT_NE(follow, nullptr);
    EXPECT_FALSE(follow->is_pressed());
    // Setting the button's state has to reach the scene at once; no frame runs before the check.
    follow->set_pressed(true);
    EXPECT_TRUE(game->follow);
    EXPECT_EQ(follow->get_tooltip_text(), "Follow target: on");
    // The change now comes from the scene, and the button has to follow it without sending a new
    // request that would switch following on again.
    game->set_follow_target_enabled(false);  // the player walked somewhere by hand
    EXPECT_FALSE(follow->is_pressed());

    (void)tree.get_root()->remove_child(game);
    // The root has left the tree, so the fixture's pointer is cleared and nothing below can use
    // it.
    game = nullptr;
    frame();
    follow->set_pressed(true);
    EXPECT_FALSE(follow->is_pressed()) << "no scene to follow with: the switch goes back";
}

TEST_F(BattleList, WithoutTranslationsAPolishLocaleShowsThePolishTexts) {
    open_panel();
    auto& texts = engine::TranslationServer::get();
    // With the tables emptied, the texts can only come from the fallbacks built into the panel,
    // chosen by the locale.
    texts.clear();
    for (const char* locale : {"pl", "en"}) {
        texts.set_locale(locale);
        // On the second pass the mode is already HP_LOW, yet the texts must still change from
        // Polish to English.
        panel->set_sort_mode(Mode::HP_LOW);
        const bool polish = std::string(locale) == "pl";
        // Item 4 is the menu entry for HP_LOW. The checks below want the tick on it and none on
        // item 0.
        EXPECT_EQ(panel->sort_menu()->get_item_text(4), polish ? "Najmniej zdrowia najpierw" : "Lowest health first");
        EXPECT_EQ(panel->sort_button()->get_tooltip_text(),
                  polish ? "Sortuj listę przeciwników: Najmniej zdrowia najpierw" : "Sort battle list: Lowest health first");
        EXPECT_TRUE(panel->sort_menu()->is_item_checked(4));
        EXPECT_FALSE(panel->sort_menu()->is_item_checked(0));
    }
}

// Each number is rounded and held within the 32-bit integer range. Converting a double such as
// 1e300 straight to int is undefined in C++, so it has to be limited first; NaN becomes 0.
TEST_F(BattleList, HealthNumbersRoundAndSaturate) {
    const struct {
        double current, maximum;
        const char* text;
    } cases[] = {{37.6, 120, "38 / 120"}, {hud_test::NaN, 50, "0 / 50"}, {1e300, -1e300, "2147483647 / -2147483648"}};
    for (const auto& c : cases) EXPECT_EQ(BattleListPanel::health_text(c.current, c.maximum), c.text);
}

}  // namespace
