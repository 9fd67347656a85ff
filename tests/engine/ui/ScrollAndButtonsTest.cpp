// Scrolling a long list, button groups and states, themes and style boxes.
#include "tests/engine/ui/UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/ButtonGroup.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"

using namespace engine;
using engine::testing::UiTest;

// Row i spans 20*i to 20*i + 20 in a list 400 tall, seen through a view 100 tall, so the scroll
// offset runs from 0 to 300. The expected numbers in these tests follow from that, and a change to
// the row count, row height or view height shifts them.
class Scrolling : public UiTest {
protected:
    void SetUp() override {
        scroll = add<ScrollContainer>("Scroll");
        scroll->set_rect({0, 0, 200, 100});
        list = scroll->add_new<VBoxContainer>("List");
        // The rows ask for no width of their own, so the list has to take the width the container
        // offers.
        list->set_h_size_flags(Control::SIZE_EXPAND_FILL);
        // A gap between rows would add to each row's offset and break the plain multiples of 20.
        list->add_theme_constant_override("separation", 0);
        for (int i = 0; i < 20; ++i) {
            auto* row = list->add_new<Panel>("Row" + std::to_string(i));
            // FollowFocusKeepsTheFocusedRowInView calls grab_focus on a row, so the rows must
            // accept focus.
            row->set_focus_mode(Control::FocusMode::ALL);
            row->set_custom_minimum_size({0, 20});
            rows.push_back(row);
        }
        // Minimum sizes and container layouts are deferred calls; they have to run before a test
        // reads a size or scrolls.
        flush();
    }
    ScrollContainer* scroll = nullptr;
    VBoxContainer* list = nullptr;
    // The index is the row number, so rows[10] is the eleventh from the top.
    std::vector<Panel*> rows;
};

TEST_F(Scrolling, EnsureVisibleScrollsTheLeast) {
    EXPECT_TRUE(scroll->get_v_scroll_bar()->is_visible());
    EXPECT_FALSE(scroll->get_h_scroll_bar()->is_visible());
    EXPECT_EQ(list->get_size().y, 400);
    // The vertical bar takes its width away from the list instead of lying over it.
    EXPECT_EQ(list->get_size().x, 200 - scroll->get_v_scroll_bar()->get_size().x);
    scroll->ensure_control_visible(rows[10]);
    EXPECT_EQ(scroll->get_scroll_vertical(), 120);  // row 10 ends at 220; the view is 100 tall
    // Scrolling moves the list itself: an offset of 120 puts its top 120 above the view.
    EXPECT_EQ(list->get_position().y, -120);
    scroll->ensure_control_visible(rows[10]);
    EXPECT_EQ(scroll->get_scroll_vertical(), 120);  // already in view
    // Row 2 spans 40 to 60 and lies above a view that starts at 120. Scrolling up stops as soon as
    // the row's top edge meets the view's, at 40, not at the position where its bottom would fit.
    scroll->ensure_control_visible(rows[2]);
    EXPECT_EQ(scroll->get_scroll_vertical(), 40);
    // The pointer reaches only what is in view.
    EXPECT_EQ(gui->get_control_at({50, 5}), rows[2]);
}

TEST_F(Scrolling, WheelOverAButtonScrollsAndStopsAtTheEnds) {
    // A negative wheel step moves towards the end of the list, a positive one back to its start.
    EXPECT_TRUE(wheel({50, 50}, -1));
    EXPECT_GT(scroll->get_scroll_vertical(), 0);
    // Fifty steps overshoot on purpose, so that the limit decides where the list stops and not the
    // size of a step: 400 of content less 100 of view leaves 300.
    for (int i = 0; i < 50; ++i) wheel({50, 50}, -1);
    EXPECT_EQ(scroll->get_scroll_vertical(), 300);
    for (int i = 0; i < 50; ++i) wheel({50, 50}, 1);
    EXPECT_EQ(scroll->get_scroll_vertical(), 0);
    // At the top, a further wheel step is still used up by the list.
    EXPECT_TRUE(wheel({50, 50}, 1));
}

