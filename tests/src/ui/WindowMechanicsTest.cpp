// HUD window mechanics on a manual clock with injected pointer input: the
// scheduled placement and its guards, the reveal and conceal motion, the
// title-bar click and drag, folding, the height grip, compact density, the
// lane guides and the clamps that keep every window on screen.

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Messages.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/ui/components/compact_density.h"
#include "src/ui/components/docking_grid_overlay.h"
#include "src/ui/components/docking_test_scene.h"
#include "src/ui/components/docking_test_window.h"
#include "src/ui/components/hud_window_collapse.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/pixel_resource_bar.h"
#include "src/core/ui_texture.h"
#include "src/ui/components/vertical_resize_handle.h"
#include "src/ui/components/window_docking.h"
#include "src/ui/window_motion.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

namespace wd = game::window_docking;
namespace fs = std::filesystem;
using engine::Control;
using engine::Rect2;
using engine::Vector2;
using game::DockingTestWindow;
using game::HudWindowCollapse;
using game::VerticalResizeHandle;
using game::WindowMotion;

// One tick of the manual clock, a sixtieth of a second or about 16.7 ms. No real time passes, so
// three frames mean 0.05 s in every run.
constexpr double FRAME = 1.0 / 60.0;

class WindowMechanicsTest : public engine::testing::UiTest {
protected:
    // The expected positions in the tests follow from the 1280 x 720 viewport: windows live
    // between x 8 and 1272 and between y 50 and 644. A different size here would move the lanes
    // and nearly every number below.
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        engine::ProjectSettings::get().reset();
        log = tree.add_autoload_new<game::Log>("Log");
        view()->set_size({1280, 720});
    }
    // The settings and paths are process-wide, so a lane or grid flag set by one test would
    // otherwise still hold in the next.
    void TearDown() override {
        engine::ProjectSettings::get().reset();
        engine::Paths::set_data_root({});
    }
    engine::Viewport* view() { return engine::Viewport::of_tree(&tree); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) step(FRAME);
    }
    // Rounds up to whole frames: 0.14 s is 8.4 frames and therefore takes nine steps.
    void seconds(double s) {
        for (double t = 0; t < s; t += FRAME) step(FRAME);
    }
    // A fixture window standing at `at`, closed (it conceals itself on entering).
    DockingTestWindow* window(const std::string& name, Vector2 at, Vector2 size = {240, 300}, bool grip = false) {
        auto* w = add<DockingTestWindow>(name, name, size, grip);
        w->set_position(at);
        flush();
        return w;
    }
    // Opens at once, without the fade (the second argument of set_open), then runs two frames
    // because the scheduled placement comes a frame later. The returned window may have left `at`:
    // docking can move it to a lane or away from a window already there.
    DockingTestWindow* opened(const std::string& name, Vector2 at, Vector2 size = {240, 300}, bool grip = false) {
        DockingTestWindow* w = window(name, at, size, grip);
        w->set_open(true, true);
        flush();
        frames(2);
        return w;
    }
    // A bare registered control of the given size, shown.
    Control* bare(const std::string& name, Rect2 rect) {
        auto* c = add<Control>(name);
        c->set_rect(rect);
        // Registering makes the control count as a window for docking but does not move it. It has
        // no title bar, grip or contract, so tests can exercise placement by itself.
        wd::register_window(c);
        return c;
    }
    // 80 px in and 10 px down from the top left corner, which falls on the title bar whether the
    // window is folded or open. It uses the current position, so take the point again after the
    // window has moved.
    Vector2 title_point(DockingTestWindow* w) { return w->get_global_position() + Vector2{80, 10}; }

    // Collects the engine's messages for the whole test. Clear it before each step whose message
    // matters, or an earlier one can satisfy the check.
    engine::MessageCapture capture;
    game::Log* log = nullptr;
};

