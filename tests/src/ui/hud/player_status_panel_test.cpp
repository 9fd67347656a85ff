// The own status card: the bars and their numbers, the profession line, the
// outfit picture kept or forgotten, a bar press that becomes a drag only after
// 5 px, and the HUD's identity retries until the own character exists.

#include "src/ui/hud/player_status_panel.h"

#include <limits>

#include "engine/io/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "src/entities/local_player.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/src/ui/hud/hud_test_kit.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Value;
using game::PlayerStatusPanel;

// These tests drive a real status panel through its setters and simulated mouse input, then read
// back its bars, labels, size and position. SetUp builds the panel only after the data root and
// the locale are in place, then flushes, steps and flushes so that rectangles are laid out before
// a test measures them. The pointer tests aim at the centre of the health bar, which lets them
// tell a plain press from a drag. The last test swaps in a whole HUD to show that the card is also
// filled without direct calls from the test.
class StatusPanel : public engine::testing::UiTest {
protected:
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        testfixture::load_packaged_translations().set_locale("en");
        engine::Viewport::of_tree(&tree)->set_size({1280, 720});
        panel = add<PlayerStatusPanel>();
        flush();
        step();
        flush();
    }
    // The data root is set through a static call and outlives the fixture, so it is put back to
    // empty for the tests that follow.
    void TearDown() override { engine::Paths::set_data_root({}); }
    [[nodiscard]] engine::Vector2 on_hp_bar() const { return panel->hp_track()->get_global_rect().center(); }
    PlayerStatusPanel* panel = nullptr;
};

TEST_F(StatusPanel, BarsClampToAMaximumOfAtLeastOneAndShowTheRawNumbers) {
    const struct {
        double current, maximum;
        double bar_max, bar_value;
        const char* text;
    } cases[] = {{62.9, 120, 120, 62.9, "62 / 120"},
                 {5, 0, 1, 1, "5 / 0"},
                 {-3, -8, 1, 0, "-3 / -8"},
                 {150, 100, 100, 100, "150 / 100"},
                 {std::numeric_limits<double>::quiet_NaN(), 50, 50, 0, "0 / 50"}};
    for (const auto& c : cases) {
        panel->set_hp(c.current, c.maximum);
        EXPECT_EQ(panel->hp_bar()->get_max(), c.bar_max) << c.text;
        EXPECT_EQ(panel->hp_bar()->get_value(), c.bar_value) << c.text;
        EXPECT_EQ(panel->hp_value()->get_text(), c.text);
    }
    panel->set_mana(20, 0);
    EXPECT_EQ(panel->mana_bar()->get_max(), 1);
}

// The name must pass through untouched: neither the markup tags nor the %d may be interpreted. An
// empty profession gives an empty label, not a translation key.
TEST_F(StatusPanel, TheProfessionIsTranslatedAndTheNameShownLiterally) {
    panel->set_identity("[b]Ann[/b] %d", "knight");
    EXPECT_EQ(panel->name_label()->get_text(), "[b]Ann[/b] %d");
    EXPECT_EQ(panel->profession_label()->get_text(), engine::tr("PROFESSION_KNIGHT"));
    panel->set_identity("Ann", "");
    EXPECT_EQ(panel->profession_label()->get_text(), "");
}

// An unknown outfit leaves an empty signature as well as a hidden picture. Colours alone do not
// bring the picture back while the outfit name is empty.
TEST_F(StatusPanel, AnUnknownOutfitHidesThePictureAndForgetsIt) {
    panel->set_outfit("no_such_outfit", Value::object());
    EXPECT_FALSE(panel->shows_avatar());
    EXPECT_EQ(panel->outfit_signature(), "");
    panel->set_outfit("", {{"body", "#ff0000"}});
    EXPECT_FALSE(panel->shows_avatar());
}

// The threshold is inclusive: 4 px of travel leaves the card where it was, while exactly 5 px
// starts the drag.
TEST_F(StatusPanel, ABarPressDragsOnlyAfterFivePixels) {
    const engine::Vector2 start = panel->get_global_position();
    const engine::Vector2 at = on_hp_bar();
    move(at);
    press(at);
    move(at + engine::Vector2{4, 0}, true);
    EXPECT_FALSE(panel->is_dragging());
    release(at + engine::Vector2{4, 0});
    EXPECT_EQ(panel->get_global_position(), start) << "4 px is a press, not a drag";

    move(at);
    press(at);
    move(at + engine::Vector2{5, 0}, true);
    EXPECT_TRUE(panel->is_dragging());
    move(at + engine::Vector2{200, 100}, true);  // far off the bar: the card still follows
    // The card moves by the whole pointer travel since the press, including the first 5 px, so it
    // does not lag behind by the threshold.
    EXPECT_EQ(panel->get_global_position(), (start + engine::Vector2{200, 100}));
    release(at + engine::Vector2{200, 100});
    EXPECT_FALSE(panel->is_dragging());
}

// No release is sent before set_open(false), so closing itself has to end the drag. Otherwise the
// reopened card would still be following the pointer.
TEST_F(StatusPanel, ClosingEndsADragAndTheAvatarAsksForTheEditor) {
    int asked = 0;
    panel->outfit_requested.connect([&asked] { ++asked; });
    panel->avatar_button()->pressed.emit();
    EXPECT_EQ(asked, 1);
    const engine::Vector2 at = on_hp_bar();
    move(at);
    press(at);
    move(at + engine::Vector2{10, 0}, true);
    ASSERT_TRUE(panel->is_dragging());
    panel->set_open(false);
    EXPECT_FALSE(panel->is_dragging());
    EXPECT_FALSE(panel->is_visible());
    panel->set_open(true);
    EXPECT_TRUE(panel->is_visible());
}

// Forty icons of 18 px need at least 720 px in one line, more than the row offers, so they wrap
// and the card grows past its picture's height.
TEST_F(StatusPanel, AnIndicatorRowThatWrapsMakesTheCardTaller) {
    EXPECT_EQ(panel->get_size().y, PlayerStatusPanel::ART_SIZE.y);
    for (int i = 0; i < 40; ++i) {
        auto* icon = panel->status_row()->add_new<engine::Control>();
        icon->set_custom_minimum_size({18, 18});
    }
    flush();
    step();
    flush();
    EXPECT_GT(panel->get_size().y, PlayerStatusPanel::ART_SIZE.y);
}

using hud_test::HudFixture;

// The first steps run with no local player in the tree and must leave the name empty without
// giving up. The next one finds the player through its group and fills both labels.
TEST_F(HudFixture, ACharacterThatAppearsOnTheThirdRetryIsShown) {
    auto* card = node<PlayerStatusPanel>("Control/PlayerStatusPanel");
    ASSERT_NE(card, nullptr);
    step(0.2, 2);
    EXPECT_EQ(card->name_label()->get_text(), "");
    auto local = std::make_unique<game::LocalPlayer>();
    local->player_data = {{"name", "Cid"}, {"profession", "archer"}};
    local->add_to_group("local_player");
    tree->get_root()->add_child(std::move(local));
    step(0.2, 1);
    EXPECT_EQ(card->name_label()->get_text(), "Cid");
    EXPECT_EQ(card->profession_label()->get_text(), engine::tr("PROFESSION_ARCHER"));
    // A maximum of 0 sent through the HUD meets the same floor of 1 as a direct set_hp call.
    hud->update_hp(40, 0);
    EXPECT_EQ(card->hp_bar()->get_max(), 1) << "the HUD feeds the card";
}

}  // namespace
