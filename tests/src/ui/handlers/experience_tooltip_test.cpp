// The experience row's rich tooltip: its content from the record, the cap, the
// rebuild only on a new record or language, and the digit grouping.

#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "src/ui/handlers/experience_tooltip.h"
#include "tests/src/ui/hud/hud_test_kit.h"

namespace {

using engine::Value;
using game::ExperienceTooltip;
using hud_test::HudFixture;

TEST(ExperienceTooltipPoints, GroupsDigitsByThree) {
    // Groups are counted from the right, so 1234567 splits as 1, 234 and 567, and 999 needs no
    // gap. Negative points are shown as 0.
    const std::pair<std::int64_t, const char*> rows[] = {
        {0, "0"}, {999, "999"}, {1000, "1 000"}, {1234567, "1 234 567"}, {-5, "0"}};
    for (const auto& [value, text] : rows) EXPECT_EQ(ExperienceTooltip::format_points(value), text) << value;
}

class ExperienceTooltipTest : public HudFixture {
protected:
    // The row is looked up on each call, so the helpers keep no pointer of their own.
    ExperienceTooltip* row() const { return node<ExperienceTooltip>("Control/ExpBarsContainer/LevelBar"); }
    // The tooltip popup as the interface opens it, kept in the tree.
    void open() {
        if (auto panel = row()->_make_custom_tooltip(row()->get_tooltip_text())) hud->add_child(std::move(panel));
    }
    // open() has to come first, as the panel is used without a null check. A missing label gives
    // "<missing>", so a wrong path fails with a readable text.
    [[nodiscard]] std::string text(const std::string& path) const {
        auto* label = row()->tooltip_panel()->get_node_as<engine::Label>(path);
        return label ? label->get_text() : "<missing>";
    }
};

TEST_F(ExperienceTooltipTest, ShowsTheShareThePointsAndWhatIsMissing) {
    // 50 of 200 is 25.0%, with 200 - 50 = 150 left.
    hud->update_level(0, 50, 200);
    open();
    engine::Control* panel = row()->tooltip_panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->get_name(), "ExperienceTooltip");
    EXPECT_GE(panel->get_custom_minimum_size().x, 280);
    EXPECT_EQ(text("Content/Header/LevelBadge/Column/LevelValue"), "1") << "a level of 0 shows 1";
    EXPECT_EQ(text("Content/Header/Heading/Status"), "25.0%");
    EXPECT_EQ(text("Content/Current"), "50 / 200 points");
    EXPECT_EQ(text("Content/Remaining"), "150 to the next level");
    auto* bar = panel->get_node_as<engine::ProgressBar>("Content/Progress");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->get_max(), 200);
    EXPECT_EQ(bar->get_custom_minimum_size().y, 6);

    // The tooltip is not opened again: the new record reaches the open panel. The maximum becomes
    // 1, 900 is cut to 1, and 1 - 1 leaves 0.
    hud->update_level(3, 900, 0);
    EXPECT_EQ(text("Content/Current"), "1 / 1 points") << "a maximum of 0 counts as 1, the experience held to it";
    EXPECT_EQ(text("Content/Remaining"), "0 to the next level");
}

TEST_F(ExperienceTooltipTest, ACappedRecordShowsTheCapNote) {
    // The last argument marks the cap. The status then reads MAX instead of a percentage, and the
    // progress bar is left out altogether.
    hud->update_level(50, 10, 10, true);
    open();
    EXPECT_EQ(text("Content/Header/Heading/Status"), "MAX");
    EXPECT_EQ(text("Content/MaxState"), engine::tr("HUD_EXP_TOOLTIP_CAP_REACHED"));
    EXPECT_FALSE(row()->tooltip_panel()->has_node("Content/Progress"));
}

TEST_F(ExperienceTooltipTest, RebuiltForANewRecordOrLanguageOnly) {
    hud->update_level(4, 10, 100);
    open();
    // Opening builds the panel too, so the count is taken afterwards and only later rebuilds are
    // measured.
    const int first = row()->builds();
    hud->update_level(4, 10, 100);
    EXPECT_EQ(row()->builds(), first) << "the same record is not rebuilt";
    hud->update_level(4, 11, 100);
    EXPECT_EQ(row()->builds(), first + 1);
    EXPECT_EQ(text("Content/Current"), "11 / 100 points");
    // The locale is switched before the HUD is told, because the rebuild reads its texts in the
    // language set at that moment. The record is still 11 of 100, so only the language causes this
    // build.
    engine::TranslationServer::get().set_locale("pl");
    hud->_on_language_changed("pl");
    EXPECT_EQ(row()->builds(), first + 2);
    EXPECT_EQ(text("Content/Current"), "11 / 100 pkt");
}

TEST_F(ExperienceTooltipTest, ARowWithoutARecordShowsItsPlainText) {
    // The rich tooltip is made from the record kept in this meta entry. Without it null is
    // returned, even though a plain text was passed in.
    row()->remove_meta(ExperienceTooltip::META_KEY);
    EXPECT_EQ(row()->_make_custom_tooltip("plain"), nullptr);
    // The job row is blue in its rich tooltip.
    auto* job = node<ExperienceTooltip>("Control/ExpBarsContainer/JobLevelBar");
    // The update gives the job row its record; without one the call below would return null. The
    // panel stays with the test and is never added to the HUD.
    hud->update_job_level(2, 1, 10);
    auto panel = job->_make_custom_tooltip("");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->get_node_as<engine::Label>("Content/Header/Heading/Status")->get_theme_color("font_color"),
              ExperienceTooltip::CLASS_COLOR);
}

}  // namespace
