// The footer of the screens before the game: what the panel and the bar show
// for each call, the sweep, the four states with their colours and sounds, and
// the fade-in, on a manual clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioServer.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/ui/Label.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ProgressBar.h"
#include "src/core/log.h"
#include "src/ui/ui_sound.h"
#include "src/ui/components/pregame_footer.h"

namespace {

using game::PregameFooter;
using game::StatusState;

// Fixture for the footer tests. The tree owns the footer and the services, so footer is a plain
// pointer that stays valid as long as the tree does. The sounds vector records the names of
// requested events, so a test checks what was asked for and needs no audible output.
class PregameFooterTest : public ::testing::Test {
protected:
    // The services are registered before the footer is added, so it finds them in place from its
    // first step. The closing step of zero seconds runs the tree once without moving time, which
    // leaves fades and sweeps at their start.
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        engine::Clock::set_manual(true);
        tree.add_autoload_new<game::Log>("Log");
        tree.add_autoload_new<engine::AudioServer>(engine::AudioServer::SERVICE_NAME,
                                                   engine::AudioServer::DeviceChoice::NULL_DEVICE);
        auto* sound = tree.add_autoload_new<game::UISound>(std::string(game::UISound::SERVICE_NAME));
        sound->requested.connect([this](const std::string& event) { sounds.push_back(event); });
        footer = tree.get_root()->add_new<PregameFooter>();
        tree.step(0.0);
    }
    // The data root and the manual clock are process-wide settings, so both go back or the next
    // test would inherit them.
    void TearDown() override {
        engine::Paths::set_data_root({});
        engine::Clock::set_manual(false);
    }
    // Moves the clock and the tree by the same amount, so code that reads the clock and code that
    // takes the step length agree on the time passed.
    void frame(double seconds) {
        engine::Clock::advance_seconds(seconds);
        tree.step(seconds);
    }
    [[nodiscard]] bool panel() const { return footer->status_panel()->is_visible(); }
    [[nodiscard]] bool bar() const { return footer->progress_bar()->is_visible(); }
    [[nodiscard]] double value() const { return footer->progress_bar()->get_value(); }

    engine::SceneTree tree;
    PregameFooter* footer = nullptr;
    std::vector<std::string> sounds;
};

TEST_F(PregameFooterTest, StartsWithTheTwoLanguagesAndNoPanel) {
    ASSERT_EQ(footer->language_option()->get_item_count(), 2);
    EXPECT_EQ(footer->language_option()->get_item_text(0), "PL");
    EXPECT_EQ(footer->language_option()->get_item_text(1), "EN");
    EXPECT_FALSE(panel());
    // Per-frame work is expected only while the bar sweeps, so an idle footer must not be
    // processing.
    EXPECT_FALSE(footer->is_processing());
    // The path other screens write through.
    EXPECT_EQ(footer->get_node("StatusCenter/StatusPanel/Content/StatusLabel"), footer->status_label());
}

