// The shared title bar (its parts, properties, signals, header buttons and
// the skinning of a window's own bar) and the tooltip frame: one frame on a
// plain tooltip and one on a custom one, drawn from the packaged nine-slice.

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/render/RecordingCanvas.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxTexture.h"
#include "engine/core/Messages.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/core/tooltip_frame_style.h"
#include "src/core/tooltip_style.h"
#include "src/core/ui_texture.h"
#include "src/core/window_frame_style.h"
#include "src/ui/components/window_skin.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/src/ui/look_test_kit.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

namespace fs = std::filesystem;
using engine::Button;
using engine::Control;
using engine::InputEvent;
using game::PanelTitleBar;
using game::WindowSkin;

class TitleBarTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        // The packaged textures are looked up under this root, so it is set before any bar is
        // made. TearDown clears it because the setting outlives the fixture.
        engine::Paths::set_data_root(SOURCE_ROOT);
        log = tree.add_autoload_new<game::Log>("Log");
    }
    void TearDown() override { engine::Paths::set_data_root({}); }
    // Gives the bar to the tree and returns a plain pointer to it. The flush and the step settle
    // the layout first, so that pointer positions and child rectangles can be used right away.
    PanelTitleBar* bar_in_tree(std::unique_ptr<PanelTitleBar> bar) {
        auto* added = static_cast<PanelTitleBar*>(tree.get_root()->add_child(std::move(bar)));
        added->set_rect({0, 0, 300, 22});
        flush();
        step();
        return added;
    }
    engine::MessageCapture capture;
    game::Log* log = nullptr;
};

TEST_F(TitleBarTest, TitleAndCloseApplyBeforeAndAfterEnteringAndBarInputIsPassedOn) {
    auto made = std::make_unique<PanelTitleBar>();
    // Both settings are made before the bar is in the tree and have to show once it has its parts.
    made->set_title_text("Quests");
    made->set_show_close(false);
    PanelTitleBar* bar = bar_in_tree(std::move(made));
    auto* title = bar->get_node_as<engine::Label>("Bar/Row/Title");
    auto* close = bar->get_node_as<Button>("Bar/Row/CloseButton");
    ASSERT_TRUE(title && close && bar->get_node("Bar/Row/Actions"));
    EXPECT_EQ(title->get_text(), "Quests");
    EXPECT_EQ(title->get_theme_font_size("font_size"), WindowSkin::TITLE_FONT_SIZE);
    EXPECT_FALSE(close->is_visible());
    EXPECT_EQ(close->get_text(), "");
    bar->set_title("Map");
    EXPECT_EQ(title->get_text(), "Map");

    int drags = 0, closes = 0;
    bar->drag_input.connect([&](InputEvent*) { ++drags; });
    bar->close_requested.connect([&] { ++closes; });
    press({50, 10});  // on the title: it lets the pointer through to the bar
    release({50, 10});
    EXPECT_EQ(drags, 2);
    bar->set_show_close(true);
    // The close button has just come into the row, so its position is valid only after the layout
    // has run again.
    flush();
    step();
    const engine::Vector2 on_close = close->get_global_position() + close->get_size() * 0.5f;
    click(on_close);
    EXPECT_EQ(closes, 1);
}

TEST_F(TitleBarTest, HeaderButtonsAppendInOrderOrAreRefusedWithoutTheRow) {
    PanelTitleBar* bar = bar_in_tree(std::make_unique<PanelTitleBar>());
    int refreshed = 0;
    Button* first = bar->add_action("\u27f3", "", [&] { ++refreshed; });
    Button* second = bar->add_action("?", "Help", nullptr);
    ASSERT_TRUE(first && second);
    engine::Node* actions = bar->get_node("Bar/Row/Actions");
    EXPECT_EQ(actions->get_child(0), first);
    EXPECT_EQ(actions->get_child(1), second);
    EXPECT_EQ(second->get_tooltip_text(), "Help");
    EXPECT_TRUE(std::dynamic_pointer_cast<engine::StyleBoxTexture>(first->get_theme_stylebox("normal")));
    EXPECT_EQ(first->get_theme_font_size("font_size"), 10);
    first->pressed.emit();
    EXPECT_EQ(refreshed, 1);

    // queue_free deletes later, so the step is needed before the row is really gone. From then on
    // add_action returns null and reports the missing node on each call, hence two errors for two
    // buttons.
    actions->queue_free();
    step();
    EXPECT_EQ(bar->add_action("x", "", nullptr), nullptr);
    EXPECT_EQ(bar->add_action("y", "", nullptr), nullptr);
    int missing = 0;
    for (const std::string& e : capture.errors()) missing += e.find("ui_node_missing node=PanelTitleBar/Actions") != std::string::npos;
    EXPECT_EQ(missing, 2);
}