// A scheduled placement waits up to three frames for a usable size. The open generation stored on
// the window goes up with a schedule and with a close, which gives 1 for the window that was only
// scheduled and 2 for the one closed afterwards.
TEST_F(WindowMechanicsTest, AScheduledPlacementWaitsForASizeAndIsDroppedByAClose) {
    Control* closing = bare("Closing", {300, 100, 240, 300});
    wd::schedule_opened(closing);
    wd::mark_closing(closing, true);  // a conceal within the three frames
    frames(3);
    // Had the placement still run, the window would have gone to x 216, as the next one does from
    // the same x.
    EXPECT_EQ(closing->get_position(), Vector2(300, 100));

    Control* sized = bare("Sized", {300, 420, 240, 200});
    wd::schedule_opened(sized);
    frames(1);
    EXPECT_EQ(sized->get_position(), Vector2(216, 420));  // placed on the next frame

    Control* empty = bare("Empty", {700, 100, 0, 0});
    wd::schedule_opened(empty);
    frames(3);
    // The size arrives after the third frame, so it must not bring the expired placement back: a
    // window that moved this late would jump in front of the player.
    empty->set_size({240, 200});
    frames(3);
    EXPECT_EQ(empty->get_position(), Vector2(700, 100));  // three frames without a size: the pass is over
    // Missing its placement does not unregister the window; it is still its own dockable owner.
    EXPECT_EQ(wd::dockable_owner(empty), empty);
    EXPECT_EQ(empty->get_meta(wd::META_OPEN_GENERATION), 1);
    EXPECT_EQ(closing->get_meta(wd::META_OPEN_GENERATION), 2);  // the schedule, then the close

    // The lane setting is read at each placement.
    engine::ProjectSettings::get().set_setting("game/test/snap_hud_panels", engine::Value(false));
    // With lanes off the window keeps x 620. With lanes on it is centred in the middle lane, which
    // runs from 340 to 940: 640 minus half of 240 gives 520. place_opened acts at once, so no
    // frames are needed.
    Control* free_window = bare("Free", {620, 420, 240, 200});
    wd::place_opened(free_window);
    EXPECT_EQ(free_window->get_position(), Vector2(620, 420));
    engine::ProjectSettings::get().set_setting("game/test/snap_hud_panels", engine::Value(true));
    wd::place_opened(free_window);
    EXPECT_EQ(free_window->get_position(), Vector2(520, 420));
}

// Follows one window through a full reveal, a conceal interrupted by a new reveal, and an instant
// close. The closed signal must fire once in all that, for the close that really finished.
TEST_F(WindowMechanicsTest, RevealPlacesFirstThenFadesAndAConcealStoppedByARevealNeverEnds) {
    DockingTestWindow* w = window("Quests", {300, 100});
    EXPECT_FALSE(w->is_visible());
    EXPECT_FALSE(wd::is_closing(w));
    EXPECT_EQ(w->get_modulate().a, 0.0f);

    w->set_open(true);
    EXPECT_TRUE(w->is_visible());
    // The position is checked before a frame has passed: placing the window later would show it
    // fading in at 300 and then jumping to 216.
    EXPECT_EQ(w->get_position(), Vector2(216, 100));  // in its place while still transparent
    EXPECT_EQ(w->get_modulate().a, 0.0f);
    EXPECT_EQ(w->get_scale(), Vector2(WindowMotion::ENTER_SCALE, WindowMotion::ENTER_SCALE));
    // Half of 240 x 300, so the window grows from its centre and not from its top left corner.
    EXPECT_EQ(w->get_pivot_offset(), Vector2(120, 150));
    EXPECT_TRUE(w->has_meta(WindowMotion::META_TWEEN));
    seconds(0.25);
    EXPECT_EQ(w->get_modulate().a, 1.0f);
    EXPECT_EQ(w->get_scale(), Vector2(1, 1));
    // The meta exists while a motion runs; its absence shows that the finished tween cleaned up
    // after itself.
    EXPECT_FALSE(w->has_meta(WindowMotion::META_TWEEN));

    int closed = 0;
    w->contract().closed.connect([&] { ++closed; });
    w->set_open(false);
    EXPECT_TRUE(wd::is_closing(w));
    // 0.05 s into a fade of 0.14 s, so the alpha must lie strictly between 0 and 1.
    frames(3);
    const float halfway = w->get_modulate().a;
    EXPECT_LT(halfway, 1.0f);
    EXPECT_GT(halfway, 0.0f);
    w->set_open(true);
    EXPECT_FALSE(wd::is_closing(w));
    frames(1);
    EXPECT_GE(w->get_modulate().a, halfway);  // goes on from where the conceal stopped
    // Longer than the rest of the conceal and the whole reveal together. A conceal that was still
    // running would have hidden the window and raised the counter by now.
    seconds(0.4);
    EXPECT_TRUE(w->is_visible());
    EXPECT_EQ(w->get_modulate().a, 1.0f);
    EXPECT_EQ(closed, 0);  // the stopped conceal's end never ran

    // An instant close skips the fade but still reaches the same end: hidden, no longer marked as
    // closing, and closed emitted.
    w->set_open(false, true);
    EXPECT_FALSE(w->is_visible());
    EXPECT_FALSE(wd::is_closing(w));
    EXPECT_EQ(closed, 1);
}

