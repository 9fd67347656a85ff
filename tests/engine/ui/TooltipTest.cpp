// Tooltips: the resting delay, custom tooltips built anew each time, and closing.
#include "tests/engine/ui/UiFixture.h"

#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/Popup.h"

using namespace engine;
using engine::testing::UiTest;

class Tooltip : public UiTest {
protected:
    void SetUp() override {
        target = add<Panel>("Target");
        target->set_rect({100, 100, 50, 50});
        target->set_tooltip_text("Sword\nA sharp blade");
        // The tests' steps are chosen around this half second: 0.3 is too short, 0.6 is long
        // enough.
        gui->set_tooltip_delay(0.5);
    }
    Panel* target = nullptr;
};

TEST_F(Tooltip, ShowsAfterTheDelayAndClosesWhenThePointerLeaves) {
    move({110, 110});
    step(0.3);
    EXPECT_EQ(gui->get_tooltip_popup(), nullptr);
    move({112, 110});  // moving starts the wait again
    // Without the restart the two waits would add up to 0.6 and the tooltip would be open by now.
    step(0.3);
    EXPECT_EQ(gui->get_tooltip_popup(), nullptr);
    // Since the last move 0.3 + 0.25 = 0.55 seconds have passed, just over the delay.
    step(0.25);
    Control* popup = gui->get_tooltip_popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_theme_type_variation(), "TooltipPanel");
    auto* label = dynamic_cast<Label*>(popup->find_child("TooltipLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get_text(), "Sword\nA sharp blade");
    // The place follows from where the pointer came to rest, not from where it entered the target.
    EXPECT_EQ(popup->get_position(), Vector2(112, 110) + Gui::TOOLTIP_OFFSET);
    EXPECT_EQ(gui->get_control_at({130, 130}), target);  // the tooltip never takes the pointer
    move({113, 111});
    EXPECT_NE(gui->get_tooltip_popup(), nullptr);  // same tooltip stays while moving on it
    move({400, 400});
    EXPECT_EQ(gui->get_tooltip_popup(), nullptr);
}

TEST_F(Tooltip, CustomTooltipIsBuiltEachTimeItOpens) {
    int builds = 0;
    std::string seen;
    // The builder hands over a new panel by unique_ptr, so a card can't be kept here and shown
    // twice. The counter in the title tells a fresh card from an old one.
    target->set_custom_tooltip_builder([&](const std::string& text) {
        ++builds;
        seen = text;
        auto panel = std::make_unique<PanelContainer>("Card");
        panel->add_new<Label>("Title", "Card " + std::to_string(builds));
        return panel;
    });
    move({110, 110});
    step(0.6);
    ASSERT_NE(gui->get_tooltip_popup(), nullptr);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(seen, "Sword\nA sharp blade");
    EXPECT_NE(gui->get_tooltip_popup()->find_child("Card"), nullptr);
    // The builder's panel takes the place of the standard label instead of joining it.
    EXPECT_EQ(gui->get_tooltip_popup()->find_child("TooltipLabel"), nullptr);
    press({110, 110});  // a press closes it
    release({110, 110});
    EXPECT_EQ(gui->get_tooltip_popup(), nullptr);
    // A new move and a full wait open the tooltip again, and that must call the builder a second
    // time.
    move({111, 111});
    step(0.6);
    EXPECT_EQ(builds, 2);
    auto* title = dynamic_cast<Label*>(gui->get_tooltip_popup()->find_child("Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->get_text(), "Card 2");
}

TEST_F(Tooltip, EmptyTextShowsNothingAndPassChildrenUseTheParents) {
    auto* child = target->add_new<Control>("Child");
    // The rectangle is relative to the target, so the child covers 100 to 120 on screen and the
    // pointer at 105 is over the child.
    child->set_rect({0, 0, 20, 20});
    child->set_mouse_filter(Control::MouseFilter::PASS);
    move({105, 105});
    step(0.6);
    ASSERT_NE(gui->get_tooltip_popup(), nullptr);
    // The child has no text and passes the pointer on, so the target supplies the text and counts
    // as the owner.
    EXPECT_EQ(gui->get_tooltip_owner(), target);
    target->set_tooltip_text("");
    // Leaving closes the open tooltip; coming back starts a new wait, this time with the empty
    // text.
    move({400, 400});
    move({105, 106});
    step(0.6);
    EXPECT_EQ(gui->get_tooltip_popup(), nullptr);
}