TEST_F(TitleBarTest, StyleExistingKeepsStretchedBarsAndSizesTheRest) {
    struct Case {
        std::function<Control*()> make;
        float anchor_bottom;
        float bottom_after;  // offset
        bool spacing;        // a row gets 3 px between its children
        bool empty_panel;
    };
    Control* root = tree.get_root()->add_new<Control>("Window");
    // All bars start with offsets 5 and -4. With the bottom anchored at 0 the height is set from
    // the top: 5 + 22 = 27. With the anchor at 1 the lower edge follows the window, so -4 is left
    // alone. A row gets a gap between its children, while a panel gets an empty style box instead.
    const Case cases[] = {
        {[&] { return root->add_new<engine::Panel>("Bar"); }, 0.0f, 27.0f, false, true},
        {[&] { return root->add_new<engine::HBoxContainer>("Bar"); }, 0.0f, 27.0f, true, false},
        {[&] { return root->add_new<engine::Panel>("Bar"); }, 1.0f, -4.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor_bottom);
        Control* bar = c.make();
        bar->set_anchor(engine::SIDE_BOTTOM, c.anchor_bottom);
        bar->set_offset(engine::SIDE_TOP, 5);
        bar->set_offset(engine::SIDE_BOTTOM, -4);
        auto* title = bar->add_new<engine::Label>("Title", "Depot");
        auto* close = bar->add_new<Button>("Close", "X");
        auto* refresh = bar->add_new<Button>("Refresh", "R");
        auto* note = bar->add_new<engine::Label>("Note", "n");
        // The extras may be of mixed types: a button among them takes the header button's font
        // size of 10, a label keeps its own font.
        PanelTitleBar::style_existing(bar, title, close, {refresh, note});
        EXPECT_TRUE(bar->get_meta(WindowSkin::DENSITY_IGNORE).get<bool>());
        EXPECT_EQ(bar->get_custom_minimum_size().y, 22.0f);
        EXPECT_EQ(bar->get_offset(engine::SIDE_TOP), 5.0f);
        EXPECT_EQ(bar->get_offset(engine::SIDE_BOTTOM), c.bottom_after);
        EXPECT_EQ(bar->get_default_cursor_shape(), engine::CursorShape::MOVE);
        EXPECT_EQ(bar->has_theme_constant_override("separation"), c.spacing);
        if (c.spacing) { EXPECT_EQ(bar->get_theme_constant("separation"), 3); }
        EXPECT_EQ(bar->has_theme_stylebox_override("panel"), c.empty_panel);
        if (c.empty_panel) { EXPECT_EQ(bar->get_theme_stylebox("panel")->get_minimum_size(), engine::Vector2()); }
        EXPECT_EQ(title->get_theme_color("font_color"), WindowSkin::WARM);
        EXPECT_EQ(close->get_text(), "");
        EXPECT_EQ(refresh->get_theme_font_size("font_size"), 10);
        EXPECT_FALSE(note->has_theme_font_size_override("font_size"));
    }
    PanelTitleBar::style_existing(nullptr, nullptr, nullptr);  // every part missing: nothing to do
}

// How many tooltip frames (the packaged nine-slice) the viewport draws.
int frames_drawn(engine::SceneTree& tree) {
    // Works from recorded draw commands, without a GPU. A frame is recognised by its texture,
    // which relies on UiTexture::get returning the same texture for the same name.
    engine::CanvasDrawList list;
    list.build(*engine::Viewport::of_tree(&tree));
    const engine::TextureRef frame = game::UiTexture::get(game::WindowFrameStyle::FRAME_TEXTURE);
    int n = 0;
    for (const auto& recorded : list.commands())
        if (const auto* patch = std::get_if<engine::CmdNinePatch>(recorded.command); patch && patch->texture == frame) ++n;
    return n;
}