// A window that is fading out is still visible, yet it must free its place straight away.
// Otherwise a window opened right after a close would be pushed aside by one about to vanish.
TEST_F(WindowMechanicsTest, AClosingWindowIsNoPeer) {
    DockingTestWindow* first = opened("A", {216, 100});
    ASSERT_EQ(first->get_position(), Vector2(216, 100));
    DockingTestWindow* blocked = opened("B", {216, 100});
    EXPECT_NE(blocked->get_position(), Vector2(216, 100));
    // B is closed instantly, so A is the one window left that could hold the place when C opens.
    blocked->set_open(false, true);

    first->set_open(false);  // fading out for 0.14 s
    // The two frames inside opened() take about 0.033 s of A's fade, so A is still on screen when
    // C gets 216, 100.
    DockingTestWindow* taker = opened("C", {216, 100});
    EXPECT_EQ(taker->get_position(), Vector2(216, 100));
    EXPECT_EQ(wd::peers_of(taker).size(), 0u);
}

// A press on the title bar becomes a drag once the pointer has travelled 5 px, compared as a
// squared distance: 3, 3 gives 18, below 25, and folds the window; 5, 0 gives exactly 25 and drags
// it. The two outcomes exclude each other.
TEST_F(WindowMechanicsTest, AClickFoldsAndA5PxTravelDragsAndDocks) {
    DockingTestWindow* w = opened("Map", {216, 100});
    const float height = w->get_size().y;
    int started = 0, finished = 0;
    std::vector<bool> changes;
    w->contract().collapse().drag_started.connect([&] { ++started; });
    w->contract().collapse().drag_finished.connect([&] { ++finished; });
    w->contract().collapse().collapsed_changed.connect([&](bool c) { changes.push_back(c); });

    const Vector2 p = title_point(w);
    move(p);
    press(p);
    move(p + Vector2{3, 3}, true);  // 18 squared: still a click
    release(p + Vector2{3, 3});
    EXPECT_TRUE(w->is_collapsed());
    EXPECT_EQ(w->get_position(), Vector2(216, 100));  // folds toward its title bar
    EXPECT_LT(w->get_size().y, height);
    // The same point still hits the title bar because folding kept the top left corner in place.
    click(p);
    EXPECT_FALSE(w->is_collapsed());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    press(p);
    move(p + Vector2{5, 0}, true);  // exactly 5 px: a drag
    EXPECT_TRUE(w->contract().collapse().is_dragging());
    // The window follows the pointer from its starting position, 216 + 5, without snapping while
    // the button is down. Docking waits for the release.
    EXPECT_EQ(w->get_position(), Vector2(221, 100));
    release(p + Vector2{5, 0});
    // One start and one finish in total: the two clicks before the drag must not have emitted
    // either signal.
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(w->is_collapsed());
    EXPECT_EQ(w->get_position(), Vector2(216, 100));  // docked on its lane
    EXPECT_EQ(w->get_size().y, height);
}

