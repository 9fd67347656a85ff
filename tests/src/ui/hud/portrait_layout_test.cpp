// The phone layout: its rectangles for a screen, the placements it takes and gives back, the
// resource rows and the docked tabs, over a real HUD on a touch device.

#include <array>

#include "engine/io/ProjectSettings.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/Label.h"
#include "src/services/game_session_service_new.h"
#include "src/ui/hud/hud_window.h"
#include "src/ui/hud/portrait_layout.h"
#include "src/ui/hud/touch_action_button.h"
#include "src/ui/hud/touch_controls.h"
#include "tests/src/ui/hud/hud_test_kit.h"

namespace {

using engine::Rect2;
using engine::Vector2;
using game::PortraitLayout;

// The tests check the upright layout at two levels. The frame arithmetic is tested alone, from a
// screen size and a header height, with no scene at all. The rest resize a real HUD between
// upright and wide screens and compare where its panels land, which of them are visible and which
// tab is selected. Touch is forced on through a project setting, which is switched off again after
// each test. Session and global signals stand in for the game, so no server takes part.
void expect_rect(const Rect2& got, const Rect2& want) {
    EXPECT_FLOAT_EQ(got.position.x, want.position.x);
    EXPECT_FLOAT_EQ(got.position.y, want.position.y);
    EXPECT_FLOAT_EQ(got.size.x, want.size.x);
    EXPECT_FLOAT_EQ(got.size.y, want.size.y);
}

// The parts stack downwards with 6 px gaps. The view ends at 78 + 648 = 726, the tab bar fills 732
// to 796, the content 802 to 1224, the row 1230 to 1318 and the deck 1318 to 1538. The sheet
// starts where the content does but runs to 802 + 736 = 1538, so it covers the row and the deck
// too.
TEST(PortraitLayout, TheFrameOfAPhoneScreen) {
    const PortraitLayout::Frame f = PortraitLayout::frame({720, 1560}, 60);
    expect_rect(f.view, {6, 78, 708, 648});
    expect_rect(f.tab_bar, {0, 732, 720, 64});
    expect_rect(f.deck, {0, 1318, 720, 220});
    expect_rect(f.row, {0, 1230, 720, 88});
    expect_rect(f.content, {6, 802, 708, 422});
    expect_rect(f.sheet, {6, 802, 708, 736});
    expect_rect(f.resources, {514, 6, 200, 60});
    struct Row {
        float height, view, content;
    };
    // A screen 280 px shorter takes the loss from two places: the view gives up 648 - 496 = 152 px
    // and the content 422 - 294 = 128 px. At 700 px there is no room for the view at all, and its
    // height stops at 0.
    for (const Row& row : {Row{1280, 496, 294}, Row{700, 0, 0}}) {
        SCOPED_TRACE(row.height);
        const PortraitLayout::Frame g = PortraitLayout::frame({720, row.height}, 60);
        EXPECT_FLOAT_EQ(g.view.size.y, row.view);
        // Without a view the exact content height is left open; it only has to stay non-negative,
        // which the check after this block covers for both rows.
        if (row.view > 0) {
            EXPECT_FLOAT_EQ(g.content.size.y, row.content);
        }
        EXPECT_GE(g.content.size.y, 0);
    }
}

// The HUD fixture with touch forced on and a session service registered, so that a test can emit
// the stats signal itself.
class PortraitHud : public hud_test::HudFixture {
protected:
    void add_services() override {
        engine::ProjectSettings::get().set_setting(game::TouchControls::FORCE_TOUCH_SETTING, true);
        session = tree->add_autoload_new<game::GameSessionServiceNew>("GameSessionServiceNew");
    }
    void TearDown() override {
        // The project settings are one shared object, so a forced touch setting left on would
        // reach the tests that run afterwards.
        engine::ProjectSettings::get().set_setting(game::TouchControls::FORCE_TOUCH_SETTING, false);
        HudFixture::TearDown();
    }
    PortraitLayout* layout() const { return node<PortraitLayout>("Control/PortraitLayout"); }
    // Resizes the screen and gives the HUD two steps to settle before positions are read.
    void to(engine::Vector2i size) {
        view_size(size);
        step();
        step();
    }
    // Four anchors and four offsets describe a placement fully. Comparing them catches a panel
    // that lands on the right pixels at this size but would move wrongly at another.
    static std::array<float, 8> placement(engine::Control* c) {
        return {c->get_anchor(engine::SIDE_LEFT),  c->get_anchor(engine::SIDE_TOP),  c->get_anchor(engine::SIDE_RIGHT),
                c->get_anchor(engine::SIDE_BOTTOM), c->get_offset(engine::SIDE_LEFT), c->get_offset(engine::SIDE_TOP),
                c->get_offset(engine::SIDE_RIGHT), c->get_offset(engine::SIDE_BOTTOM)};
    }
    game::GameSessionServiceNew* session = nullptr;
};

// The second upright size is the point here. The landscape placement has to be remembered from
// before the first apply; if the second apply saved the current one, the release would restore
// phone positions on a wide screen.
TEST_F(PortraitHud, TwoAppliesThenAReleaseGiveTheLandscapePlacementBack) {
    ASSERT_NE(layout(), nullptr);
    EXPECT_FALSE(layout()->active());
    auto* status = node("Control/PlayerStatusPanel");
    auto* minimap = node("Control/Minimap");
    const auto status_before = placement(status);
    const auto minimap_before = placement(minimap);
    auto* bars = node("Control/PlayerStatsContainer");
    ASSERT_NE(bars, nullptr);
    ASSERT_TRUE(bars->is_visible());
    to({720, 1560});
    EXPECT_TRUE(layout()->active());
    EXPECT_EQ(status->get_global_rect().position, (Vector2{6, 6}));
    EXPECT_FALSE(bars->is_visible()) << "the header's status panel shows health and mana; the deck stays clear";
    to({720, 1280});
    // The expected height is worked out from the status panel's real size plus 12 px, so the test
    // holds if the card's height changes.
    EXPECT_FLOAT_EQ(layout()->current().view.size.y, PortraitLayout::view_height({720, 1280}, status->get_size().y + 12));
    to({1280, 720});
    EXPECT_FALSE(layout()->active());
    EXPECT_FALSE(layout()->is_visible());
    EXPECT_EQ(placement(status), status_before);
    EXPECT_EQ(placement(minimap), minimap_before);
    EXPECT_TRUE(bars->is_visible());
    // Touch is still forced on at this point, so the move buttons must be hidden because the
    // layout was released, not because the device changed.
    for (auto* button : hud->touch_controls()->move_buttons) EXPECT_FALSE(button->is_visible());
}

// The weight is rounded, not cut: 37.6 reads 38. The second update carries only hp, and a missing
// key must keep the last known text instead of showing zero.
TEST_F(PortraitHud, TheResourceRowsFollowTheStatsAndKeepARowWithoutItsKey) {
    to({720, 1560});
    session->player_stats_changed.emit(engine::Value{{"gold", 1234}, {"carry_capacity", 400.0}, {"current_weight", 37.6}});
    EXPECT_EQ(layout()->gold_label()->get_text(), "Gold: 1234");
    EXPECT_EQ(layout()->weight_label()->get_text(), "Carried: 38 / 400");
    session->player_stats_changed.emit(engine::Value{{"hp", 5}});
    EXPECT_EQ(layout()->gold_label()->get_text(), "Gold: 1234");
    EXPECT_EQ(layout()->weight_label()->get_text(), "Carried: 38 / 400");
}

// The character tab takes the space of the thumb controls, while the chat tab leaves them visible.
// The docked chat is placed by the layout, so its corner must match the content rectangle after a
// step.
TEST_F(PortraitHud, LargeTabsHideTheThumbControlsAndTheChatDocksIntoTheContent) {
    to({720, 1560});
    layout()->select("character");
    EXPECT_FALSE(hud->touch_controls()->is_visible());
    layout()->select("chat");
    EXPECT_TRUE(hud->touch_controls()->is_visible());
    EXPECT_TRUE(layout()->docks_chat());
    step();
    auto* chat = node("Control/ChatPanel");
    EXPECT_TRUE(chat->is_visible());
    EXPECT_EQ(chat->get_global_rect().position, layout()->current().content.position);
    // Switching chat visibility off leaves the docked chat shown.
    global->chat_settings_changed.emit("visible", engine::Value(false));
    step();
    EXPECT_TRUE(chat->is_visible());
    to({1280, 720});
    // Turning the screen undocks the chat but does not touch the tab choice, so docking and
    // selection are two separate states.
    EXPECT_FALSE(layout()->docks_chat());
    EXPECT_EQ(layout()->tab(), "chat");  // kept for the next upright screen
}

// Closing the window does not change the selected tab, so the tap lands on a tab that is already
// selected. It must still reopen and dock the window; a shortcut that ignores an unchanged tab
// would leave the player with an empty content area.
TEST_F(PortraitHud, ClosingTheDockedWindowKeepsItsTabAndTappingItDocksItAgain) {
    to({720, 1560});
    auto* equipment = node("Control/EquipmentPanel");
    auto* window = dynamic_cast<game::HudWindow*>(equipment);
    ASSERT_NE(window, nullptr);
    // The open state is optional, and an absent one counts as closed here, so both checks need a
    // definite yes.
    EXPECT_TRUE(window->is_open().value_or(false));
    window->_on_close_pressed();
    step();
    EXPECT_EQ(layout()->tab(), "equipment");
    node<engine::BaseButton>("Control/PortraitLayout/Tabs/Equipment")->pressed.emit();
    step();
    step();
    EXPECT_TRUE(window->is_open().value_or(false));
    EXPECT_EQ(equipment->get_global_rect().position, layout()->current().content.position);
}

}  // namespace

namespace {

// The locale is switched before the signal goes out, because the caption is translated again while
// the signal is handled. The comparison with the English text matters: without it the test would
// also pass if neither the caption nor the lookup had changed.
TEST_F(PortraitHud, TabCaptionsFollowALanguageChange) {
    to({720, 1560});
    auto* caption = node<engine::Label>("Control/PortraitLayout/Tabs/Equipment/Stack/Caption");
    ASSERT_NE(caption, nullptr);
    const std::string english = caption->get_text();
    engine::TranslationServer::get().set_locale("pl");
    global->language_changed.emit("pl");
    EXPECT_EQ(caption->get_text(), engine::tr("HUD_TOOLTIP_EQUIPMENT"));
    EXPECT_NE(caption->get_text(), english);
    // The translation server is shared, so English is put back for the tests that follow.
    engine::TranslationServer::get().set_locale("en");
}

}  // namespace
