// Pointer and keyboard routing: mouse filters, capture, hover, focus, popups and modals.
#include "tests/engine/ui/UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PopupPanel.h"

using namespace engine;
using engine::testing::UiTest;

namespace {

// Counts what reaches it and optionally uses it.
class Probe : public Control {
public:
    // With accepts left false the probe only watches, so a test can see how far an event travels.
    // Tests may also switch the public field midway.
    explicit Probe(std::string name, bool accepts = false) : Control(std::move(name)), accepts(accepts) {}
    // Counting comes before accept_event, so a probe that uses an event still records it.
    void _gui_input(InputEvent& event) override {
        if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
            // The position is stored as delivered, which lets tests check that it was turned into
            // this control's own coordinates.
            positions.push_back(mb->position);
            mb->pressed ? ++presses : ++releases;
        }
        if (dynamic_cast<InputEventKey*>(&event)) ++keys;
        if (accepts) accept_event();
    }
    bool accepts;
    int presses = 0, releases = 0, keys = 0;
    std::vector<Vector2> positions;
};

// What reaches the game below the interface.
class World : public Node {
public:
    // The node has to ask for unhandled input. Without this call the counters would stay 0 and the
    // checks that nothing reached the world would prove nothing.
    World() : Node("World") { set_process_unhandled_input(true); }
    void _unhandled_input(InputEvent& event) override {
        // Presses and releases both count, so one click that gets through adds 2, as does one key
        // tap.
        if (dynamic_cast<InputEventMouseButton*>(&event)) ++clicks;
        if (dynamic_cast<InputEventKey*>(&event)) ++keys;
    }
    int clicks = 0, keys = 0;
};

}  // namespace

class Routing : public UiTest {
protected:
    // The rect is relative to the parent, so nested probes add up their offsets. The parent owns
    // the new probe; the returned pointer is for looking only.
    Probe* probe(Node* parent, const char* name, Rect2 rect, Control::MouseFilter filter, bool accepts = false) {
        auto* p = parent->add_new<Probe>(name, accepts);
        p->set_rect(rect);
        p->set_mouse_filter(filter);
        return p;
    }
};

// In view coordinates Mid starts at (10, 10) and Front covers (20, 20) to (70, 70), so a click at
// (30, 30) lies within all three probes and only the filters decide who gets it.
TEST_F(Routing, MouseFilterStopPassIgnore) {
    World* world = add<World>();
    Probe* back = probe(tree.get_root(), "Back", {0, 0, 400, 400}, Control::MouseFilter::PASS);
    Probe* mid = probe(back, "Mid", {10, 10, 200, 200}, Control::MouseFilter::PASS);
    Probe* front = probe(mid, "Front", {10, 10, 50, 50}, Control::MouseFilter::IGNORE);

    // IGNORE is skipped: the press lands on Mid (in its coordinates) and bubbles to Back, then the world.
    click({30, 30});
    EXPECT_EQ(front->presses, 0);
    EXPECT_EQ(mid->presses, 1);
    // (30, 30) in the view less Mid's origin (10, 10) gives (20, 20).
    EXPECT_EQ(mid->positions[0], Vector2(20, 20));
    EXPECT_EQ(back->presses, 1);
    EXPECT_EQ(world->clicks, 2);

    // STOP keeps it from the parent and the world even when not used.
    mid->set_mouse_filter(Control::MouseFilter::STOP);
    click({30, 30});
    EXPECT_EQ(mid->presses, 2);
    EXPECT_EQ(back->presses, 1);
    EXPECT_EQ(world->clicks, 2);

    // Accepting also ends the bubbling.
    mid->set_mouse_filter(Control::MouseFilter::PASS);
    // With PASS restored, accepting is the only thing left that can stop the event, so the
    // unchanged counts below are due to it alone.
    mid->accepts = true;
    click({30, 30});
    EXPECT_EQ(back->presses, 1);
    EXPECT_EQ(world->clicks, 2);

    // The lookup follows the filters as well: Front lies on top here but is ignored, so Mid is
    // found.
    EXPECT_EQ(gui->get_control_at({30, 30}), mid);
    EXPECT_EQ(gui->get_control_at({300, 300}), back);
    EXPECT_EQ(gui->get_control_at({500, 500}), nullptr);
}

