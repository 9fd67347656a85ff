// The death screen's countdown, its respawn request, waiting, and the countdown
// called off when the character lives again.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "src/core/log.h"
#include "src/ui/overlays/death_screen.h"

namespace {

// Runs the screen alone in a bare SceneTree, with no server. Both signals are recorded in vectors,
// and time passes only through tree.step(), so each countdown is exact and needs no real waiting.
class DeathScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        auto& texts = engine::TranslationServer::get();
        // The translation server is shared by the whole process, so texts left by another test are
        // dropped before the English ones are loaded. The tests compare literal English text such
        // as "Wait (60 s)".
        texts.clear();
        texts.load_folder(engine::Paths::data_root() / "translations");
        texts.set_locale("en");
        tree.add_autoload_new<game::Log>("Log");
        // The tree takes ownership of the screen; the plain pointer is for access and stays valid
        // as long as the tree member lives.
        screen = static_cast<game::DeathScreen*>(tree.get_root()->add_child(std::make_unique<game::DeathScreen>()));
        screen->respawn_requested.connect([this](const std::string& option) { asked.push_back(option); });
        screen->countdown_changed.connect([this](int seconds) { counts.push_back(seconds); });
        // A frame of zero length lets the tree process the new node without using up countdown
        // time.
        tree.step(0.0);
    }
    // Undoes the process-wide settings so that later tests start without this data root and these
    // texts.
    void TearDown() override {
        engine::TranslationServer::get().clear();
        engine::Paths::set_data_root({});
    }
    // Steps n frames of the given length each, so frames(0.5, 119) passes 59.5 seconds in all.
    void frames(double seconds, int n = 1) {
        for (int i = 0; i < n; ++i) tree.step(seconds);
    }

    engine::SceneTree tree;
    game::DeathScreen* screen = nullptr;
    std::vector<std::string> asked;
    std::vector<int> counts;
};

TEST_F(DeathScreenTest, CountsDownTheServersTimeAndAsksForTownAtZero) {
    EXPECT_FALSE(screen->is_death_shown());
    // A negative time means the server gave none; zero is a real value and is tested separately
    // below.
    screen->show_death(-1);
    EXPECT_TRUE(screen->is_death_shown());
    EXPECT_EQ(screen->respawn_timer, 60.0) << "no time from the server: the full default wait";
    EXPECT_EQ(screen->wait_button()->get_text(), "Wait (60 s)");

    screen->show_death(10);
    EXPECT_EQ(screen->respawn_timer, 60.0) << "a second show while shown is ignored";

    frames(0.5);
    EXPECT_EQ(screen->wait_button()->get_text(), "Wait (59 s)") << "59.5 s left show 59";
    EXPECT_EQ(counts.back(), 59);
    // With the half second above this makes exactly 60 s. 0.5 has an exact binary form, so the sum
    // reaches zero without a rounding error.
    frames(0.5, 119);
    EXPECT_EQ(asked, (std::vector<std::string>{"town"}));
    EXPECT_EQ(counts.back(), 0);
    EXPECT_FALSE(screen->is_death_shown());
    EXPECT_FALSE(screen->is_animating);
}

TEST_F(DeathScreenTest, ZeroSecondsAsksOnTheNextFrameAndTheTownButtonAsksAtOnce) {
    screen->show_death(0);
    // Showing with no time left must not ask from inside show_death(); the request waits for the
    // next step.
    EXPECT_TRUE(asked.empty());
    frames(0.016);
    EXPECT_EQ(asked, (std::vector<std::string>{"town"}));

    screen->show_death(30);
    screen->town_button()->pressed.emit();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(counts.back(), 0);
    // 40 seconds run past the 30 of this countdown, so a timer left running by the button would
    // show up as a third request.
    frames(1.0, 40);
    EXPECT_EQ(asked.size(), 2u) << "an answered countdown never asks again";
}

TEST_F(DeathScreenTest, WaitingHidesTheScreenWhileTheCountGoesOn) {
    screen->show_death(3);
    screen->wait_button()->pressed.emit();
    EXPECT_FALSE(screen->is_death_shown());
    frames(1.0);
    EXPECT_EQ(counts.back(), 2) << "the name line keeps counting";
    // One second went by above, so these two bring the total to the 3 given, and the hidden screen
    // still asks for town.
    frames(1.0, 2);
    EXPECT_EQ(asked, (std::vector<std::string>{"town"}));
}

TEST_F(DeathScreenTest, ALivingCharacterCallsTheCountdownOff) {
    // Both rounds use the same screen, so the second also checks that a cancelled countdown leaves
    // nothing behind.
    for (bool waiting : {false, true}) {
        SCOPED_TRACE(waiting ? "waiting" : "shown");
        asked.clear();
        counts.clear();
        screen->show_death(5);
        if (waiting) screen->wait_button()->pressed.emit();
        frames(1.0);
        screen->cancel_death();
        // 5 less one second gives 4, and the cancel adds the 0. Showing the screen reports no
        // count by itself, or a 5 would come first.
        EXPECT_EQ(counts, (std::vector<int>{4, 0})) << "one 0 clears the name line";
        EXPECT_FALSE(screen->is_death_shown());
        EXPECT_FALSE(screen->is_animating);
        // Cancelling again with nothing running must not send a second 0, which the size of counts
        // checks below.
        screen->cancel_death();
        frames(1.0, 10);
        EXPECT_TRUE(asked.empty()) << "a raised character is never sent to town";
        EXPECT_EQ(counts.size(), 2u);
    }
    screen->show_death(5);
    EXPECT_TRUE(screen->is_death_shown()) << "a later death shows the screen again";
}

}  // namespace
