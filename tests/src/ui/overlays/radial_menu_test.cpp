// The radial menu in the real game scene: hover and clicks by radius and
// clockwise angle, the opening that ignores the pointer, the pick's target, the
// moment after closing when the world takes no input, and the three icon forms.

#include <cmath>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/IconFont.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourcePackSet.h"
#include "engine/ui/Label.h"
#include "src/ui/overlays/radial_menu.h"
#include "tests/support/fixtures/local_player_fixture.h"

namespace {

using engine::Vector2;
using game::RadialMenu;
using game::RadialMenuOption;
using game::RadialMenuTarget;

// Opens the menu at one fixed point and works out pointer positions from that centre. Motion and
// clicks are pushed through the tree, as real input would be, and the picks are collected from the
// menu's signal.
class RadialMenuTest : public testfixture::LocalPlayerFixture {
protected:
    // The tests expect the menu's centre to be exactly here, so the distances given to `polar` are
    // distances from the menu's centre.
    static constexpr Vector2 AT{300, 260};

    void SetUp() override {
        LocalPlayerFixture::SetUp();
        // A fatal failure in the base set-up returns only from that function. Without this check
        // the next line would use a scene that may not have been made.
        if (HasFatalFailure()) return;
        menu = scene->radial_menu();
        ASSERT_NE(menu, nullptr);
        // The target is copied into `picks`, so it can still be checked after the menu has closed
        // and dropped its own.
        menu->option_selected.connect([this](const std::string& action, const RadialMenuTarget& target) {
            picks.push_back({action, target});
        });
    }
    // Label and action differ ("L_a" and "a"), so a test can tell which of the two was shown or
    // reported. The options have no icon and no target of their own.
    static std::vector<RadialMenuOption> four() {
        std::vector<RadialMenuOption> options;
        for (const char* action : {"a", "b", "c", "d"}) options.push_back({std::string("L_") + action, action, "", nullptr, {}});
        return options;
    }
    // The step of 0.2 s takes the menu past the opening phase in which it ignores the pointer.
    // Motion sent before that would not set a hover.
    void open(std::vector<RadialMenuOption> options, RadialMenuTarget target = {}) {
        menu->show_menu(AT, std::move(target), std::move(options));
        step(0.2);
    }
    // A pointer at `radius` units, `degrees` clockwise from straight up.
    static Vector2 polar(float radius, float degrees) {
        // With y growing downwards, minus the cosine points up and the sine points right:
        // `polar(60, 0)` is (300, 200) and `polar(60, 90)` is (360, 260), apart from rounding.
        const float a = degrees * std::numbers::pi_v<float> / 180.0f;
        return AT + Vector2{radius * std::sin(a), -radius * std::cos(a)};
    }
    void move_to(Vector2 at) {
        engine::InputEventMouseMotion motion;
        motion.position = at;
        tree->push_input(motion);
    }
    // Sends a press without any motion before it and returns whether something consumed the event.
    // The menu picks by the hovered option, so a test that wants a pick has to call `move_to`
    // first.
    bool press(Vector2 at, engine::MouseButton button = engine::MouseButton::LEFT) {
        engine::InputEventMouseButton event(button, true, at);
        tree->push_input(event);
        return event.is_handled();
    }