TEST_F(Routing, LaterSiblingsAndHigherLayersAreOnTop) {
    // A covers 0 to 100 and B 50 to 150 on both axes, so (75, 75) lies in their overlap.
    Probe* a = probe(tree.get_root(), "A", {0, 0, 100, 100}, Control::MouseFilter::STOP);
    Probe* b = probe(tree.get_root(), "B", {50, 50, 100, 100}, Control::MouseFilter::STOP);
    EXPECT_EQ(gui->get_control_at({75, 75}), b);
    a->move_to_front();
    EXPECT_EQ(gui->get_control_at({75, 75}), a);
    // A is still the later sibling after move_to_front, so this shows that the z index outranks
    // sibling order.
    b->set_z_index(5);
    EXPECT_EQ(gui->get_control_at({75, 75}), b);
}

TEST_F(Routing, ClippingHidesChildrenOutsideFromThePointer) {
    Probe* frame = probe(tree.get_root(), "Frame", {0, 0, 100, 100}, Control::MouseFilter::PASS);
    // Outside reaches from 80 to 180 while its parent ends at 100. (150, 150) is therefore on the
    // child but beyond the frame, and (90, 90) is on both.
    Probe* outside = probe(frame, "Outside", {80, 80, 100, 100}, Control::MouseFilter::STOP);
    EXPECT_EQ(gui->get_control_at({150, 150}), outside);
    frame->set_clip_contents(true);
    EXPECT_EQ(gui->get_control_at({150, 150}), nullptr);
    EXPECT_EQ(gui->get_control_at({90, 90}), outside);
}

TEST_F(Routing, PressCapturesThePointerUntilRelease) {
    Probe* a = probe(tree.get_root(), "A", {0, 0, 100, 100}, Control::MouseFilter::STOP);
    Probe* b = probe(tree.get_root(), "B", {200, 0, 100, 100}, Control::MouseFilter::STOP);
    move({50, 50});
    press({50, 50});
    EXPECT_EQ(gui->get_mouse_capture(), a);
    // The second argument says the button is still held, which keeps the capture alive during the
    // motion.
    move({250, 50}, true);
    EXPECT_EQ(gui->get_hovered_control(), nullptr);  // held by A, not over it
    release({250, 50});
    EXPECT_EQ(a->releases, 1);
    EXPECT_EQ(b->releases, 0);
    // The captured control gets positions beyond its own bounds: A is only 100 wide, yet it is
    // told x = 250.
    EXPECT_EQ(a->positions.back(), Vector2(250, 50));
    EXPECT_EQ(gui->get_mouse_capture(), nullptr);
    // Hover is worked out anew on the release itself; no further motion is needed for B to become
    // hovered.
    EXPECT_EQ(gui->get_hovered_control(), b);
}

TEST_F(Routing, HoverEnterAndExit) {
    Probe* a = probe(tree.get_root(), "A", {0, 0, 100, 100}, Control::MouseFilter::STOP);
    int entered = 0, exited = 0;
    a->mouse_entered.connect([&] { ++entered; });
    a->mouse_exited.connect([&] { ++exited; });
    move({10, 10});
    // A second motion inside A must not signal entry again.
    move({20, 20});
    EXPECT_EQ(entered, 1);
    move({200, 200});
    EXPECT_EQ(exited, 1);
    move({10, 10});
    // Hiding the control under the pointer signals the exit at once, without waiting for a motion.
    a->hide();
    EXPECT_EQ(exited, 2);
    EXPECT_EQ(gui->get_hovered_control(), nullptr);
}

TEST_F(Routing, ButtonClickNeedsReleaseInside) {
    auto* b = add<Button>("B", "OK");
    b->set_rect({10, 10, 80, 30});
    int presses = 0;
    b->pressed.connect([&] { ++presses; });
    click({20, 20});
    EXPECT_EQ(presses, 1);
    move({20, 20});
    press({20, 20});
    move({300, 300}, true);
    // Capture still brings this release to the button, but a release outside its rect doesn't
    // count as a click.
    release({300, 300});
    EXPECT_EQ(presses, 1);
    // Touch with the first finger works like the left button.
    InputEventScreenTouch down(0, true, {20, 20}), up(0, false, {20, 20});
    // The events are pushed with no motion before them, so a touch must find its target from its
    // own position.
    push(down);
    push(up);
    EXPECT_EQ(presses, 2);
}

