// The client update notice: its countdown to the server's disconnection, the
// background download's progress, updating at once, and where it sits.

#include "src/ui/overlays/client_update_notice.h"

#include <gtest/gtest.h>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/io/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/PanelContainer.h"
#include "src/core/log.h"
#include "src/services/client_update.h"
#include "src/ui/components/panel_title_bar.h"

namespace {

using game::ClientUpdateNotice;

// Puts the notice in a scene tree with English texts, a log and the update stage, then steps once
// with no time passing. Apart from the pure formatting check, the tests open the notice with a
// version and a number of seconds, move time on with tree.step or emit a signal by hand, and read
// back its texts, button and panel position. The stage and the notice are plain pointers to nodes
// the tree holds, so they are good only as long as the tree.
class ClientUpdateNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data root must be set before the texts are loaded, because the translations folder
        // is resolved from it.
        engine::Paths::set_data_root(SOURCE_ROOT);
        auto& texts = engine::TranslationServer::get();
        // The translation server is shared by the whole process, so texts left by an earlier test
        // are dropped before loading.
        texts.clear();
        texts.load_folder(engine::Paths::data_root() / "translations");
        texts.set_locale("en");
        tree.add_autoload_new<game::Log>("Log");
        stage = tree.add_autoload_new<game::ClientUpdate>(std::string(game::ClientUpdate::NODE_NAME));
        notice = static_cast<ClientUpdateNotice*>(tree.get_root()->add_child(std::make_unique<ClientUpdateNotice>()));
        tree.step(0.0);
    }
    // Both settings live outside the fixture and would otherwise carry over into the next test.
    void TearDown() override {
        engine::TranslationServer::get().clear();
        engine::Paths::set_data_root({});
    }
    static std::string countdown(const std::string& clock) { return "Disconnecting in " + clock; }

    engine::SceneTree tree;
    game::ClientUpdate* stage = nullptr;
    ClientUpdateNotice* notice = nullptr;
};

TEST_F(ClientUpdateNoticeTest, FormatsMinutesAndTwoDigitSeconds) {
    // 125 seconds are two minutes and a padded 5, "2:05". Minutes do not roll over into hours, so
    // 3600 reads "60:00", and a negative count reads as zero.
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {125, "2:05"}, {3600, "60:00"}, {90, "1:30"}, {59, "0:59"}, {0, "0:00"}, {-7, "0:00"}};
    for (const auto& [seconds, shown] : cases) EXPECT_EQ(ClientUpdateNotice::format_countdown(seconds), shown) << seconds;
}

TEST_F(ClientUpdateNoticeTest, CountsDownRoundedUpAndSaysDisconnectingAtZero) {
    EXPECT_FALSE(notice->is_visible());
    notice->open("v2.0.0", 90);
    EXPECT_TRUE(notice->is_visible());
    EXPECT_NE(notice->body_text().find("v2.0.0"), std::string::npos);
    EXPECT_EQ(notice->countdown_text(), countdown("1:30"));
    // 90 less 0.2 leaves 89.8, which still rounds up to 1:30; the next 0.8 brings it to 89.
    tree.step(0.2);
    EXPECT_EQ(notice->countdown_text(), countdown("1:30"));
    tree.step(0.8);
    EXPECT_EQ(notice->countdown_text(), countdown("1:29"));
    // These 89 whole seconds use up what is left, and at zero the line drops the clock.
    for (int i = 0; i < 89; ++i) tree.step(1.0);
    EXPECT_EQ(notice->countdown_text(), "Disconnecting…");
    // An announcement of no time, or less, disconnects at once.
    for (const std::int64_t seconds : {0, -3}) {
        notice->open("v2.0.1", seconds);
        EXPECT_EQ(notice->countdown_text(), "Disconnecting…") << seconds;
    }
}

TEST_F(ClientUpdateNoticeTest, ShowsTheBackgroundProgressOnlyOnceItHasATotal) {
    notice->open("v2.0.0", 120);
    // With a total of zero there is no percentage to show, so the line stays hidden.
    stage->progress_changed.emit(0, 0);
    EXPECT_FALSE(notice->progress_visible());
    // 333 of 1000 is 33.3 percent, shown without the fraction.
    stage->progress_changed.emit(333, 1000);
    EXPECT_TRUE(notice->progress_visible());
    EXPECT_EQ(notice->progress_text(), "Downloaded in the background: 33%");
    // A second announcement keeps the last progress.
    notice->open("v2.0.1", 60);
    EXPECT_EQ(notice->progress_text(), "Downloaded in the background: 33%");
}

TEST_F(ClientUpdateNoticeTest, UpdatingNowDisablesTheButtonAndSaysDisconnectingUntilTheNextAnnouncement) {
    notice->open("v2.0.0", 120);
    engine::Button* button = notice->update_button();
    EXPECT_EQ(button->get_text(), "Update now");
    button->pressed.emit();
    EXPECT_TRUE(button->is_disabled());
    EXPECT_EQ(notice->countdown_text(), "Disconnecting…");
    // About 119 announced seconds remain, yet the passing frame must not bring the clock back.
    tree.step(1.0);
    EXPECT_EQ(notice->countdown_text(), "Disconnecting…");
    notice->open("v2.0.1", 120);
    EXPECT_FALSE(button->is_disabled());
    EXPECT_EQ(notice->countdown_text(), countdown("2:00"));
}

TEST_F(ClientUpdateNoticeTest, SitsCentredAtTheTopOnEveryOpenAndADragKeepsItOnScreen) {
    notice->open("v2.0.0", 120);
    tree.step(0.016);
    tree.step(0.016);
    engine::PanelContainer* panel = notice->panel();
    const engine::Vector2 screen = notice->get_size();
    ASSERT_GT(screen.x, ClientUpdateNotice::MIN_WIDTH);
    EXPECT_GE(panel->get_size().x, ClientUpdateNotice::MIN_WIDTH);
    EXPECT_EQ(panel->get_position().y, ClientUpdateNotice::TOP_MARGIN);
    // The floor keeps the panel on a whole pixel: a 421 wide panel on a 1280 wide screen sits at
    // 429, not 429.5.
    EXPECT_EQ(panel->get_position().x, std::floor((screen.x - panel->get_size().x) / 2.0f));
    EXPECT_EQ(notice->get_modulate().a, 1.0f);

    // Dragged far past the corner, it stops at the screen's edge.
    auto* bar = dynamic_cast<game::PanelTitleBar*>(notice->find_child("TitleBar"));
    ASSERT_NE(bar, nullptr);
    engine::InputEventMouseButton press;
    press.button = engine::MouseButton::LEFT;
    press.pressed = true;
    // The press enters through the title bar's signal, while the motion and the release go to the
    // notice's own _input.
    bar->drag_input.emit(&press);
    engine::InputEventMouseMotion motion;
    motion.relative = {5000.0f, 5000.0f};
    notice->_input(motion);
    EXPECT_EQ(panel->get_position().x, screen.x - panel->get_size().x);
    EXPECT_EQ(panel->get_position().y, screen.y - panel->get_size().y);
    engine::InputEventMouseButton release;
    release.button = engine::MouseButton::LEFT;
    release.pressed = false;
    // The drag is ended before reopening, so that the position read next comes from the opening
    // alone.
    notice->_input(release);

    notice->open("v2.0.1", 120);
    tree.step(0.016);
    tree.step(0.016);
    EXPECT_EQ(panel->get_position().y, ClientUpdateNotice::TOP_MARGIN);
    EXPECT_EQ(panel->get_position().x, std::floor((screen.x - panel->get_size().x) / 2.0f));
}

}  // namespace