    struct Pick {
        std::string action;
        RadialMenuTarget target;
    };
    RadialMenu* menu = nullptr;
    std::vector<Pick> picks;
};

TEST_F(RadialMenuTest, HoverFollowsTheClockwiseAngleAndTheRing) {
    open(four());
    EXPECT_EQ(menu->screen_centre(), AT);
    EXPECT_EQ(menu->center_label()->get_text(), "Select");
    struct Case {
        float radius, degrees;
        int option;
        bool close;
    };
    // Four options take 90 degrees each, clockwise from straight up, so 135 falls in option 1 and
    // 315 in option 3. The ring's outer edge lies between 84 and 86 units, and 31 units is still
    // on the close button. The close row has to stay last, because the label check after the loop
    // depends on it.
    const Case cases[] = {
        {60, 45, 0, false}, {60, 135, 1, false}, {60, 225, 2, false}, {60, 315, 3, false},
        {84, 100, 1, false}, {86, 100, -1, false}, {31, 200, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << " at " << c.degrees << "°");
        move_to(polar(c.radius, c.degrees));
        EXPECT_EQ(menu->hovered_option(), c.option);
        EXPECT_EQ(menu->hovered_close_button(), c.close);
    }
    EXPECT_EQ(menu->center_label()->get_text(), "") << "the close button empties the label";
    move_to(polar(60, 135));
    EXPECT_EQ(menu->center_label()->get_text(), "L_b");

    // One option: the whole ring is that option.
    open({{"One", "one", "", nullptr, {}}});
    // With four options 359 degrees would be the last one; here it must wrap to the only index, 0.
    move_to(polar(50, 359));
    EXPECT_EQ(menu->hovered_option(), 0);
}

TEST_F(RadialMenuTest, ClicksPickOptionsOrCloseAndTheWorldWaitsAfterwards) {
    // Before the opening reaches 0.9 the pointer is not the menu's.
    menu->show_menu(AT, RadialMenuTarget::of(me), four());
    // After 0.02 s the menu is visible but not yet open enough, so the motion sets no hover and
    // the press neither picks nor closes.
    step(0.02);
    move_to(polar(60, 45));
    press(polar(60, 45));
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(menu->hovered_option(), -1);
    EXPECT_TRUE(menu->is_visible());
    EXPECT_FALSE(menu->just_closed());
    step(0.2);

    // A pick names its action and the menu's target, then the menu closes.
    move_to(polar(60, 225));
    // 225 degrees is the middle of the third quarter, index 2, which is action "c".
    EXPECT_TRUE(press(polar(60, 225)));
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].action, "c");
    EXPECT_EQ(picks[0].target.object(), me);
    EXPECT_TRUE(menu->just_closed());
    // The button that made the pick still has to come up. The scene gives that release to the
    // menu, so that it does not act on the world underneath.
    engine::InputEventMouseButton release(engine::MouseButton::LEFT, false, AT);
    EXPECT_TRUE(scene->_radial_menu_takes_input(release));
    step(0.25);
    EXPECT_FALSE(menu->is_visible());
    // Options and target are gone once the closing is over, so a closed menu holds on to no
    // object.
    EXPECT_TRUE(menu->options().empty());
    EXPECT_TRUE(menu->target_object().is_null());
    EXPECT_FALSE(scene->_radial_menu_takes_input(release)) << "0.2 s after closing the world listens again";

    // 86 units out and the centre close without a pick; so does a right press anywhere.
    for (const float radius : {86.0f, 31.0f}) {
        open(four());
        // The angle lies in the first option's quarter both times, so the radius alone makes these
        // presses close instead of pick.
        move_to(polar(radius, 10));
        EXPECT_TRUE(press(polar(radius, 10)));
        EXPECT_TRUE(menu->just_closed());
        step(0.25);
        EXPECT_FALSE(menu->is_visible());
    }
    open(four());
    // The point is far outside the ring and no motion came first: a right press closes without
    // looking at the hover.
    EXPECT_TRUE(press({5, 5}, engine::MouseButton::RIGHT));
    EXPECT_TRUE(menu->just_closed());
    // A click in the ring before any motion does nothing and the menu stays.
    open(four());
    // The position is on the first option, but nothing is hovered since the menu was reopened. The
    // press is consumed, so it does not reach the world.
    EXPECT_TRUE(press(polar(60, 45)));
    EXPECT_TRUE(menu->is_visible());
    EXPECT_FALSE(menu->just_closed());
    // Still the one pick from the beginning; no later closing or click added another.
    EXPECT_EQ(picks.size(), 1u);
}