TEST_F(WindowMechanicsTest, ABodyDragDocksOnlyAfterARealDrag) {
    DockingTestWindow* w = opened("Minimap", {216, 100});
    // 14 px off its lane on purpose, so that a docking would be visible as a jump back to 216.
    w->set_position({230, 100});
    const Vector2 body = w->get_global_position() + Vector2{120, 200};
    click(body);
    EXPECT_EQ(w->get_position(), Vector2(230, 100));  // a click on the body is no drag: not docked
    move(body);
    press(body);
    move(body + Vector2{0, 5}, true);
    EXPECT_EQ(w->get_position(), Vector2(230, 105));
    release(body + Vector2{0, 5});
    // Docking pulls x back to the lane and keeps the 5 px of vertical travel.
    EXPECT_EQ(w->get_position(), Vector2(216, 105));
}

// A cancelled gesture does not go back to its start and does not dock: 216 + 40 and 100 + 30 stay.
// The release that follows finds no gesture, so it neither finishes a drag nor counts as a click
// that folds.
TEST_F(WindowMechanicsTest, CancellingMidDragLeavesTheWindowWhereItIs) {
    DockingTestWindow* w = opened("Party", {216, 100});
    int finished = 0;
    w->contract().collapse().drag_finished.connect([&] { ++finished; });
    const Vector2 p = title_point(w);
    move(p);
    press(p);
    move(p + Vector2{40, 30}, true);
    w->contract().collapse().cancel_gesture();
    release(p + Vector2{40, 30});
    EXPECT_EQ(w->get_position(), Vector2(256, 130));
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(w->is_collapsed());
}

// Uses plain controls to see folding without a frame or title bar of its own. The bar passed as
// the last argument of configure supplies the folded height.
TEST_F(WindowMechanicsTest, FoldedHeightComesFromTheSourceAndUnfoldingRestoresAndDocksAfterTheSignal) {
    auto* win = add<Control>("Window");
    win->set_rect({300, 100, 240, 300});
    wd::register_window(win);
    auto* bar = win->add_new<Control>("Bar");
    bar->set_custom_minimum_size({0, 22});
    auto* body = win->add_new<Control>("Body");
    auto* hidden_aux = win->add_new<Control>("Footer");
    hidden_aux->hide();
    HudWindowCollapse collapse;
    // The list names the footer twice and the body again, although it is already the wrapper.
    // Duplicates must not spoil the remembered visibility, which unfolding restores.
    ASSERT_TRUE(collapse.configure(win, body, {hidden_aux, hidden_aux, body}, bar));
    EXPECT_TRUE(collapse.collapse());
    EXPECT_FALSE(collapse.collapse());  // already folded: nothing, no signal
    EXPECT_EQ(win->get_size().y, 24.0f);
    EXPECT_FALSE(body->is_visible());

    Vector2 seen;
    // Records the position as a listener sees it. At the signal the window is still at 300; the
    // move to 216 comes a frame later, so a listener must not take this position as final.
    collapse.collapsed_changed.connect([&](bool) { seen = win->get_position(); });
    EXPECT_TRUE(collapse.expand());
    EXPECT_EQ(seen, Vector2(300, 100));  // the signal comes before the placement
    EXPECT_EQ(win->get_size().y, 300.0f);
    EXPECT_TRUE(body->is_visible());
    EXPECT_FALSE(hidden_aux->is_visible());  // hidden before folding: stays hidden
    frames(1);
    EXPECT_EQ(win->get_position(), Vector2(216, 100));

    // A fixture window: the frame and title bar need more than 24.
    DockingTestWindow* framed = opened("Framed", {700, 100});
    framed->set_collapsed(true);
    // The layout has to run before the folded height can be compared with the combined minimum.
    flush();
    EXPECT_GT(framed->get_size().y, 24.0f);
    EXPECT_EQ(framed->get_size().y, framed->get_combined_minimum_size().y);
}

