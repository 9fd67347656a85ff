// The window frame check against the fake window: the placed rectangle on large and small
// screens, a full pass, and the restore tolerance of 16 pixels per coordinate.

#include "src/dev/review/window_chrome_check.h"

#include <memory>

#include "engine/io/Paths.h"
#include "engine/platform/FakeWindowControl.h"
#include "src/ui/components/window_frame.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Rect2i;
using engine::Vector2i;
using engine::WindowMode;
using game::WindowChromeCheck;

// A window manager that puts the window back a little off where it was asked, once the window
// has been maximised.
class DriftingWindow : public engine::FakeWindowControl {
public:
    // Added to each position set once the window has been maximised; zero, the default, makes the
    // window land exactly where it was asked.
    Vector2i position_drift{0, 0};
    Vector2i size_drift{0, 0};
    void set_mode(WindowMode mode) override {
        // The flag goes up before the mode is passed on and stays up through later mode changes.
        // The first placement is therefore exact, and what drifts is the rectangle put back
        // afterwards.
        if (mode == WindowMode::MAXIMIZED) _maximized_once = true;
        FakeWindowControl::set_mode(mode);
    }
    void set_position(Vector2i position) override {
        FakeWindowControl::set_position(_maximized_once ? position + position_drift : position);
    }
    void set_size(Vector2i size) override { FakeWindowControl::set_size(_maximized_once ? size + size_drift : size); }

private:
    // Nothing sets this back to false, so a window serves one run: in a second check on it even
    // the first placement would drift.
    bool _maximized_once = false;
};

class WindowChromeCheckTest : public engine::testing::UiTest {
protected:
    // The data root is static and outlives the fixture, so TearDown has to clear it for the tests
    // that follow.
    void SetUp() override { engine::Paths::set_data_root(SOURCE_ROOT); }
    void TearDown() override { engine::Paths::set_data_root({}); }

    // One run of the check on a frame of its own, freed before the window goes.
    WindowChromeCheck::Results check(DriftingWindow& window) {
        auto made = std::make_unique<game::WindowFrame>();
        made->set_window_control(&window);
        // Taken before the move, because add_child gets the unique_ptr and made is empty
        // afterwards.
        game::WindowFrame* frame = made.get();
        tree.get_root()->add_child(std::move(made));
        flush();
        step(1.0 / 60.0);
        WindowChromeCheck checking(*frame, window);
        // At most 600 frames of 1/60 s, 10 s in all, so a check that never finishes fails below
        // instead of hanging the test. The tree steps first in each pass, so the check looks at a
        // frame that is up to date.
        for (int i = 0; i < 600 && !checking.done(); ++i) {
            step(1.0 / 60.0);
            checking.advance(1.0 / 60.0);
        }
        // ASSERT cannot stand in a function that returns a value, so a timeout is recorded and the
        // cleanup below still runs.
        EXPECT_TRUE(checking.done());
        // The frame was given a pointer to the caller's window, which dies with the test body,
        // while the tree lives on in the fixture.
        frame->free();
        step(1.0 / 60.0);
        return checking.results();
    }
};

TEST(WindowChromePlacementTest, TheWindowIsPlacedInsideTheUsableAreaAndTakesItWholeOnASmallScreen) {
    struct Case {
        const char* what;
        Rect2i usable;
        Rect2i placed;
    };
    // The size is 1100 x 620 cut to the usable area, and each axis is inset by 48 or by what is
    // left over if that is less. On 1120 x 640 the rest is 20 both ways, hence {20, 20}; on 1000 x
    // 900 the width is cut and gets no inset, while the height still gets its 48.
    for (const Case& c : {Case{"a large screen", {0, 0, 1920, 1040}, {48, 48, 1100, 620}},
                          Case{"a panel on the left", {64, 30, 1856, 1050}, {112, 78, 1100, 620}},
                          Case{"just too small for the inset", {0, 0, 1120, 640}, {20, 20, 1100, 620}},
                          Case{"smaller than the smallest window", {0, 0, 800, 500}, {0, 0, 800, 500}},
                          Case{"narrower than the wanted width", {10, 0, 1000, 900}, {10, 48, 1000, 620}}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowChromeCheck::placed_rect(c.usable), c.placed);
    }
}

TEST_F(WindowChromeCheckTest, EveryStepPassesOnAWellBehavedWindow) {
    DriftingWindow window;
    const auto results = check(window);
    EXPECT_TRUE(results.minimized);
    EXPECT_TRUE(results.maximized);
    EXPECT_TRUE(results.restored);
    EXPECT_TRUE(results.borderless);
    EXPECT_EQ(WindowChromeCheck::result_line(results),
              "window_chrome_test minimized=true maximized=true restored=true borderless=true");
    EXPECT_EQ(window.get_mode(), WindowMode::WINDOWED);
}

TEST_F(WindowChromeCheckTest, ARestoredWindowSixteenPixelsOffPassesAndSeventeenFails) {
    struct Case {
        Vector2i position_drift;
        Vector2i size_drift;
        bool restored;
    };
    // One coordinate at 17 is enough to fail although the others match, and both signs occur
    // because the distance counts, not the direction.
    const Case cases[] = {{{16, 0}, {0, 0}, true},  {{0, -16}, {0, 0}, true}, {{0, 0}, {16, -16}, true},
                          {{17, 0}, {0, 0}, false}, {{0, 17}, {0, 0}, false}, {{0, 0}, {0, -17}, false},
                          {{0, 0}, {17, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position_drift.x) + "," + std::to_string(c.position_drift.y) + " " +
                     std::to_string(c.size_drift.x) + "x" + std::to_string(c.size_drift.y));
        DriftingWindow window;
        window.position_drift = c.position_drift;
        window.size_drift = c.size_drift;
        const auto results = check(window);
        EXPECT_EQ(results.restored, c.restored);
        // The drift may cost only the restore step; the other three have to pass in every case.
        EXPECT_TRUE(results.maximized && results.minimized && results.borderless);
        EXPECT_EQ(WindowChromeCheck::result_line(results).ends_with(c.restored ? "restored=true borderless=true"
                                                                               : "restored=false borderless=true"),
                  true);
    }
}

}  // namespace