TEST_F(Routing, FocusTraversalAndArrows) {
    auto* row = add<HBoxContainer>();
    auto* a = row->add_new<Button>("A", "A");
    auto* b = row->add_new<Button>("B", "B");
    auto* c = row->add_new<Button>("C", "C");
    // B is taken out of the focus order before any key is sent, so both TAB and the arrows have to
    // skip it until the mode is set back below.
    b->set_focus_mode(Control::FocusMode::NONE);
    flush();
    a->grab_focus();
    EXPECT_TRUE(a->has_focus());
    EXPECT_TRUE(tap(Key::TAB));
    EXPECT_TRUE(c->has_focus());  // B takes no focus
    tap(Key::TAB);
    EXPECT_TRUE(a->has_focus());  // wraps
    tap(Key::TAB, MOD_SHIFT);
    EXPECT_TRUE(c->has_focus());
    tap(Key::LEFT);
    EXPECT_TRUE(a->has_focus());
    // The path is resolved from A, hence "../B" for a sibling. B must accept focus again before
    // RIGHT can reach it.
    a->set_focus_neighbor(SIDE_RIGHT, "../B");
    b->set_focus_mode(Control::FocusMode::ALL);
    tap(Key::RIGHT);
    EXPECT_TRUE(b->has_focus());

    // "ui_accept" presses the focused button; other keys fall through to the game.
    int presses = 0;
    b->pressed.connect([&] { ++presses; });
    EXPECT_TRUE(tap(Key::ENTER));
    EXPECT_EQ(presses, 1);
    // Added only now, so that the earlier taps don't count and keys holds just the two events of
    // Q.
    World* world = add<World>();
    EXPECT_FALSE(tap(Key::Q));
    EXPECT_EQ(world->keys, 2);  // press and release
    // A click on nothing lets go of the focus.
    click({700, 500});
    EXPECT_EQ(gui->get_focus_owner(), nullptr);
}

TEST_F(Routing, ModalBlocksBelowAndCancelCloses) {
    World* world = add<World>();
    auto* below = add<Button>("Below", "Below");
    below->set_rect({0, 0, 100, 40});
    int below_presses = 0;
    below->pressed.connect([&] { ++below_presses; });
    auto* dialog = add<PopupPanel>("Dialog");
    auto* ok = dialog->add_new<Button>("Ok", "OK");
    dialog->set_exclusive(true);
    int hidden = 0;
    dialog->popup_hide.connect([&] { ++hidden; });
    dialog->popup(Rect2{300, 200, 200, 100});
    EXPECT_TRUE(dialog->is_open());
    // Opening the popup moved the focus to its button; the test never calls grab_focus.
    EXPECT_TRUE(ok->has_focus());

    // The click hits no control of the dialog and is still reported as used, which is what keeps
    // it from Below and from the world.
    EXPECT_TRUE(click({20, 20}));
    EXPECT_EQ(below_presses, 0);
    EXPECT_EQ(world->clicks, 0);
    EXPECT_TRUE(dialog->is_open());  // exclusive: an outside press does not close it
    // An open modal also uses up keys that nothing in it handles, whereas Q fell through to the
    // world in the focus test.
    EXPECT_TRUE(tap(Key::Q));
    EXPECT_EQ(world->keys, 0);

    // Exclusive only rules out closing by an outside press; cancel still closes the dialog and
    // signals popup_hide once.
    EXPECT_TRUE(tap(Key::ESCAPE));
    EXPECT_FALSE(dialog->is_open());
    EXPECT_EQ(hidden, 1);
    click({20, 20});
    EXPECT_EQ(below_presses, 1);
}

TEST_F(Routing, OutsidePressClosesAMenuAndIsUsedUp) {
    auto* below = add<Button>("Below", "Below");
    below->set_rect({0, 0, 100, 40});
    int below_presses = 0;
    below->pressed.connect([&] { ++below_presses; });
    // Not set exclusive, unlike the dialog above, so a press outside closes it.
    auto* menu = add<PopupPanel>("Menu");
    menu->add_new<Control>()->set_custom_minimum_size({50, 50});
    menu->popup(Rect2{300, 200, 60, 60});
    move({20, 20});
    EXPECT_EQ(gui->get_hovered_control(), nullptr);  // the menu holds the pointer
    // The press that closes the menu is spent on that, so Below sees a click only from the second
    // one on.
    EXPECT_TRUE(click({20, 20}));
    EXPECT_FALSE(menu->is_open());
    EXPECT_EQ(below_presses, 0);
    click({20, 20});
    EXPECT_EQ(below_presses, 1);
}
