/*
 * Checks the platform layer at two levels: window hit testing, frame pacing and the text cap as
 * plain calculations, and window, clipboard and browser access through fakes and real
 * implementations. The fakes record calls and emit signals, so the tests compare whole event
 * sequences and not just final values. The SDL classes run on the dummy video driver, and window
 * events are built by hand and passed straight to handle_event(), which fixes their order. Where
 * SDL video or the window cannot be created, those tests are skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL2/SDL.h>  // the module keeps SDL private; the test reaches it directly

#include "engine/platform/BrowserBridge.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/FakeBrowserBridge.h"
#include "engine/platform/FakeClipboard.h"
#include "engine/platform/FakeWindowControl.h"
#include "engine/platform/FrameRateLimiter.h"
#include "engine/platform/NativeBrowserBridge.h"
#include "engine/platform/SdlQuitAtExit.h"
#include "engine/platform/SdlClipboard.h"
#include "engine/platform/SdlWindowControl.h"
#include "engine/platform/WindowHitTest.h"

using namespace engine;

TEST(WindowHitTest, EdgesCornersDragAreasAndContent) {
    WindowHitTest test;
    test.edge_size = 6;
    test.drag_areas = {Rect2i(0, 0, 800, 30)};
    const Vector2i size{800, 600};
    // With an edge of 6 on a width of 800, x from 0 to 5 and from 794 to 799 is border, so 6 and
    // 793 are already content. The drag area covers y from 0 to 29, which makes 30 normal. The
    // border wins where both overlap, as at (400, 2), and points outside the window are normal.
    const std::vector<std::pair<Vector2i, WindowHit>> cases = {
        {{0, 0}, WindowHit::RESIZE_TOP_LEFT},       {{799, 0}, WindowHit::RESIZE_TOP_RIGHT},
        {{0, 599}, WindowHit::RESIZE_BOTTOM_LEFT},  {{799, 599}, WindowHit::RESIZE_BOTTOM_RIGHT},
        {{400, 2}, WindowHit::RESIZE_TOP},          {{400, 595}, WindowHit::RESIZE_BOTTOM},
        {{3, 300}, WindowHit::RESIZE_LEFT},         {{794, 300}, WindowHit::RESIZE_RIGHT},
        {{400, 10}, WindowHit::DRAG},               {{400, 30}, WindowHit::NORMAL},
        {{6, 300}, WindowHit::NORMAL},              {{793, 300}, WindowHit::NORMAL},
        {{-1, 10}, WindowHit::NORMAL},              {{800, 10}, WindowHit::NORMAL},
    };
    for (const auto& [point, want] : cases)
        EXPECT_EQ(test.hit(point, size), want) << point.x << "," << point.y;
    test.resizable = false;  // maximised: the border belongs to the content (or the drag area)
    EXPECT_EQ(test.hit({400, 2}, size), WindowHit::DRAG);
    EXPECT_EQ(test.hit({0, 300}, size), WindowHit::NORMAL);
    // Every edge must survive the way to a hit and back. The loop relies on the eight edges having
    // the values 0 to 7.
    for (int e = 0; e < 8; ++e) {
        const auto edge = static_cast<WindowEdge>(e);
        EXPECT_EQ(WindowHitTest::edge_of(WindowHitTest::hit_of(edge)), edge);
    }
    // Hits that are not on the border have no edge to resize.
    EXPECT_EQ(WindowHitTest::edge_of(WindowHit::DRAG), std::nullopt);
}

TEST(WindowHitTest, ResizingKeepsTheOppositeEdgesAndTheMinimumSize) {
    const Rect2i start(100, 100, 400, 300);
    const Vector2i min{200, 150};
    struct Case {
        WindowEdge edge;
        Vector2i delta;
        Rect2i want;
    };
    // An edge follows the pointer on its own axis only, so RIGHT ignores the 99. When the minimum
    // stops a left or top edge, the position has to stop too: LEFT by 500 would leave a width of
    // -100, so the width becomes 200 and x becomes 500 - 200 = 300, with the right side still at
    // 500.
    const std::vector<Case> cases = {
        {WindowEdge::RIGHT, {50, 99}, {100, 100, 450, 300}},
        {WindowEdge::LEFT, {-50, 0}, {50, 100, 450, 300}},
        {WindowEdge::TOP, {0, 20}, {100, 120, 400, 280}},
        {WindowEdge::BOTTOM_RIGHT, {10, 10}, {100, 100, 410, 310}},
        {WindowEdge::TOP_LEFT, {-10, -10}, {90, 90, 410, 310}},
        {WindowEdge::LEFT, {500, 0}, {300, 100, 200, 300}},    // stops at the minimum width
        {WindowEdge::BOTTOM, {0, -500}, {100, 100, 400, 150}},  // and the minimum height
    };
    for (const Case& c : cases) EXPECT_EQ(WindowHitTest::resized(start, c.edge, c.delta, min), c.want);
}

TEST(FakeWindowControl, ModesGeometryAndSignals) {
    FakeWindowControl window;
    // The first rectangle is the whole screen, used for fullscreen; the second is the usable part,
    // 40 pixels shorter, used for maximising.
    window.set_screen({0, 0, 1920, 1080}, {0, 0, 1920, 1040});
    window.set_position({50, 60});
    window.set_size({1000, 700});
    // The handlers are connected after the initial geometry is set, so the list starts with the
    // first mode change.
    std::vector<std::string> events;
    window.focus_entered.connect([&] { events.push_back("focus"); });
    window.focus_exited.connect([&] { events.push_back("blur"); });
    window.minimized_changed.connect([&](bool m) { events.push_back(m ? "minimized" : "unminimized"); });
    window.size_changed.connect([&](Vector2i s) { events.push_back("size " + std::to_string(s.x)); });

    window.set_mode(WindowMode::MAXIMIZED);
    EXPECT_EQ(window.get_position(), Vector2i(0, 0));
    EXPECT_EQ(window.get_size(), Vector2i(1920, 1040));
    window.set_mode(WindowMode::WINDOWED);  // the earlier rectangle comes back
    EXPECT_EQ(window.get_position(), Vector2i(50, 60));
    EXPECT_EQ(window.get_size(), Vector2i(1000, 700));
    window.set_mode(WindowMode::FULLSCREEN);
    EXPECT_EQ(window.get_size(), Vector2i(1920, 1080));
    window.set_mode(WindowMode::WINDOWED);

    // Minimising also takes the focus away, and restoring gives it back, each with a signal of its
    // own after the minimised one. Neither reports a size change.
    window.set_mode(WindowMode::MINIMIZED);
    EXPECT_TRUE(window.is_minimized());
    EXPECT_FALSE(window.has_focus());
    window.simulate_restore();
    EXPECT_EQ(window.get_mode(), WindowMode::WINDOWED);
    EXPECT_EQ(events, (std::vector<std::string>{"size 1920", "size 1000", "size 1920", "size 1000", "minimized",
                                                "blur", "unminimized", "focus"}));

    window.set_min_size({960, 540});
    // The minimum applies to sizes set by code as well: 100 by 100 becomes 960 by 540.
    window.set_size({100, 100});
    EXPECT_EQ(window.get_size(), Vector2i(960, 540));
    window.begin_move();
    window.begin_resize(WindowEdge::TOP);
    EXPECT_EQ(window.move_requests(), 1);
    EXPECT_EQ(window.resize_requests(), std::vector<WindowEdge>{WindowEdge::TOP});
    window.set_borderless(true);
    EXPECT_TRUE(window.is_borderless());
    EXPECT_EQ(window.calls().back(), "set_borderless true");

    window.set_max_fps(144);
    EXPECT_EQ(window.get_max_fps(), 144);
    // A negative cap is stored as 0.
    window.set_max_fps(-5);
    EXPECT_EQ(window.get_max_fps(), 0);
    double scale = 0.0;
    window.content_scale_changed.connect([&](double s) { scale = s; });
    window.set_content_scale(1.5);
    EXPECT_EQ(window.get_content_scale(), 1.5);
    EXPECT_EQ(scale, 1.5);
}

TEST(FrameRateLimiter, HoldsTheCapWithoutDriftAndRestartsAfterAStall) {
    FrameRateLimiter limiter;
    EXPECT_EQ(limiter.frame_done(123), 0u);  // no cap
    limiter.set_max_fps(100);                // 10 ms frames
    // Times and waits are in microseconds. The first frame at 1000 is asked to wait 10000, which
    // puts the next due time at 11000 and the grid at 21000, 31000, 41000.
    EXPECT_EQ(limiter.frame_done(1000), 10000u);
    EXPECT_EQ(limiter.frame_done(11000 + 3000), 7000u);   // a 3 ms frame waits out its period
    // Due at 31000 but done at 33000: no wait. The next due time stays at 41000, so the frame done
    // at 34000 waits 7000 and the delay is made up instead of shifting every later frame.
    EXPECT_EQ(limiter.frame_done(21000 + 12000), 0u);     // a long frame does not wait
    EXPECT_EQ(limiter.frame_done(33000 + 1000), 7000u);   // and the schedule stays on its grid
    // Far more than one period late. Keeping the old grid would let a long run of frames through
    // without a wait, so 500000 becomes the new start: the next frame is due at 510000, and at
    // 502000 it waits 8000.
    EXPECT_EQ(limiter.frame_done(500000), 0u);            // a stall
    EXPECT_EQ(limiter.frame_done(502000), 8000u);         // the schedule restarts from it
}

TEST(Clipboard, FakeAndCapAtACharacterBoundary) {
    FakeClipboard clipboard;
    EXPECT_FALSE(clipboard.has_text());
    clipboard.set_text("[Sword]");
    EXPECT_EQ(clipboard.get_text(), "[Sword]");
    EXPECT_TRUE(clipboard.has_text());
    // The last character takes two bytes, at positions 4 and 5. A cap of 4 would cut between them,
    // so the result falls back to 3 bytes; a cap of 5 keeps it whole.
    EXPECT_EQ(Clipboard::capped("abc\xC5\x82", 4), "abc");  // never half of "ł"
    EXPECT_EQ(Clipboard::capped("abc\xC5\x82", 5), "abc\xC5\x82");
    // set_text() applies the cap itself, so callers need not shorten the text first.
    clipboard.set_text(std::string(Clipboard::MAX_TEXT_BYTES + 10, 'x'));
    EXPECT_EQ(clipboard.get_text().size(), Clipboard::MAX_TEXT_BYTES);
}

TEST(BrowserBridge, NativeReportsNotWebAndTheFakePageReloads) {
    NativeBrowserBridge native;
    EXPECT_FALSE(native.is_web());
    EXPECT_EQ(native.page_origin(), "");
    // Outside a browser these calls have no effect: the prompt stays off even after being switched
    // on.
    native.set_leave_prompt(true);
    native.reload_page();
    EXPECT_FALSE(native.is_leave_prompt_enabled());

    FakeBrowserBridge page("https://play.example.test");
    EXPECT_TRUE(page.is_web());
    page.set_leave_prompt(true);
    EXPECT_TRUE(page.is_leave_prompt_enabled());
    page.reload_page();  // a reload clears the prompt first
    EXPECT_FALSE(page.is_leave_prompt_enabled());
    EXPECT_EQ(page.reload_count(), 1);
}

// The SDL implementations against SDL's dummy video driver: no display needed.
class SdlPlatform : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Initialised for each test and matched by the SDL_QuitSubSystem() in TearDown().
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
        engine::sdl_quit_at_exit();
        window = SDL_CreateWindow("test", 10, 20, 640, 480, SDL_WINDOW_HIDDEN);
        if (!window) GTEST_SKIP() << SDL_GetError();
    }
    void TearDown() override {
        // TearDown() also runs after SetUp() has skipped, so there may be no window to destroy.
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window = nullptr;
};

TEST_F(SdlPlatform, WindowControlGeometryAndEvents) {
    SdlWindowControl control(window);
    EXPECT_EQ(control.get_size(), Vector2i(640, 480));
    control.set_min_size({320, 240});
    // Below the minimum set just before, so the window gets 320 by 240 instead.
    control.set_size({100, 100});
    EXPECT_EQ(control.get_size(), Vector2i(320, 240));
    control.set_size({800, 600});
    EXPECT_EQ(control.get_size(), Vector2i(800, 600));
    control.set_borderless(false);  // the dummy driver keeps no border state: only the call is checked
    EXPECT_FALSE(control.is_borderless());
    WindowHitTest hit;
    hit.drag_areas = {Rect2i(0, 0, 800, 30)};
    control.set_hit_test(hit);
    EXPECT_EQ(control.get_hit_test().drag_areas.size(), 1u);
    control.set_vsync(false);  // no GL context here: remembered for the renderer
    EXPECT_FALSE(control.is_vsync());

    std::vector<std::string> events;
    control.focus_entered.connect([&] { events.push_back("focus"); });
    control.focus_exited.connect([&] { events.push_back("blur"); });
    control.minimized_changed.connect([&](bool m) { events.push_back(m ? "min" : "unmin"); });
    control.size_changed.connect([&](Vector2i s) { events.push_back("size " + std::to_string(s.x)); });
    control.close_requested.connect([&] { events.push_back("close"); });
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // Events are matched by window ID. Without it the events below would not belong to this
    // control.
    e.window.windowID = SDL_GetWindowID(window);
    // MINIMIZED is sent twice but expected once in the list: a repeated state is accepted as
    // handled without a second signal.
    for (Uint8 kind : {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED,
                       SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_CLOSE}) {
        e.window.event = kind;
        EXPECT_TRUE(control.handle_event(e));
    }
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // For a size event SDL carries the new width and height in data1 and data2; the handler above
    // records only the width.
    e.window.data1 = 1024;
    e.window.data2 = 768;
    control.handle_event(e);
    // An ID that is not this window's must be turned down and add nothing to the list, so that a
    // size of 1024 appears only once.
    e.window.windowID += 100;  // another window's event is not ours
    EXPECT_FALSE(control.handle_event(e));
    EXPECT_EQ(events, (std::vector<std::string>{"focus", "min", "unmin", "blur", "close", "size 1024"}));
}

// Goes through SDL's own clipboard on the dummy driver, so it needs the video subsystem from the
// fixture but not the window.
TEST_F(SdlPlatform, ClipboardRoundTrip) {
    SdlClipboard clipboard;
    clipboard.set_text("link [Sword]");
    EXPECT_EQ(clipboard.get_text(), "link [Sword]");
    EXPECT_TRUE(clipboard.has_text());
}
