// The staff window's performance tab: who may start, the buttons after start and stop,
// the recording bar's width and live line, and the copy's answer when the clipboard
// takes the report or refuses it.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/platform/FakeClipboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Label.h"
#include "src/core/global.h"
#include "src/systems/perf_recorder.h"
#include "src/ui/hud/gm_perf_tab.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using game::GmPerfTab;

// A clipboard that takes nothing (no display, a refused request).
class RefusingClipboard : public engine::Clipboard {
public:
    // set_text() returns nothing, so the only sign of a refusal is that reading back does not give
    // the report.
    [[nodiscard]] std::string get_text() const override { return {}; }
    void set_text(std::string_view) override {}
};

// Joins a real recorder and the tab without the rest of the staff window. The layer is both the
// tab's parent and the place the tab is told to put its recording bar, so a test can count the bar
// among the layer's children.
class GmPerfTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        testfixture::load_packaged_translations().set_locale("en");
        global = tree.add_autoload_new<game::Global>("Global");
        global->is_gm = true;
        layer = tree.get_root()->add_new<engine::Control>("Layer");
        // The width matters to the bar test, which expects a bar fitted into these 480 units.
        layer->set_size({480.0f, 300.0f});
        recorder = tree.get_root()->add_new<game::PerfRecorder>();
        tab = layer->add_new<GmPerfTab>(recorder, [this] { return layer; });
        engine::Gui::of_tree(&tree)->set_clipboard(&clipboard);
        tree.step(0.0);
    }
    // The translation server is shared by the whole process, so texts loaded here would otherwise
    // reach the tests that run next.
    void TearDown() override { engine::TranslationServer::get().clear(); }

    engine::SceneTree tree;
    engine::FakeClipboard clipboard;
    game::Global* global = nullptr;
    engine::Control* layer = nullptr;
    game::PerfRecorder* recorder = nullptr;
    GmPerfTab* tab = nullptr;
};

TEST(GmPerfTabElapsed, MinutesAndTwoDigitSeconds) {
    // 125 seconds are 2 * 60 + 5, shown as "2:05": the seconds are padded to two digits and the
    // minutes are not.
    for (const auto& [seconds, text] : {std::pair{125, "2:05"}, std::pair{59, "0:59"}, std::pair{0, "0:00"}, std::pair{600, "10:00"}})
        EXPECT_EQ(GmPerfTab::elapsed_text(seconds), text) << seconds;
}

TEST_F(GmPerfTabTest, StartRecordsOnceForAGameMasterAndAnEmptyStopLeavesCopyOff) {
    global->is_gm = false;
    // The signal reaches the handler whatever the button looks like, so the handler has to check
    // the right itself.
    tab->start_button()->pressed.emit();
    EXPECT_FALSE(recorder->recording());
    EXPECT_EQ(tab->bar(), nullptr);

    global->is_gm = true;
    tab->start_button()->pressed.emit();
    tab->start();  // a second start while recording changes nothing
    EXPECT_TRUE(recorder->recording());
    ASSERT_NE(tab->bar(), nullptr);
    // The tab and one bar make two children; a second bar from the repeated start would make
    // three.
    EXPECT_EQ(layer->get_child_count(), 2) << "one bar beside the tab";
    EXPECT_TRUE(tab->start_button()->is_disabled());
    EXPECT_FALSE(tab->stop_button()->is_disabled());
    EXPECT_EQ(tab->summary_label()->get_text(), engine::tr("GM_PERF_RECORDING"));
    EXPECT_NE(tab->bar()->live_label()->get_text().find("0:00"), std::string::npos);

    // The bar's own stop button must end the recording just as the tab's does, and take the bar
    // away.
    tab->bar()->stop_button()->pressed.emit();  // nothing stepped: no frame recorded
    EXPECT_FALSE(recorder->recording());
    EXPECT_EQ(tab->bar(), nullptr);
    EXPECT_TRUE(tab->copy_button()->is_disabled());
    EXPECT_FALSE(tab->start_button()->is_disabled());
    EXPECT_EQ(tab->summary_label()->get_text(), engine::tr("GM_PERF_EMPTY"));
}

TEST_F(GmPerfTabTest, TheBarIsNarrowerThanANarrowParentAndTheSummaryHasFourLines) {
    tab->start();
    ASSERT_NE(tab->bar(), nullptr);
    // The parent is 480 wide and the bar takes 32 less, which gives 448.
    EXPECT_FLOAT_EQ(tab->bar()->get_size().x, 448.0f);
    tab->stop();
    game::PerfFrameSample frame;
    // A sample put directly into the recorder gives the summary a known frame time without running
    // real frames.
    frame.series[game::PerfFrameSample::MS] = 50.0;
    recorder->add_frame(frame);
    // The sample went past the tab, so the texts are rebuilt by hand before they are read.
    tab->apply_texts();
    const std::string summary = tab->summary_label()->get_text();
    // Three line breaks separate four lines.
    EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 3) << summary;
    EXPECT_NE(summary.find("50.0"), std::string::npos) << summary;
}

TEST_F(GmPerfTabTest, CopySaysWhetherTheClipboardTookTheReport) {
    game::PerfFrameSample frame;
    frame.series[game::PerfFrameSample::MS] = 16.0;
    recorder->add_frame(frame);
    tab->copy();
    EXPECT_EQ(tab->result_label()->get_text(), engine::tr("GM_PERF_COPIED"));
    // Searching backwards from position 0 can only match at the very start, so this tests how the
    // report begins, not merely that it contains the text.
    EXPECT_EQ(clipboard.get_text().rfind("=== Quelmark performance report ===\nclient: ", 0), 0u);

    RefusingClipboard refusing;
    engine::Gui::of_tree(&tree)->set_clipboard(&refusing);
    tab->copy();
    EXPECT_EQ(tab->result_label()->get_text(), engine::tr("GM_PERF_COPY_FAILED"));
    // The refusing clipboard is local and ends with this test body, while the tree lives on until
    // the fixture is destroyed, so the pointer has to be put back.
    engine::Gui::of_tree(&tree)->set_clipboard(&clipboard);
}

}  // namespace