class TooltipFrameTest : public TitleBarTest {
protected:
    void SetUp() override {
        TitleBarTest::SetUp();
        user_dir = fs::path(::testing::TempDir()) / "tooltip_frame_user";
        fs::create_directories(user_dir);
        // The user folder is redirected before Global is added, so that whatever it may read or
        // store there stays in a temporary directory.
        engine::Paths::set_user_data_dir(user_dir);
        tree.add_autoload_new<game::Global>("Global");  // installs the project-wide tooltip frame
        target = add<engine::Panel>("Target");
        target->set_rect({100, 100, 50, 50});
        target->set_tooltip_text("Sword");
        gui->set_tooltip_delay(0.1);
    }
    void TearDown() override {
        engine::Paths::set_user_data_dir({});
        fs::remove_all(user_dir);
        TitleBarTest::TearDown();
    }
    int frames_on_hover() {
        // (110, 110) lies inside the target, which covers 100 to 150 both ways, and 0.2 s is
        // longer than the 0.1 s tooltip delay.
        move({110, 110});
        step(0.2);
        flush();
        EXPECT_NE(gui->get_tooltip_popup(), nullptr);
        return frames_drawn(tree);
    }
    fs::path user_dir;
    engine::Panel* target = nullptr;
};

TEST_F(TooltipFrameTest, PlainAndCustomTooltipsEachShowExactlyOneFrame) {
    EXPECT_EQ(frames_on_hover(), 1);
    // The plain tooltip as drawn, written for review (TOOLTIP_CAPTURE names the file).
    if (engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl(); gl.ok()) {
        // The red of this clear colour, 0.2, is above the 0.15 limit tested below, so bare
        // background cannot pass for the dark outline.
        engine::Viewport::of_tree(&tree)->set_clear_color({0.2f, 0.27f, 0.2f, 1});
        gl.renderer->draw_frame(tree);
        const engine::Image picture = gl.renderer->capture_frame();
        const char* wanted = std::getenv("TOOLTIP_CAPTURE");
        const fs::path out = wanted && *wanted ? fs::path(wanted) : fs::path(::testing::TempDir()) / "tooltip_plain.png";
        EXPECT_TRUE(picture.save_png(out.string()));
        // The frame's dark outline at the popup's own edge, the fill inside it.
        const Control* popup = gui->get_tooltip_popup();
        const engine::Vector2 at = popup->get_global_position();
        EXPECT_LT(picture.get_pixel(static_cast<int>(at.x) + 4, static_cast<int>(at.y)).r, 0.15f);
        // One pixel higher lies outside the popup and shows the clear colour, so the outline
        // begins exactly at the popup's edge.
        EXPECT_NE(picture.get_pixel(static_cast<int>(at.x) + 4, static_cast<int>(at.y) - 1), picture.get_pixel(static_cast<int>(at.x) + 4, static_cast<int>(at.y)));
    }
    // Takes the pointer off the target so that the next hover starts the tooltip afresh.
    move({400, 400});
    for (bool prepared : {true, false}) {
        SCOPED_TRACE(prepared);
        // prepared is captured by value because the builder stays on the target and runs later, on
        // hover.
        target->set_custom_tooltip_builder([prepared](const std::string&) {
            auto panel = std::make_unique<engine::PanelContainer>("Card");
            // The card carries a framed style of its own. The popup around it has the project-wide
            // frame as well, so without prepare_custom_tooltip two frames are drawn.
            panel->add_theme_stylebox_override("panel", game::TooltipStyle::panel_style());
            panel->add_new<engine::Label>("Title", "Card");
            if (prepared) game::TooltipStyle::prepare_custom_tooltip(panel.get());
            game::TooltipStyle::ignore_mouse(panel.get());
            return panel;
        });
        // Without the preparation the popup's own frame shows too.
        EXPECT_EQ(frames_on_hover(), prepared ? 1 : 2);
        EXPECT_EQ(gui->get_control_at({130, 130}), target);  // the card never catches the pointer
        move({400, 400});
    }
}

