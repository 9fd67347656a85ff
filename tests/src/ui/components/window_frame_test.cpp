// The desktop window frame through a fake window: restore over three frames
// into the usable area, maximize and its icon, the 8 px rule, full screen,
// the system leaving the maximized state, drag and double click, resize
// edges, minimize in two steps on macOS, close, and the game chrome that
// hides under a menu cover.

#include "src/ui/components/window_frame.h"

#include <memory>
#include <string>
#include <vector>

#include <cstdlib>
#include <filesystem>

#include "engine/io/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/platform/FakeWindowControl.h"
#include "src/ui/components/window_close_handler.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

using engine::Rect2i;
using engine::Vector2i;
using engine::WindowMode;
using game::WindowFrame;

// Runs a WindowFrame inside the test tree against a fake window that records the calls made to it.
// Tests change the window through the simulate functions, as the system would, or act on the
// frame, then step frames for work that is spread over time.
class WindowFrameTest : public engine::testing::UiTest {
protected:
    // The data root is shared by the whole process, so it is set before each test and cleared
    // after it.
    void SetUp() override { engine::Paths::set_data_root(SOURCE_ROOT); }
    void TearDown() override { engine::Paths::set_data_root({}); }
    // The window and the system name are set before the frame enters the tree, so it has both when
    // it starts up. The tree owns the frame; the returned pointer is only borrowed and goes stale
    // once the frame is removed. One frame is stepped so that startup work is done before the test
    // looks.
    WindowFrame* start(const std::string& system = "Linux") {
        auto made = std::make_unique<WindowFrame>();
        made->set_window_control(&window);
        made->system_name = system;
        frame = made.get();
        tree.get_root()->add_child(std::move(made));
        flush();
        frames(1);
        return frame;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) step(1.0 / 60.0);
    }
    [[nodiscard]] Rect2i rect() const { return {window.get_position(), window.get_size()}; }

    engine::FakeWindowControl window;
    WindowFrame* frame = nullptr;
};