// A rejected configure must leave the earlier valid binding untouched, so a valid one is made
// first and used again at the end.
TEST_F(WindowMechanicsTest, MisconfigurationsAreLoggedAndChangeNothing) {
    auto* win = add<Control>("Window");
    auto* body = win->add_new<Control>("Body");
    auto* elsewhere = add<Control>("Elsewhere");
    HudWindowCollapse collapse;
    ASSERT_TRUE(collapse.configure(win, body));
    struct Case {
        Control* window;
        Control* wrapper;
        Control* source;
        const char* reason;
    };
    // The window cannot serve as its own wrapper: hiding the wrapper would hide the title bar
    // along with it. A control from another branch is refused as wrapper and as height source
    // alike.
    const Case cases[] = {
        {nullptr, body, nullptr, "no_window_or_wrapper"},
        {win, nullptr, nullptr, "no_window_or_wrapper"},
        {win, win, nullptr, "wrapper_outside_window"},
        {win, elsewhere, nullptr, "wrapper_outside_window"},
        {win, body, elsewhere, "height_source_outside_window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Two cases share the first reason, so a message left from the one before would hide a
        // missing one.
        capture.clear();
        EXPECT_FALSE(collapse.configure(c.window, c.wrapper, {}, c.source));
        EXPECT_TRUE(capture.contains(engine::MessageChannel::ERROR,
                                     std::string("hud_collapse_misconfigured reason=") + c.reason));
        EXPECT_TRUE(collapse.is_configured());
    }
    EXPECT_TRUE(collapse.collapse());  // the first binding still works
    EXPECT_FALSE(body->is_visible());
}

// Limits for the grip come from the safe lines at y 50 and 644. The edge opposite the grip stays
// fixed: the top for a bottom grip, the bottom for a top grip, whose window therefore changes
// position and height together.
TEST_F(WindowMechanicsTest, TheGripKeepsTheFixedEdgeAndStaysInsideTheSafeLines) {
    auto* target = add<Control>("Target");
    auto* grip = target->add_new<VerticalResizeHandle>();
    // pointer_travel is in pixels, positive downwards; height and top are what the window must
    // have afterwards.
    struct Case {
        const char* what;
        VerticalResizeHandle::ResizeEdge edge;
        Rect2 start;
        float minimum;
        float pointer_travel;
        float height;
        float top;
    };
    using Edge = VerticalResizeHandle::ResizeEdge;
    // The sums behind the names: 644 - 100 = 544 and 600 - 50 = 550. In the third case 644 - 524
    // leaves 120, and this room wins over the minimum of 180. In the last, 300 - 500 would be
    // negative and stops at 112.
    const Case cases[] = {
        {"bottom grip from top 100: at most 544", Edge::BOTTOM, {300, 100, 240, 300}, 112, 1000, 544, 100},
        {"top grip with the bottom at 600: at most 550", Edge::TOP, {300, 300, 240, 300}, 112, -1000, 550, 50},
        {"minimum 180 with only 120 of room: 120", Edge::BOTTOM, {300, 524, 240, 100}, 180, -80, 120, 524},
        {"shrinking stops at the minimum", Edge::BOTTOM, {300, 100, 240, 300}, 112, -500, 112, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the custom minimum before the rect is set, so that nothing from the previous case
        // can influence the starting height.
        target->set_custom_minimum_size({});
        target->set_rect(c.start);
        grip->resize_edge = c.edge;
        grip->minimum_height = c.minimum;
        std::vector<float> heights;
        const auto id = grip->height_changed.connect([&](float h) { heights.push_back(h); });
        EXPECT_EQ(grip->resize_from_pointer(400), c.start.size.y);  // not resizing: nothing changes
        // 400 is an arbitrary anchor; the height follows the difference from it, not the absolute
        // pointer position.
        grip->begin_resize(400);
        EXPECT_EQ(grip->resize_from_pointer(400 + c.pointer_travel), c.height);
        grip->end_resize();
        EXPECT_EQ(target->get_size().y, c.height);
        EXPECT_EQ(target->get_position().y, c.top);
        // One entry proves that neither the call before begin_resize nor end_resize emitted a
        // change.
        EXPECT_EQ(heights, std::vector<float>{c.height});
        // The handler refers to `heights`, which dies with this pass of the loop. Left connected,
        // it would write to a destroyed vector in the next case.
        grip->height_changed.disconnect(id);
    }

    // A shorter viewport: fitting shortens the window and keeps its top.
    grip->resize_edge = Edge::BOTTOM;
    grip->minimum_height = 112;
    target->set_custom_minimum_size({});
    target->set_rect({300, 100, 240, 500});
    view()->set_size({1280, 500});
    // At a height of 500 the lower safe line is 424, and 424 - 100 leaves 324 of the former 500.
    EXPECT_EQ(grip->fit_to_safe_area(), 324.0f);
    EXPECT_EQ(target->get_position().y, 100.0f);

    // By the pointer: the grip under a window's bottom edge, hovered and pulled.
    view()->set_size({1280, 720});
    DockingTestWindow* w = opened("Battle", {216, 100}, {240, 300}, true);
    VerticalResizeHandle* edge = w->grip();
    int started = 0;
    std::vector<float> finished;
    edge->resize_started.connect([&] { ++started; });
    edge->resize_finished.connect([&](float h) { finished.push_back(h); });
    const Vector2 on_grip = edge->get_global_position() + edge->get_size() * 0.5f;
    move(on_grip);
    EXPECT_EQ(edge->get_default_cursor_shape(), engine::CursorShape::VSIZE);
    edge->update_draw();
    ASSERT_EQ(edge->get_draw_commands().size(), 1u);
    EXPECT_EQ(std::get<engine::CmdRect>(edge->get_draw_commands()[0]).color, VerticalResizeHandle::HOVER_GRIP_COLOR);
    press(on_grip);
    // 300 + 60 = 360 puts the bottom at 460, well above the safe line, so no limit interferes with
    // the pull.
    move(on_grip + Vector2{0, 60}, true);
    release(on_grip + Vector2{0, 60});
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, std::vector<float>{360});
    EXPECT_EQ(w->get_size().y, 360.0f);
    EXPECT_EQ(w->get_position(), Vector2(216, 100));
    release(on_grip);  // a release without a press ends nothing
    EXPECT_EQ(finished.size(), 1u);

    // The 28 x 2 mark, centred in whole pixels.
    grip->set_rect({0, 0, 241, 9});
    grip->queue_redraw();
    grip->update_draw();
    ASSERT_EQ(grip->get_draw_commands().size(), 1u);
    const auto* mark = std::get_if<engine::CmdRect>(&grip->get_draw_commands()[0]);
    ASSERT_TRUE(mark);
    // (241 - 28) / 2 is 106.5 and (9 - 2) / 2 is 3.5; both are rounded down, which keeps the
    // mark's edges on whole pixels.
    EXPECT_EQ(mark->rect, Rect2(106, 3, 28, 2));
    EXPECT_EQ(mark->color, VerticalResizeHandle::DEFAULT_GRIP_COLOR);
}

// One pass over a small tree, with a control for every exception to the compact sizes: icon
// buttons, check boxes, titles, offsets and a subtree marked to be left alone.
TEST_F(WindowMechanicsTest, CompactDensitySizesAndMarks) {
    auto* root = add<engine::VBoxContainer>("Window");
    auto add_button = [&](const char* name, Vector2 min, bool icon) {
        auto* b = root->add_new<engine::Button>(name, "x");
        b->set_custom_minimum_size(min);
        if (icon) b->set_button_icon(game::UiTexture::get(game::PixelResourceBar::MANA_FILL));
        return b;
    };
    auto* close = add_button("CloseButton", {0, 24}, false);
    auto* plain = add_button("Plain", {}, false);
    auto* tall = add_button("Tall", {0, 30}, false);
    auto* square = add_button("Square", {32, 32}, true);
    auto* wide = add_button("Wide", {40, 28}, true);
    auto* check = root->add_new<engine::CheckBox>("Check", "on");
    check->set_custom_minimum_size({0, 30});
    auto* free_layout = root->add_new<Control>("Free");  // offsets of its children stay as set
    auto* main = free_layout->add_new<Control>("MainContent");
    main->set_offset(engine::SIDE_TOP, 36);
    auto* low = free_layout->add_new<Control>("ContentContainer");
    low->set_offset(engine::SIDE_TOP, 44);
    auto* title = root->add_new<engine::Label>("Title", "t");
    auto* text = root->add_new<engine::Label>("Text", "t");
    auto* bar = root->add_new<game::PanelTitleBar>();
    auto* kept = root->add_new<Control>("Kept");
    kept->set_meta(game::compact_density::IGNORE_META, engine::Value(true));
    auto* kept_button = kept->add_new<engine::Button>("CloseButton", "x");
    kept_button->set_custom_minimum_size({0, 24});
    flush();
    game::compact_density::apply(root);
    // A null root must simply be accepted.
    game::compact_density::apply(nullptr);

    struct Case {
        Control* control;
        int font;
        float min_height;
    };
    // Minimum heights shrink to a cap and are never raised: 30 becomes 22, while 0 stays 0. Of the
    // icon buttons the square 32 x 32 keeps its height and the 40 x 28 one drops to 22.
    const Case cases[] = {{close, 9, 20}, {plain, 11, 0},   {tall, 11, 22},  {square, 11, 32},
                          {wide, 11, 22}, {check, 11, 24}, {title, 13, 0},  {text, 11, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->get_name());
        EXPECT_EQ(c.control->get_theme_font_size("font_size"), c.font);
        EXPECT_EQ(c.control->get_custom_minimum_size().y, c.min_height);
    }
    EXPECT_EQ(main->get_offset(engine::SIDE_TOP), 30.0f);
    EXPECT_EQ(low->get_offset(engine::SIDE_TOP), 44.0f);
    // It has the same name and height as the close button that went from 24 to 20, so the mark on
    // its parent alone makes the difference.
    EXPECT_EQ(kept_button->get_custom_minimum_size().y, 24.0f);
    EXPECT_FALSE(kept_button->has_theme_font_size_override("font_size"));
    auto* bar_title = bar->get_node_as<engine::Label>("Bar/Row/Title");
    ASSERT_TRUE(bar_title);
    EXPECT_EQ(bar_title->get_theme_font_size("font_size"), 13);
    EXPECT_EQ(bar->get_node_as<Control>("Bar")->get_custom_minimum_size().y, 22.0f);
}

// Guides run from 50 to 644, a height of 594. The middle one is 600 wide and centred, so it
// overlaps the lanes on both sides.
TEST_F(WindowMechanicsTest, TheLaneGuidesAndTheOverlaySetup) {
    const auto guides = game::DockingGridOverlay::guide_rects({1280, 720});
    const std::array<Rect2, 5> expected{Rect2{8, 50, 200, 594}, Rect2{216, 50, 200, 594}, Rect2{340, 50, 600, 594},
                                        Rect2{864, 50, 200, 594}, Rect2{1072, 50, 200, 594}};
    EXPECT_EQ(guides, expected);
    // At a viewport height of 100 the lower line would lie at 24, above the upper one at 50; the
    // height stops at 0 instead of becoming -26.
    EXPECT_EQ(game::DockingGridOverlay::guide_rects({1280, 100})[0].size.y, 0.0f);

    auto* hidden = add<game::DockingGridOverlay>("Hidden");
    EXPECT_FALSE(hidden->is_visible());
    // Set between the two overlays: the one added before stays hidden, the one added after shows
    // itself on entering the tree.
    engine::ProjectSettings::get().set_setting("game/test/show_hud_panel_grid", engine::Value(true));
    auto* overlay = add<game::DockingGridOverlay>();
    EXPECT_TRUE(overlay->is_visible());
    EXPECT_TRUE(overlay->is_in_group(game::DockingGridOverlay::GROUP));
    EXPECT_EQ(overlay->get_mouse_filter(), Control::MouseFilter::IGNORE);
    EXPECT_EQ(overlay->get_z_index(), 1000);
    flush();
    overlay->update_draw();
    EXPECT_EQ(overlay->get_draw_commands().size(), 15u);  // per guide: fill, outline, centre line

    // The pointer goes through it to the window below.
    DockingTestWindow* w = opened("Below", {216, 100});
    // The window was added later, so the overlay is brought in front of it to make sure the click
    // really has to pass through.
    overlay->move_to_front();
    click(title_point(w));
    EXPECT_TRUE(w->is_collapsed());
}

TEST_F(WindowMechanicsTest, AResizeAndAScaleChangeKeepEveryWindowInside) {
    const fs::path user_dir = fs::path(::testing::TempDir()) / "window_mechanics_user";
    fs::create_directories(user_dir);
    // Global saves its settings, so the user folder is redirected before it is created and the
    // real one is not touched.
    engine::Paths::set_user_data_dir(user_dir);
    auto* global = tree.add_autoload_new<game::Global>("Global");
    std::vector<DockingTestWindow*> windows{opened("Left", {8, 50}, {240, 500}, true), opened("Middle", {520, 300}),
                                            opened("Right", {1032, 400})};
    view()->set_size({800, 500});
    flush();
    // The safe area of an 800 x 500 viewport: 8 px at the sides, 50 at the top and 76 at the
    // bottom.
    auto inside = [&](DockingTestWindow* w) {
        const Rect2 r = w->get_global_rect();
        return r.position.x >= 8 && r.end().x <= 792 && r.position.y >= 50 && r.end().y <= 424;
    };
    for (DockingTestWindow* w : windows) EXPECT_TRUE(inside(w)) << w->get_name();
    // 424 - 50 = 374. Moving alone could never fit a window 500 high, so its height must shrink
    // before its position is clamped.
    EXPECT_EQ(windows[0]->get_size().y, 374.0f);  // the grip was fitted first

    windows[2]->set_position({2000, -300});  // as if an interface-scale change left it off screen
    // Saving the scale is what triggers the clamp here; the viewport itself does not change.
    global->save_general_setting("ui_scale", engine::Value(1.5));
    flush();
    EXPECT_TRUE(inside(windows[2]));
    engine::Paths::set_user_data_dir({});
    fs::remove_all(user_dir);
}

TEST_F(WindowMechanicsTest, TheDockingSceneDocksThreeWindowsAndTheFourthMovesOneAside) {
    view()->set_size({1152, 648});
    for (bool reflow : {false, true}) {
        SCOPED_TRACE(reflow ? "reflow" : "three");
        auto* scene = add<game::DockingTestScene>(reflow);
        // One second of frames lets the scene open its windows and their motions end.
        frames(60);
        std::vector<Vector2> at;
        for (DockingTestWindow* w : scene->windows()) at.push_back(w->is_visible() ? w->get_position() : Vector2{-1, -1});
        // The outer windows touch the safe lines: 844 + 300 = 1144, which is 1152 - 8. In the
        // reflow case the second window gives up 426, 50, moves below the first, and the fourth
        // takes its place. -1, -1 stands for a hidden window.
        const std::vector<Vector2> expected =
            reflow ? std::vector<Vector2>{{8, 50}, {8, 258}, {844, 50}, {426, 50}}
                   : std::vector<Vector2>{{8, 50}, {426, 50}, {844, 50}, {-1, -1}};
        EXPECT_EQ(at, expected);
        // Freed before the next pass, or its windows would still occupy the lanes.
        scene->free();
        flush();
    }
}

}  // namespace