TEST_F(PregameFooterTest, PanelAndBarFollowEachCall) {
    struct Case {
        const char* name;
        std::string message;
        bool busy;
        double progress;
        bool panel, bar, sweeping;
        double value;  // checked when the bar shows and does not sweep
    };
    // The panel follows the text and the bar follows busy, each on its own: an empty busy call
    // shows a bar without a panel. A progress of -1 means a sweep only when busy is set, as the
    // plain message shows. A value of 250 is held to 100.
    const Case cases[] = {
        {"plain message", "Hello", false, -1.0, true, false, false, 0.0},
        {"empty message", "", false, -1.0, false, false, false, 0.0},
        {"empty but busy", "", true, -1.0, false, true, true, 0.0},
        {"busy at 0", "Loading", true, 0.0, true, true, false, 0.0},
        {"busy at 250", "Loading", true, 250.0, true, true, false, 100.0},
        {"busy sweeping", "Loading", true, -1.0, true, true, true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a red, busy, sweeping footer, so anything the second call fails
        // to reset shows up as a wrong panel, bar or processing flag.
        footer->show_status("something before", {1, 0, 0, 1}, true, -1.0);
        footer->show_status(c.message, {1, 1, 1, 1}, c.busy, c.progress);
        EXPECT_EQ(footer->status_text(), c.message);
        EXPECT_EQ(panel(), c.panel);
        EXPECT_EQ(bar(), c.bar);
        EXPECT_EQ(footer->is_indeterminate(), c.sweeping);
        EXPECT_EQ(footer->is_processing(), c.sweeping);
        if (c.bar && !c.sweeping) {
            // Half a second would add 24 to a bar that was still sweeping, so an unchanged value
            // proves that it is fixed.
            frame(0.5);
            EXPECT_DOUBLE_EQ(value(), c.value);  // a fixed bar does not move
        }
    }
}

TEST_F(PregameFooterTest, TheSweepGrows48PerSecondAndWraps) {
    // Progress is left out here, and the growing value below shows that the default is the sweep.
    footer->show_status("Checking", {1, 1, 1, 1}, true);
    EXPECT_DOUBLE_EQ(value(), 0.0);
    frame(1.0);
    EXPECT_NEAR(value(), 48.0, 1e-9);
    frame(1.0);
    EXPECT_NEAR(value(), 96.0, 1e-9);
    // The step adds 12 to 96. The part above 100 is carried over, since a plain restart would read
    // 0 instead of 8.
    frame(0.25);  // 108 wraps to 8
    EXPECT_NEAR(value(), 8.0, 1e-9);
    footer->show_status("Done");
    EXPECT_FALSE(footer->is_processing());
}

TEST_F(PregameFooterTest, SetProgressClampsAndKeepsTextAndColour) {
    const engine::Color amber{0.8f, 0.6f, 0.2f, 1};
    footer->show_status("Stage one", amber, true);
    // Giving a number to a sweeping bar makes it a fixed one, and 150 is held to 100.
    footer->set_progress(150.0);
    EXPECT_DOUBLE_EQ(value(), 100.0);
    EXPECT_FALSE(footer->is_indeterminate());
    // An empty message means that the text stays, unlike in show_status, where it hides the panel.
    footer->set_progress(40.0, "");
    EXPECT_DOUBLE_EQ(value(), 40.0);
    EXPECT_EQ(footer->status_text(), "Stage one");
    // A new text replaces the old one but not its colour, which is why amber is still expected
    // below. The negative number is held to 0 and does not bring the sweep back.
    footer->set_progress(-5.0, "Stage two");
    EXPECT_DOUBLE_EQ(value(), 0.0);
    EXPECT_EQ(footer->status_text(), "Stage two");
    EXPECT_EQ(footer->status_label()->get_theme_color("font_color"), amber);
    EXPECT_TRUE(panel());
    EXPECT_TRUE(bar());
    footer->clear_status();
    EXPECT_FALSE(panel());
    EXPECT_FALSE(bar());
}

TEST_F(PregameFooterTest, StatesHaveTheirColourAndSoundAndEmptyIsSilent) {
    struct Case {
        StatusState state;
        const char* colour;
        const char* sound;  // empty: none
    };
    const Case cases[] = {{StatusState::INFO, "#A9A28F", ""},
                          {StatusState::SUCCESS, "#85AD7A", "success"},
                          {StatusState::WARNING, "#C5A15B", "warning"},
                          {StatusState::ERROR, "#C77870", "error"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        sounds.clear();
        footer->show_state("A message", c.state);
        EXPECT_EQ(footer->state(), c.state);
        EXPECT_EQ(footer->status_label()->get_theme_color("font_color"), *engine::Color::from_html(c.colour));
        // The whole list is compared, so a sound requested twice fails just like a missing one.
        // INFO expects an empty list.
        EXPECT_EQ(sounds, std::string(c.sound).empty() ? std::vector<std::string>{}
                                                       : std::vector<std::string>{c.sound});
        sounds.clear();
        // An empty message hides the panel and asks for no sound, even in the states that have
        // one.
        footer->show_state("", c.state);
        EXPECT_TRUE(sounds.empty());
        EXPECT_FALSE(panel());
    }
}

TEST_F(PregameFooterTest, TheTextFadesInOverASixthOfASecond) {
    footer->show_state("Ready", StatusState::SUCCESS);
    EXPECT_FLOAT_EQ(footer->status_label()->get_modulate().a, 0.0f);
    // 0.08 s is about 0.48 of a sixth of a second. A linear fade would therefore still be below
    // 0.5, and only an eased one passes the check that follows.
    frame(0.08);
    const float halfway = footer->status_label()->get_modulate().a;
    EXPECT_GT(halfway, 0.5f);  // eases out: more than half way at half the time
    EXPECT_LT(halfway, 1.0f);
    // A new message restarts the fade from nothing.
    footer->show_state("Again", StatusState::INFO);
    EXPECT_FLOAT_EQ(footer->status_label()->get_modulate().a, 0.0f);
    // The two steps add up to 0.2 s, which is past the end of the fade at about 0.167 s.
    frame(0.1);
    frame(0.1);
    EXPECT_FLOAT_EQ(footer->status_label()->get_modulate().a, 1.0f);
}

TEST_F(PregameFooterTest, TheFlatLookIsAnEmptyBoxWithItsMargins) {
    // The margins must survive the switch to an empty box, because they keep the space around the
    // text: 8 at the sides, 2 above and below.
    footer->use_flat_status_look();
    const engine::StyleBoxRef box = footer->status_panel()->get_theme_stylebox("panel");
    EXPECT_FLOAT_EQ(box->get_margin(engine::SIDE_LEFT), 8.0f);
    EXPECT_FLOAT_EQ(box->get_margin(engine::SIDE_TOP), 2.0f);
    EXPECT_FLOAT_EQ(box->get_margin(engine::SIDE_RIGHT), 8.0f);
    EXPECT_FLOAT_EQ(box->get_margin(engine::SIDE_BOTTOM), 2.0f);
}

}  // namespace