TEST_F(WindowFrameTest, RestoreFitsTheRememberedOrDefaultRectangleIntoTheUsableArea) {
    // Geometry the window had before it was maximized, the area it must fit into afterwards, and
    // the rectangle the restore should give.
    struct Case {
        const char* what;
        Rect2i usable;
        bool remembered;
        Rect2i windowed;  // the rectangle before maximizing (when remembered)
        Rect2i expected;
        Rect2i later_usable{};  // the window moved to a smaller screen while maximized
    };
    // Size is settled first, then position. The default is centred: (1920 - 1280) / 2 = 320 and
    // (1040 - 720) / 2 = 160. With 880 px of height in 900, y can be at most 20, so 60 becomes 20
    // while x stays at 50. A 1000x600 window at (1500, 900) moves to 1920 - 1000 = 920 and 1040 -
    // 600 = 440. A remembered 400x300 is raised to 960x540 without moving.
    const std::vector<Case> cases = {
        {"nothing remembered: 1280x720 centred", {0, 0, 1920, 1040}, false, {}, {320, 160, 1280, 720}},
        {"small screen: the whole usable area", {10, 20, 800, 500}, false, {}, {10, 20, 800, 500}},
        {"no room below: moved up", {0, 0, 1600, 900}, true, {50, 60, 1500, 880}, {50, 20, 1500, 880}},
        {"too large: shrunk to the usable area", {0, 0, 1920, 1040}, true, {10, 10, 1800, 1000}, {0, 0, 1600, 900},
         {0, 0, 1600, 900}},
        {"partly off: moved inside", {0, 0, 1920, 1040}, true, {1500, 900, 1000, 600}, {920, 440, 1000, 600}},
        {"below the smallest restore: raised", {0, 0, 1920, 1040}, true, {100, 100, 400, 300}, {100, 100, 960, 540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.set_screen(c.usable, c.usable);
        if (c.remembered) {
            window.simulate_geometry(c.windowed);
        } else {
            // The window is already maximized when the frame starts, so the frame never sees a
            // windowed rectangle and must use the default.
            window.set_mode(WindowMode::MAXIMIZED);
        }
        start();
        if (c.remembered) {
            frame->_toggle_maximize();
            frames(3);
            ASSERT_TRUE(frame->shows_restore_icon());
        }
        // A zero width means the screen stays as it was. Otherwise the area shrinks between
        // maximizing and restoring, so the remembered rectangle has to be fitted to the new area,
        // not the old one.
        if (c.later_usable.size.x > 0) window.set_screen(c.later_usable, c.later_usable);
        // Calls from startup and maximizing are dropped, so the sequence below holds the restore
        // alone.
        window.clear_calls();
        frame->_toggle_maximize();
        EXPECT_TRUE(frame->restore_in_progress());
        EXPECT_FALSE(frame->resize_edges_visible());
        frame->_toggle_maximize();  // ignored while restoring
        frames(4);
        EXPECT_FALSE(frame->restore_in_progress());
        EXPECT_EQ(window.get_mode(), WindowMode::WINDOWED);
        EXPECT_EQ(rect(), c.expected);
        EXPECT_TRUE(window.is_borderless());
        // A restore that fills the usable area still looks maximized.
        const bool fills = c.expected == (c.later_usable.size.x > 0 ? c.later_usable : c.usable);
        EXPECT_EQ(frame->shows_restore_icon(), fills);
        EXPECT_EQ(frame->resize_edges_visible(), !fills);
        const std::string size = std::to_string(c.expected.size.x) + "x" + std::to_string(c.expected.size.y);
        const std::string position = std::to_string(c.expected.position.x) + "," + std::to_string(c.expected.position.y);
        // Mode, size and position are sent three times. The first pass runs with the border on,
        // the second takes the border off again, and the third repeats the geometry without
        // touching the border. The second toggle must add nothing to this list.
        const std::vector<std::string> sequence = {
            "set_borderless false", "set_mode windowed", "set_size " + size,  "set_position " + position,
            "set_borderless true",  "set_mode windowed", "set_size " + size,  "set_position " + position,
            "set_mode windowed",    "set_size " + size,  "set_position " + position};
        EXPECT_EQ(window.calls(), sequence);
        // The fake window is shared by all cases, so the old frame is taken out and the mode reset
        // before the next one starts; otherwise two frames would act on the same window.
        tree.get_root()->remove_child(frame);
        frame = nullptr;
        window.set_mode(WindowMode::WINDOWED);
    }
}

TEST_F(WindowFrameTest, AWindowWithinEightPixelsOfTheUsableAreaLooksMaximized) {
    // The usable area is 40 px shorter than the screen, so the rule is measured against the usable
    // area and not the full screen.
    window.set_screen({0, 0, 1920, 1080}, {0, 0, 1920, 1040});
    window.simulate_geometry({200, 100, 1200, 700});
    start();
    EXPECT_FALSE(frame->shows_restore_icon());
    // Position and size each differ from the usable area by 8 px, which still counts: 1920 - 1912
    // and 1040 - 1032. One more pixel in x and width ends it.
    window.simulate_geometry({8, 8, 1912, 1032});  // 8 px off on every side
    EXPECT_TRUE(frame->shows_restore_icon());
    EXPECT_FALSE(frame->resize_edges_visible());
    window.simulate_geometry({9, 0, 1911, 1040});  // 9 px off: windowed again
    EXPECT_FALSE(frame->shows_restore_icon());
    window.simulate_geometry({4, 4, 1914, 1036});
    // The next toggle restores the last remembered rectangle instead of maximizing.
    frame->_toggle_maximize();
    frames(4);
    // The result is the rectangle from before startup, not the 9 px one the window passed through
    // in between.
    EXPECT_EQ(rect(), (Rect2i{200, 100, 1200, 700}));
}

TEST_F(WindowFrameTest, FullScreenHidesTheEdgesAndIgnoresThem) {
    bool fullscreen = false;
    start();
    // The setting is a callback, so changing the local flag changes what the frame reads without
    // another call to it.
    frame->fullscreen_setting = [&] { return fullscreen; };
    fullscreen = true;
    window.set_mode(WindowMode::FULLSCREEN);
    EXPECT_TRUE(frame->shows_restore_icon());
    EXPECT_FALSE(frame->resize_edges_visible());
    // x = 2 is inside the left resize edge. The same press is repeated in windowed mode below,
    // where it must start a resize, which shows that only the state blocks it here.
    press({2, 300});
    EXPECT_TRUE(window.resize_requests().empty());
    window.set_mode(WindowMode::WINDOWED);  // the setting alone still counts
    EXPECT_TRUE(frame->_window_looks_maximized());
    fullscreen = false;
    window.simulate_geometry({100, 100, 1000, 600});
    EXPECT_TRUE(frame->resize_edges_visible());
    press({2, 300});
    ASSERT_EQ(window.resize_requests().size(), 1u);
    EXPECT_EQ(window.resize_requests()[0], engine::WindowEdge::LEFT);
}

TEST_F(WindowFrameTest, TheSystemLeavingTheMaximizedStateIsRemembered) {
    window.simulate_geometry({100, 100, 1000, 600});
    start();
    frame->_toggle_maximize();
    // The flag is set by the toggle itself, before any frame has run.
    EXPECT_TRUE(frame->maximized_by_chrome());
    frames(3);
    // A new geometry that does not come from the frame ends the maximized state. It also replaces
    // the remembered 1000x600 at (100, 100), so a later restore would not bring back the old
    // place.
    window.simulate_geometry({300, 200, 900, 500});
    EXPECT_FALSE(frame->maximized_by_chrome());
    EXPECT_EQ(frame->windowed_size(), (Vector2i{900, 500}));
    EXPECT_EQ(frame->windowed_position(), (Vector2i{300, 200}));
    EXPECT_FALSE(frame->shows_restore_icon());
}

TEST_F(WindowFrameTest, DragMovesAndADoubleClickMaximizesWithoutAMove) {
    window.simulate_geometry({100, 100, 1000, 600});
    start();
    // This point is on the bar at the top, where a single press hands the move over to the window
    // at once.
    press({100, 15});
    EXPECT_EQ(window.move_requests(), 1);
    // The second press carries the double-click mark itself, as the event is pushed directly. It
    // must maximize and leave the move count at 1.
    engine::InputEventMouseButton twice(engine::MouseButton::LEFT, true, {100, 15});
    twice.double_click = true;
    push(twice);
    EXPECT_EQ(window.move_requests(), 1);
    EXPECT_EQ(window.get_mode(), WindowMode::MAXIMIZED);
    frames(1);
    EXPECT_TRUE(frame->shows_restore_icon());
}

TEST_F(WindowFrameTest, MinimizeOnMacOsDropsTheBorderForAFrameAndTakesItBackOnFocus) {
    start("macOS");
    window.set_borderless(true);
    // Only the border changes at once; the minimize call comes in a later frame, hence the check
    // that the mode is not yet MINIMIZED.
    frame->_on_minimize_pressed();
    EXPECT_FALSE(window.is_borderless());
    EXPECT_NE(window.get_mode(), WindowMode::MINIMIZED);
    frames(2);
    EXPECT_EQ(window.get_mode(), WindowMode::MINIMIZED);
    // Focus is lost before the window comes back, the order in which a minimized window goes
    // through it. The border returns on the next frame and the pending flag is cleared, so later
    // focus changes do not repeat it.
    window.simulate_focus(false);
    window.simulate_restore();
    frames(1);
    EXPECT_TRUE(window.is_borderless());
    EXPECT_FALSE(frame->_restore_borderless_on_focus);

    // A second frame joins the first in the tree, and `frame` now points to the new one. Calls are
    // cleared after its startup, so the single minimize call is all that the press made.
    start("Linux");
    window.clear_calls();
    frame->_on_minimize_pressed();
    EXPECT_EQ(window.calls(), std::vector<std::string>{"set_mode minimized"});
}

// Being both a node and a handler lets the close request find it in the tree through the
// interface. The counter belongs to the test and is shared by all closers.
struct Closer : engine::Node, game::WindowCloseHandler {
    explicit Closer(int* told) : engine::Node("Closer"), told(told) {}
    void _on_window_close_request() override { ++*told; }
    int* told;
};

TEST_F(WindowFrameTest, CloseReachesEveryNodeThenQuits) {
    int told = 0;
    auto* holder = add<engine::Node>("Holder");
    // One closer sits below another node and one directly below the root, so a count of 2 needs a
    // walk through all levels.
    holder->add_child(std::make_unique<Closer>(&told));
    tree.get_root()->add_child(std::make_unique<Closer>(&told));
    start();
    frame->_on_close_pressed();
    EXPECT_EQ(told, 2);
    EXPECT_TRUE(tree.is_quitting());
}

TEST_F(WindowFrameTest, GameChromeOnlyOnTheGameSceneWithoutACover) {
    start();
    const int base = frame->get_layer();
    EXPECT_FALSE(frame->game_chrome_visible());
    // A plain node named "Game" is enough to count as the game scene.
    auto* game = add<engine::Node>("Game");
    tree.set_current_scene(game);
    frames(1);
    EXPECT_TRUE(frame->game_chrome_visible());
    frame->set_menu_cover(1100);
    EXPECT_FALSE(frame->game_chrome_visible());
    // The frame goes one layer above the cover, 1100 + 1, so its remaining controls stay on top. A
    // cover of 0 means none and brings the first layer back.
    EXPECT_EQ(frame->get_layer(), 1101);
    frame->set_menu_cover(0);
    EXPECT_TRUE(frame->game_chrome_visible());
    EXPECT_EQ(frame->get_layer(), base);
}

TEST_F(WindowFrameTest, WithoutAWindowNothingShows) {
    // start() is not used here because it would attach the fake window.
    auto made = std::make_unique<WindowFrame>();
    WindowFrame* bare = made.get();
    tree.get_root()->add_child(std::move(made));
    flush();
    frames(1);
    EXPECT_FALSE(bare->is_visible());
    bare->set_menu_cover(1100);  // the layer still changes
    EXPECT_EQ(bare->get_layer(), 1101);
    EXPECT_FALSE(bare->game_chrome_visible());
}

// Pictures for review (PREGAME_CAPTURE_DIR, else the test temp folder): the
// chrome over the game scene, and the same under a menu cover (no top bar).
TEST_F(WindowFrameTest, ChromeCaptures) {
    auto gl = engine::testkit::make_headless_gl();
    // Without a graphics context there is nothing to draw with, so the test is skipped instead of
    // failing.
    if (!gl.ok()) GTEST_SKIP() << gl.error;
    start();
    tree.set_current_scene(add<engine::Node>("Game"));
    frames(2);
    const char* dir = std::getenv("PREGAME_CAPTURE_DIR");
    const std::filesystem::path out = dir ? std::filesystem::path(dir) : std::filesystem::path(::testing::TempDir());
    const auto draw = [&](const char* name) {
        gl.renderer->draw_frame(tree);
        const engine::Image frame_picture = gl.renderer->capture_frame();
        EXPECT_TRUE(frame_picture.save_png((out / name).string()));
        return frame_picture;
    };
    const engine::Image in_game = draw("window_chrome_game.png");
    frame->set_menu_cover(1100);
    frames(1);
    const engine::Image covered = draw("window_chrome_covered.png");
    // The top bar's ground is drawn only without the cover.
    EXPECT_NE(in_game.get_pixel(300, 12), covered.get_pixel(300, 12));
    // The renderer goes first, since its GL objects can only be released while their context still
    // exists.
    gl.renderer.reset();
    gl.context.reset();
}

}  // namespace