TEST_F(Scrolling, FollowFocusKeepsTheFocusedRowInView) {
    scroll->set_follow_focus(true);
    // No flush follows: the scroll happens within the focus change. Row 15 ends at 320, and 320 -
    // 100 gives 220.
    rows[15]->grab_focus();
    EXPECT_EQ(scroll->get_scroll_vertical(), 220);
}

class Buttons : public UiTest {};

// Covers both ways of pressing a group member, by click and by code; in each case the group has to
// release the member pressed before.
TEST_F(Buttons, GroupKeepsOnePressedAndNoSignalRestores) {
    auto group = std::make_shared<ButtonGroup>();
    std::vector<Button*> b;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        auto* button = add<Button>("B" + std::to_string(i), "B");
        button->set_toggle_mode(true);
        button->set_button_group(group);
        // The buttons cover x 0 to 40, 50 to 90 and 100 to 140, so the clicks at x 10 and x 60 hit
        // the first and the second.
        button->set_rect({static_cast<float>(i) * 50, 0, 40, 30});
        // The index is captured by value because the loop variable changes and ends; the log by
        // reference because all three buttons write into it, which keeps their order.
        button->toggled.connect([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
        b.push_back(button);
    }
    click({10, 10});
    click({60, 10});
    // The second click makes two entries: the old member reports its release before the new one
    // reports its press.
    EXPECT_EQ(log, (std::vector<std::string>{"0+", "0-", "1+"}));
    EXPECT_EQ(group->get_pressed_button(), b[1]);
    click({60, 10});  // the pressed member stays pressed
    EXPECT_TRUE(b[1]->is_pressed());
    log.clear();
    // The silent press still goes through the group: button 1 is released and button 2 becomes the
    // pressed one, and neither change reaches the log.
    b[2]->set_pressed_no_signal(true);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(b[1]->is_pressed());
    EXPECT_EQ(group->get_pressed_button(), b[2]);
}

TEST_F(Buttons, ActionOnPressDisabledAndStateStyles) {
    auto* button = add<Button>("B", "Go");
    button->set_rect({0, 0, 80, 30});
    int presses = 0;
    button->pressed.connect([&] { ++presses; });
    // In this mode the signal comes with the press, so the count is already 1 before the button is
    // released.
    button->set_action_mode(BaseButton::ActionMode::BUTTON_PRESS);
    move({10, 10});
    EXPECT_EQ(std::string(button->get_state_name()), "hover");
    press({10, 10});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(std::string(button->get_state_name()), "pressed");
    // Releasing first ends the press, so the click further down starts from a button that is only
    // disabled.
    release({10, 10});
    button->set_disabled(true);
    click({10, 10});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(std::string(button->get_state_name()), "disabled");

    // Each state draws its own box.
    auto red = std::make_shared<StyleBoxFlat>(Color{1, 0, 0, 1});
    button->add_theme_stylebox_override("disabled", red);
    button->update_draw();
    const auto& cmds = button->get_draw_commands();
    ASSERT_FALSE(cmds.empty());
    // The box is drawn first, behind the caption, so the front command is the state's fill. get_if
    // gives null for another kind of command, which the assertion catches before the colour is
    // read.
    auto* fill = std::get_if<CmdRect>(&cmds.front());
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->color, Color(1, 0, 0, 1));
}

class Themes : public UiTest {};