TEST_F(RadialMenuTest, AnOptionsOwnTargetReplacesTheMenusEvenWhenNull) {
    const engine::Value record{{"action_id", 5}, {"object_id", 901}, {"x", 3}, {"y", 4}, {"z", 0}};
    std::vector<RadialMenuOption> options = four();
    options[0].target = RadialMenuTarget::of(record);
    // An option that is given an empty target differs from one given none: the empty one counts
    // and hides the menu's target, as the second pick shows.
    options[1].target = RadialMenuTarget{};
    for (const float degrees : {45.0f, 135.0f}) {
        // `options` is copied into the call, so both rounds open the same list.
        open(options, RadialMenuTarget::of(me));
        move_to(polar(60, degrees));
        press(polar(60, degrees));
        step(0.25);
    }
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_TRUE(picks[0].target.is_record());
    EXPECT_EQ(picks[0].target.record, record);
    EXPECT_TRUE(picks[1].target.is_null());
}

TEST_F(RadialMenuTest, IconsAreGlyphsPackagedPicturesOrTheirOwnText) {
    EXPECT_EQ(menu->icon_cache_size(), RadialMenu::ICON_PATHS.size()) << "the packaged icons load at start";
    EXPECT_EQ(logged("asset_missing"), 0);
    // One option for each way an icon string can be resolved: a known glyph, a packaged picture,
    // an unknown glyph name, an absolute path and a path that climbs with "..".
    open({{"Eye", "a", "fa:solid/eye", nullptr, {}},
          {"Pic", "b", "assets/ui/icons/icon_eye.png", nullptr, {}},
          {"Text", "c", "fa:solid/no-such-glyph", nullptr, {}},
          {"Outside", "d", "/etc/hostname.png", nullptr, {}},
          {"Climb", "e", "../assets/ui/icons/icon_eye.png", nullptr, {}}});
    // Builds the draw commands now, so they can be read without waiting for a frame.
    menu->update_draw();
    engine::ResourcePackSet files(engine::Paths::data_root());
    engine::FontLibrary library(files);
    // The expected character is looked up through a separate font library, so the test does not
    // hold a copy of the code point.
    const std::string eye = engine::IconFont(library).glyph("solid", "eye");
    // An empty result would match every empty string drawn and make the glyph count meaningless.
    ASSERT_FALSE(eye.empty());
    int glyphs = 0, texts = 0, pictures = 0;
    for (const engine::DrawCommand& command : menu->get_draw_commands()) {
        if (const auto* text = std::get_if<engine::CmdString>(&command)) {
            glyphs += text->run.text == eye;
            texts += text->run.text == "fa:solid/no-such-glyph";
        }
        if (const auto* picture = std::get_if<engine::CmdTextureRect>(&command)) {
            ++pictures;
            EXPECT_EQ(picture->modulate, RadialMenu::COLOR_ICON) << "tinted with the icon colour";
            EXPECT_FLOAT_EQ(picture->rect.size.x, 24.0f);
        }
    }
    EXPECT_EQ(glyphs, 2) << "the glyph and its shadow";
    EXPECT_EQ(texts, 2) << "an unknown glyph shows its own text, outlined";
    EXPECT_EQ(pictures, 1) << "only the packaged picture; paths that leave the data root are not read";
    // The cache has not grown, so the rejected paths left no entry and the eye picture came from
    // those already loaded.
    EXPECT_EQ(menu->icon_cache_size(), RadialMenu::ICON_PATHS.size());
}

// The icons are read after the frame that makes the menu: on the next frame, or at once by a
// menu opened before it.
TEST_F(RadialMenuTest, AMenuReadsItsIconsTheFrameAfterItIsMadeOrWhenOpenedFirst) {
    for (const bool opened_at_once : {false, true}) {
        SCOPED_TRACE(opened_at_once ? "opened in the frame it is made" : "left closed");
        // The parent takes ownership of the new menu, and the returned pointer is used only until
        // the menu is freed at the end of the round.
        auto* made = static_cast<RadialMenu*>(menu->get_parent()->add_child(std::make_unique<RadialMenu>()));
        EXPECT_EQ(made->icon_cache_size(), 0u);
        // Opening must load the icons inside the call, since no frame passes before the check. The
        // other round lets one short step do it.
        if (opened_at_once) made->show_menu(AT, {}, four());
        else step(0.02);
        EXPECT_EQ(made->icon_cache_size(), RadialMenu::ICON_PATHS.size());
        made->free();
        step(0.02);
    }
}

}  // namespace