// A tooltip is read over the world: its fill hides whatever lies under it, grass or a white
// wall alike, instead of letting it show through the text.
TEST_F(TooltipFrameTest, TheWorldDoesNotShowThroughATooltip) {
    engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
    if (!gl.ok()) GTEST_SKIP() << gl.error;
    EXPECT_EQ(frames_on_hover(), 1);
    const Control* popup = gui->get_tooltip_popup();
    ASSERT_NE(popup, nullptr);
    // Inside the frame's border: mostly fill, a few letters.
    const engine::Rect2 inner = popup->get_global_rect().grow(-11.0f);
    // The frame's patch margin is 10 px, and 11 are cut from each side. These checks make sure
    // that pixels remain, since the median below needs at least one value.
    ASSERT_GT(inner.size.x, 4.0f);
    ASSERT_GT(inner.size.y, 4.0f);
    // Each ground has a channel of 0.75 or more, so a fill that lets light through is found out:
    // at 80 percent cover over white it would already reach 0.2, above the 0.12 limit.
    const engine::Color grounds[] = {{1, 1, 1, 1}, {0.35f, 0.75f, 0.3f, 1}, {0.9f, 0.85f, 0.5f, 1}};
    for (const engine::Color& ground : grounds) {
        SCOPED_TRACE(ground.to_html());
        // Only the clear colour changes between the pictures; no step is run, so the same tooltip
        // stays open.
        engine::Viewport::of_tree(&tree)->set_clear_color(ground);
        gl.renderer->draw_frame(tree);
        const engine::Image picture = gl.renderer->capture_frame();
        std::vector<float> brightness;
        for (int y = static_cast<int>(inner.position.y); y < static_cast<int>(inner.end().y); ++y)
            for (int x = static_cast<int>(inner.position.x); x < static_cast<int>(inner.end().x); ++x) {
                const engine::Color seen = picture.get_pixel(x, y);
                brightness.push_back(std::max({seen.r, seen.g, seen.b}));
            }
        // nth_element puts the median in its place without sorting the rest. The median is used
        // because the letters cover only a small part of the area; an average would rise with
        // their brightness.
        std::nth_element(brightness.begin(), brightness.begin() + brightness.size() / 2, brightness.end());
        EXPECT_LT(brightness[brightness.size() / 2], 0.12f) << "the fill's median brightness";
    }
}

TEST_F(TitleBarTest, TheTooltipFillLiesThreePixelsInsideItsFrame) {
    game::TooltipFrameStyle style;
    engine::Node2D canvas("Canvas");
    style.draw(canvas, {10, 10, 100, 50});
    const auto shapes = look_test::shapes_of(canvas);
    ASSERT_EQ(shapes.size(), 2u);
    // The fill is drawn first and the frame over it. Moving each side in by 3 gives a corner at
    // 13, 13 and a size of 100 - 6 = 94 by 50 - 6 = 44, so the fill ends underneath the border.
    EXPECT_EQ(shapes[0].rect, engine::Rect2(13, 13, 94, 44));
    EXPECT_EQ(shapes[0].colors[0], game::TooltipFrameStyle::DEFAULT_BG);
    EXPECT_EQ(shapes[1].rect, engine::Rect2(10, 10, 100, 50));  // no outset: the frame stays inside
    const auto* patch = std::get_if<engine::CmdNinePatch>(shapes[1].command);
    ASSERT_TRUE(patch && patch->texture);
    EXPECT_EQ(patch->texture, game::UiTexture::get(game::WindowFrameStyle::FRAME_TEXTURE));
    EXPECT_EQ(patch->margin_top, 10.0f);
    // The frame's centre is left out; otherwise it would be painted over the fill drawn before it.
    EXPECT_FALSE(patch->draw_center);
    EXPECT_EQ(style.get_margin(engine::SIDE_LEFT), 12.0f);
    EXPECT_EQ(style.get_margin(engine::SIDE_BOTTOM), 10.0f);
}

}  // namespace