// Each step adds a source that outranks the ones before it and gives it a colour of its own, so an
// assertion holds only if the lookup stops at the newest source. The steps build on each other and
// can't be reordered.
TEST_F(Themes, LookupOrderOverridesAncestorsVariationsProjectDefault) {
    auto* outer = add<Panel>("Outer");
    auto* inner = outer->add_new<Button>("Inner", "x");
    // The engine default.
    EXPECT_EQ(inner->get_theme_color("font_color"), default_theme::TEXT);
    // The project theme over it.
    auto project = std::make_shared<Theme>();
    project->set_color("font_color", "Button", {0, 0, 1, 1});
    gui->set_project_theme(project);
    EXPECT_EQ(inner->get_theme_color("font_color"), Color(0, 0, 1, 1));
    // An ancestor's theme over that.
    auto window = std::make_shared<Theme>();
    window->set_color("font_color", "Button", {0, 1, 0, 1});
    outer->set_theme(window);
    EXPECT_EQ(inner->get_theme_color("font_color"), Color(0, 1, 0, 1));
    // A type variation falls back to its base type.
    window->set_type_variation("HeaderButton", "Button");
    window->set_color("font_color", "HeaderButton", {1, 1, 0, 1});
    inner->set_theme_type_variation("HeaderButton");
    EXPECT_EQ(inner->get_theme_color("font_color"), Color(1, 1, 0, 1));
    // No theme set up here has a "normal" box for HeaderButton, so the lookup goes on to Button.
    // The expected box is the project theme's if it has one, else the default theme's.
    EXPECT_EQ(inner->get_theme_stylebox("normal"), project->get_stylebox("normal", "Button") ? project->get_stylebox("normal", "Button") : gui->get_default_theme()->get_stylebox("normal", "Button"));
    // The control's own override wins over everything.
    inner->add_theme_color_override("font_color", {1, 0, 1, 1});
    EXPECT_EQ(inner->get_theme_color("font_color"), Color(1, 0, 1, 1));
    // The override only hid the themes' values; once it is gone, the variation's yellow shows
    // again.
    inner->remove_theme_color_override("font_color");
    EXPECT_EQ(inner->get_theme_color("font_color"), Color(1, 1, 0, 1));
    // Changing a theme in use redraws its controls.
    inner->update_draw();
    // The button was drawn just before, so the queued redraw checked next is put down to this
    // change and not to the earlier ones.
    window->set_color("font_color", "HeaderButton", {0.5f, 0.5f, 0.5f, 1});
    EXPECT_TRUE(inner->is_redraw_queued());
}

// Four unequal border widths make a mixed-up side show in the numbers. The colours are half
// transparent, where an overlap would be drawn visibly denser.
TEST_F(Themes, FlatBoxDrawsPixelExactBordersWithoutOverlap) {
    auto* panel = add<Panel>("P");
    panel->set_rect({0, 0, 20, 10});
    auto box = std::make_shared<StyleBoxFlat>(Color{0, 0, 0, 0.5f});
    box->set_border_color({1, 1, 1, 0.5f});
    box->set_border_width(SIDE_LEFT, 2);
    box->set_border_width(SIDE_TOP, 1);
    box->set_border_width(SIDE_RIGHT, 1);
    box->set_border_width(SIDE_BOTTOM, 3);
    panel->add_theme_stylebox_override("panel", box);
    panel->update_draw();
    std::vector<Rect2> rects;
    // The summed area shows gaps and overlaps: the fill has 17 * 6 = 102 and the borders must add
    // the other 98 of the panel's 20 * 10.
    float area = 0;
    for (const DrawCommand& cmd : panel->get_draw_commands())
        if (auto* r = std::get_if<CmdRect>(&cmd)) {
            rects.push_back(r->rect);
            area += r->rect.size.x * r->rect.size.y;
        }
    // One rectangle for the fill and one for each side.
    ASSERT_EQ(rects.size(), 5u);
    // Left 2 and top 1 give the corner; 20 - 2 - 1 = 17 and 10 - 1 - 3 = 6 give the size.
    EXPECT_EQ(rects[0], Rect2(2, 1, 17, 6));  // the fill inside the borders
    EXPECT_EQ(area, 200.0f);                   // every pixel once
    // The borders alone set the minimum: 2 + 1 across and 1 + 3 down.
    EXPECT_EQ(box->get_minimum_size(), Vector2(3, 4));
    // Rounded or soft boxes go out as triangles.
    box->set_corner_radius_all(3);
    box->set_anti_aliased(true);
    panel->update_draw();
    // The box was changed in place through the shared pointer. The explicit request makes the next
    // update rebuild the commands whether or not that change queued a redraw.
    panel->queue_redraw();
    panel->update_draw();
    ASSERT_FALSE(panel->get_draw_commands().empty());
    EXPECT_NE(std::get_if<CmdTriangles>(&panel->get_draw_commands().front()), nullptr);
}
