// Drag and drop between controls: travel threshold, refusal, forwarding to a
// parent, the full-screen pass-through drop zone and the drag preview.
#include "tests/engine/ui/UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/DropZone.h"
#include "engine/ui/Panel.h"

using namespace engine;
using engine::testing::UiTest;

class DragDrop : public UiTest {
protected:
    void SetUp() override {
        zone = add<DropZone>("Zone");
        // The HUD's windows sit inside the zone, which covers the world.
        source = zone->add_new<Button>("Source", "Item");
        source->set_rect({10, 10, 40, 40});
        source->set_drag_forwarding(
            [this](Vector2) {
                if (refuse) return Value();
                auto preview = std::make_unique<ColorRect>("Preview", Color{1, 0, 0, 0.7f});
                preview->set_size({32, 32});
                source->set_drag_preview(std::move(preview));
                return Value{{"item", 7}};
            },
            nullptr, nullptr);
        slot = zone->add_new<Panel>("Slot");
        slot->set_rect({200, 10, 40, 40});
        slot->set_drag_forwarding(nullptr,
                                  [this](Vector2, const Value& d) { return d.contains("item") && !slot_full; },
                                  [this](Vector2 at, const Value& d) {
                                      dropped_on_slot.push_back(d);
                                      drop_at = at;
                                  });
        zone->set_drag_forwarding(nullptr, [](Vector2, const Value& d) { return d.contains("item"); },
                                  [this](Vector2, const Value& d) { dropped_on_world.push_back(d); });
        flush();
    }
    void drag(Vector2 from, Vector2 to) {
        move(from);
        press(from);
        move(from + Vector2{4, 0}, true);  // below the threshold
        move(to, true);
        release(to);
    }

    DropZone* zone = nullptr;
    Button* source = nullptr;
    Panel* slot = nullptr;
    bool refuse = false;
    bool slot_full = false;
    std::vector<Value> dropped_on_slot, dropped_on_world;
    Vector2 drop_at;
};

TEST_F(DragDrop, DragsOnlyPastTheThresholdAndDropsOnTheTarget) {
    int presses = 0;
    source->pressed.connect([&] { ++presses; });
    move({20, 20});
    press({20, 20});
    move({25, 20}, true);
    EXPECT_FALSE(gui->is_dragging());
    move({215, 25}, true);
    ASSERT_TRUE(gui->is_dragging());
    ASSERT_NE(gui->get_drag_preview(), nullptr);
    EXPECT_EQ(gui->get_drag_preview()->get_position(), Vector2(215, 25));
    EXPECT_EQ(gui->get_drop_target(), slot);
    release({215, 25});
    ASSERT_EQ(dropped_on_slot.size(), 1u);
    EXPECT_EQ(dropped_on_slot[0]["item"], 7);
    EXPECT_EQ(drop_at, Vector2(15, 15));
    EXPECT_TRUE(gui->is_drag_successful());
    EXPECT_FALSE(gui->is_dragging());
    EXPECT_EQ(gui->get_drag_preview(), nullptr);
    EXPECT_EQ(presses, 0);  // a drag is no click
}

TEST_F(DragDrop, RefusedTargetForwardsToTheDropZoneBehind) {
    slot_full = true;
    slot->set_mouse_filter(Control::MouseFilter::PASS);
    drag({20, 20}, {215, 25});
    EXPECT_TRUE(dropped_on_slot.empty());
    ASSERT_EQ(dropped_on_world.size(), 1u);
    // The zone lets ordinary clicks through to the world and counts as the topmost control.
    EXPECT_EQ(gui->get_control_at({500, 500}), zone);
    EXPECT_FALSE(click({500, 500}));
}

TEST_F(DragDrop, StopFilterEndsTheSearchForATarget) {
    slot_full = true;  // refuses, and STOP keeps the zone behind from being asked
    drag({20, 20}, {215, 25});
    EXPECT_TRUE(dropped_on_slot.empty());
    EXPECT_TRUE(dropped_on_world.empty());
    EXPECT_FALSE(gui->is_drag_successful());
}

TEST_F(DragDrop, RefusedSourceStartsNoDragAndTheParentIsAsked) {
    refuse = true;
    drag({20, 20}, {215, 25});
    EXPECT_TRUE(dropped_on_slot.empty());
    EXPECT_FALSE(gui->is_dragging());

    // A PASS child without data lets its parent offer the drag.
    auto* holder = zone->add_new<Panel>("Holder");
    holder->set_rect({300, 300, 100, 100});
    auto* icon = holder->add_new<Control>("Icon");
    icon->set_rect({10, 10, 20, 20});
    icon->set_mouse_filter(Control::MouseFilter::PASS);
    Vector2 asked_at{-1, -1};
    holder->set_drag_forwarding([&](Vector2 at) { asked_at = at; return Value{{"item", 9}}; }, nullptr, nullptr);
    drag({315, 315}, {215, 25});
    EXPECT_EQ(asked_at, Vector2(15, 15));
    ASSERT_EQ(dropped_on_slot.size(), 1u);
    EXPECT_EQ(dropped_on_slot[0]["item"], 9);
}

TEST_F(DragDrop, EscapeCancelsAndDropEndSignals) {
    std::vector<bool> ends;
    gui->drag_ended.connect([&](bool ok) { ends.push_back(ok); });
    move({20, 20});
    press({20, 20});
    move({215, 25}, true);
    ASSERT_TRUE(gui->is_dragging());
    EXPECT_TRUE(tap(Key::ESCAPE));
    EXPECT_FALSE(gui->is_dragging());
    release({215, 25});
    EXPECT_TRUE(dropped_on_slot.empty());
    drag({20, 20}, {215, 25});
    EXPECT_EQ(ends, (std::vector<bool>{false, true}));
}

TEST_F(DragDrop, ForcedDragDropsOnTheNextRelease) {
    source->force_drag(Value{{"item", 3}});
    EXPECT_TRUE(gui->is_dragging());
    move({210, 20});
    release({210, 20});
    ASSERT_EQ(dropped_on_slot.size(), 1u);
    EXPECT_EQ(dropped_on_slot[0]["item"], 3);
}

// A release that never reaches the GUI (a drag handled outside it took the release) leaves
// no pointer capture behind: the next motion without the button, or the next press, ends it,
// and the click goes to the control under the pointer.
TEST_F(DragDrop, AReleaseTakenElsewhereLeavesNoCaptureBehind) {
    auto* other = zone->add_new<Button>("Other", "Window");
    other->set_rect({400, 10, 60, 40});
    flush();
    int other_presses = 0, source_presses = 0;
    other->pressed.connect([&] { ++other_presses; });
    source->pressed.connect([&] { ++source_presses; });
    struct Case {
        const char* what;
        bool motion_after;  // a motion with no button held comes before the next press
    };
    for (const Case& c : {Case{"the next press", false}, Case{"a motion with the button up", true}}) {
        SCOPED_TRACE(c.what);
        move({20, 20});
        press({20, 20});
        ASSERT_EQ(gui->get_mouse_capture(), source);
        // The release goes to whatever handled the drag; the GUI never sees it.
        if (c.motion_after) {
            move({420, 25});
            EXPECT_EQ(gui->get_mouse_capture(), nullptr);
        }
        const int before = other_presses;
        press({420, 25});
        release({420, 25});
        EXPECT_EQ(other_presses, before + 1);
        EXPECT_EQ(gui->get_mouse_capture(), nullptr);
    }
    EXPECT_EQ(source_presses, 0);
}
