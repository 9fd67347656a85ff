// The skin's operations read back from the nodes they style: the tree pass's
// button rule, the button, navigation and pixel-button state tables, the
// skinned dialog, the central-window density pass and the box makers.

#include <functional>
#include <memory>
#include <string>

#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/CheckButton.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HSeparator.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuButton.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/StyleBoxLine.h"
#include "engine/ui/StyleBoxTexture.h"
#include "engine/ui/TabBar.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "engine/render/RecordingCanvas.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "src/core/ui_texture.h"
#include "src/ui/components/window_skin.h"
#include "tests/src/ui/look_test_kit.h"

namespace {

using engine::Button;
using engine::Color;
using engine::Control;
using engine::StyleBoxFlat;
using game::WindowSkin;

// Null when the control has no override of its own or the box is of another kind. The override is
// checked first because get_theme_stylebox can also answer from the inherited theme, which would
// make an unstyled control look styled.
std::shared_ptr<StyleBoxFlat> flat_box(const Control* c, const char* slot) {
    return c->has_theme_stylebox_override(slot) ? std::dynamic_pointer_cast<StyleBoxFlat>(c->get_theme_stylebox(slot)) : nullptr;
}

// Which look a button was given: none, close (pixel art), nav (left bar) or plain.
std::string look_of(const Button* b) {
    // The checks run from the most to the least specific. A navigation button is known by its 2 px
    // left border without a top border, a plain one by its fill. The result "other" makes an
    // unexpected style readable in the failure message.
    if (!b->has_theme_stylebox_override("normal")) return "none";
    if (std::dynamic_pointer_cast<engine::StyleBoxTexture>(b->get_theme_stylebox("normal"))) return "close";
    const auto normal = flat_box(b, "normal");
    if (normal && normal->get_border_width(engine::SIDE_LEFT) == 2 && normal->get_border_width(engine::SIDE_TOP) == 0) return "nav";
    if (normal && normal->get_bg_color() == WindowSkin::BUTTON_BG) return "plain";
    return "other";
}

class WindowSkinTest : public look_test::LookFixture {
protected:
    // Creates a new container under the tree's root at each call, so keep the result instead of
    // calling it twice.
    Control* root() { return tree.get_root()->add_new<engine::VBoxContainer>("Window"); }
};

// Builds a button for each branch of the rule, styles them all in one pass and then reads the
// looks back. Where several rules could apply, the earlier one must win.
TEST_F(WindowSkinTest, TheTreePassButtonRuleFirstMatchWins) {
    const engine::TextureRef icon = engine::Texture::create(engine::Image(8, 8));
    struct Case {
        std::string parent;  // the button's parent's name
        std::function<std::unique_ptr<Button>()> make;
        std::string look;
    };
    // Returns a factory instead of a button: the case table is const and a unique_ptr could not be
    // moved out of it. The parameters are captured by value because the factory runs long after
    // this call has returned.
    auto button = [](std::string text, bool toggle = false, bool flat = false) {
        return [=] {
            auto b = std::make_unique<Button>("Button", text);
            b->set_toggle_mode(toggle);
            b->set_flat(flat);
            return b;
        };
    };
    // Check boxes, switches, option and menu buttons are buttons too, so they must be sorted out
    // before the general rule. A close button is known by its name. The navigation look needs both
    // a toggle button and one of the three sidebar parents: either one alone gives the plain look.
    // A button with neither text nor icon stays unstyled, but an icon alone is enough for the
    // plain look.
    const Case cases[] = {
        {"Box", [] { return std::make_unique<engine::CheckBox>("Check", "Sound"); }, "none"},
        {"Box", [] { return std::make_unique<engine::CheckButton>("Switch", "Music"); }, "none"},
        {"Box", [] { return std::make_unique<engine::OptionButton>("Option"); }, "none"},
        {"Box", [] { return std::make_unique<engine::MenuButton>("Menu", "File"); }, "none"},
        {"Box", [] { return std::make_unique<Button>("CloseButton", "Close"); }, "close"},
        {"Box", button("Flat", false, true), "none"},
        {"Box", button(""), "none"},
        {"TabList", button("Stats", true), "nav"},
        {"Sidebar", button("Stats", true), "nav"},
        {"ProfessionSidebar", button("Stats", true), "nav"},
        {"Box", button("Stats", true), "plain"},
        {"TabList", button("Stats"), "plain"},
        {"Box", [&] { auto b = std::make_unique<Button>("Icon"); b->set_button_icon(icon); return b; }, "plain"},
    };
    Control* window = root();
    std::vector<Button*> made;
    for (const Case& c : cases) {
        auto* parent = window->add_new<engine::VBoxContainer>(c.parent);
        // The parent takes ownership; `made` keeps raw pointers in the order of the cases, so both
        // can be read with the same index.
        made.push_back(static_cast<Button*>(parent->add_child(c.make())));
    }
    WindowSkin::style_tree(window);
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(cases[i].parent + "/" + made[i]->get_name());
        EXPECT_EQ(look_of(made[i]), cases[i].look);
    }
    // Index 4 is the CloseButton case. A case inserted above it would shift this number.
    EXPECT_EQ(made[4]->get_text(), "");  // a close button loses its text
}

// The two marks have separate effects: SKIN_IGNORE keeps the pass out of a whole subtree, while
// DENSITY_IGNORE does not stop the skin at all. The pages inside a tab container are reached like
// other children.
TEST_F(WindowSkinTest, TheTreePassSkipsOnlyMarkedSubtreesAndStylesTabsAndSeparators) {
    Control* window = root();
    auto* skipped = window->add_new<engine::VBoxContainer>("Skipped");
    skipped->set_meta(WindowSkin::SKIN_IGNORE, engine::Value(true));
    // Two levels below the mark, to show that it covers descendants and not just direct children.
    auto* hidden = skipped->add_new<engine::VBoxContainer>("Deep")->add_new<Button>("Button", "Go");
    auto* dense = window->add_new<engine::VBoxContainer>("Dense");
    dense->set_meta(WindowSkin::DENSITY_IGNORE, engine::Value(true));
    auto* styled = dense->add_new<Button>("Button", "Go");
    auto* tabs = window->add_new<engine::TabContainer>("Tabs");
    auto* inside_tabs = tabs->add_new<engine::VBoxContainer>("Page")->add_new<Button>("Button", "Go");
    auto* rule = window->add_new<engine::HSeparator>("Rule");
    WindowSkin::style_tree(window);
    EXPECT_EQ(look_of(hidden), "none");
    EXPECT_EQ(look_of(styled), "plain");
    EXPECT_EQ(look_of(inside_tabs), "plain");
    const auto line = std::dynamic_pointer_cast<engine::StyleBoxLine>(rule->get_theme_stylebox("separator"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->get_color(), Color(0.3f, 0.2f, 0.1f, 0.9f));
    // A horizontal separator needs a horizontal line; the style box has its own direction and does
    // not take it from the node.
    EXPECT_FALSE(line->is_vertical());
    // The strip's slots land on the bar that draws them.
    engine::TabBar* bar = tabs->get_tab_bar();
    // The selected tab is marked by a light bronze line along its bottom edge, with no border at
    // the top.
    const auto selected = flat_box(bar, "tab_selected");
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->get_border_width(engine::SIDE_BOTTOM), 2);
    EXPECT_EQ(selected->get_border_width(engine::SIDE_TOP), 0);
    EXPECT_EQ(selected->get_border_color(), WindowSkin::BRONZE_LIGHT);
    EXPECT_EQ(selected->get_margin(engine::SIDE_LEFT), 12.0f);
    EXPECT_EQ(selected->get_margin(engine::SIDE_TOP), 6.0f);
    const auto background = flat_box(bar, "tabbar_background");
    ASSERT_TRUE(background);
    EXPECT_EQ(background->get_border_width(engine::SIDE_BOTTOM), 1);
    // No margin of its own, so the background does not push the first tab to the right.
    EXPECT_EQ(background->get_margin(engine::SIDE_LEFT), 0.0f);
    EXPECT_EQ(flat_box(bar, "tab_hovered")->get_bg_color(), Color(1, 1, 1, 0.04f));
    EXPECT_EQ(bar->get_theme_color("font_unselected_color"), WindowSkin::MUTED);
    EXPECT_EQ(bar->get_theme_color("font_hovered_color"), WindowSkin::HOVER_TEXT);
    EXPECT_EQ(bar->get_theme_font_size("font_size"), 13);
    // An empty minimum size means that the panel behind the pages adds no padding around them.
    EXPECT_EQ(tabs->get_theme_stylebox("panel")->get_minimum_size(), engine::Vector2());
}

// One row per style and state: the fill, the border and the text colour that belongs to that
// state. The text slots have their own names, which do not simply repeat the state's, so the table
// spells them out.
TEST_F(WindowSkinTest, ButtonAndNavigationStateTables) {
    struct Case {
        // A plain function pointer, which lets the loop tell the two styles apart by comparing it.
        void (*style)(Button*);
        const char* state;
        Color fill, border;
        const char* text_slot;
        Color text;
    };
    // The navigation button keeps its 2 px border in the normal and hover states too, only in this
    // transparent colour. Its width is thus the same in all states, and the text does not move
    // when the button is selected.
    const Color clear{0, 0, 0, 0};
    const Case cases[] = {
        {WindowSkin::style_button, "normal", WindowSkin::BUTTON_BG, WindowSkin::BUTTON_BORDER, "font_color", WindowSkin::WARM},
        {WindowSkin::style_button, "hover", WindowSkin::BUTTON_HOVER_BG, WindowSkin::BRONZE, "font_hover_color", WindowSkin::BRIGHT_TEXT},
        {WindowSkin::style_button, "pressed", WindowSkin::SELECTED_BG, WindowSkin::BRONZE_LIGHT, "font_pressed_color", WindowSkin::WARM},
        {WindowSkin::style_button, "hover_pressed", WindowSkin::SELECTED_BG, WindowSkin::BRONZE_LIGHT, "font_hover_pressed_color", WindowSkin::WARM},
        {WindowSkin::style_button, "disabled", {0.05f, 0.05f, 0.05f, 0.6f}, {0.2f, 0.2f, 0.2f, 0.6f}, "font_disabled_color", {0.45f, 0.43f, 0.4f}},
        {WindowSkin::style_nav_button, "normal", clear, clear, "font_color", WindowSkin::MUTED},
        {WindowSkin::style_nav_button, "hover", {1, 1, 1, 0.04f}, clear, "font_hover_color", WindowSkin::HOVER_TEXT},
        {WindowSkin::style_nav_button, "pressed", {0.55f, 0.36f, 0.18f, 0.16f}, WindowSkin::BRONZE_LIGHT, "font_pressed_color", WindowSkin::WARM},
        {WindowSkin::style_nav_button, "hover_pressed", WindowSkin::SELECTED_BG, WindowSkin::BRONZE_LIGHT, "font_hover_pressed_color", WindowSkin::WARM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // A fresh button for each row, so no state can be left over from another style.
        auto* b = tree.get_root()->add_new<Button>("Button", "Go");
        c.style(b);
        const auto box = flat_box(b, c.state);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->get_bg_color(), c.fill);
        EXPECT_EQ(box->get_border_color(), c.border);
        EXPECT_FALSE(box->is_anti_aliased());
        EXPECT_EQ(box->get_margin(engine::SIDE_LEFT), 12.0f);
        EXPECT_EQ(box->get_margin(engine::SIDE_TOP), 4.0f);
        EXPECT_EQ(b->get_theme_color(c.text_slot), c.text);
        // An empty box draws nothing, so a focused button gets no extra outline over its state.
        EXPECT_TRUE(std::dynamic_pointer_cast<engine::StyleBoxEmpty>(b->get_theme_stylebox("focus")));
        const bool nav = c.style == WindowSkin::style_nav_button;
        // Navigation buttons have a bar on the left alone, plain buttons a 1 px border around
        // them.
        EXPECT_EQ(box->get_border_width(engine::SIDE_LEFT), nav ? 2 : 1);
        EXPECT_EQ(box->get_border_width(engine::SIDE_TOP), nav ? 0 : 1);
        EXPECT_EQ(b->get_theme_font_size("font_size"), nav ? 13 : 12);
        // The minimum height is part of the navigation style only; the plain style is not checked
        // for one here.
        if (nav) { EXPECT_EQ(b->get_custom_minimum_size().y, 30.0f); }
    }
}

// These buttons draw a picture for each state, whose file name is the art's name, an underscore
// and the state. The three styles share the cursor, filter and focus rules and differ in size,
// slicing and text.
TEST_F(WindowSkinTest, PixelButtonsTakeOnePictureAStateAndNeverTheFocus) {
    const std::string art = WindowSkin::BUTTON_ART;
    struct Case {
        std::string art;
        void (*style)(Button*);
        engine::Vector2 minimum;
        // 0 stretches the picture as a whole; 5 keeps its 5 px edges unstretched, so that a header
        // button can grow with its text without a distorted border.
        float slice;  // texture margins of the box
    };
    const Case cases[] = {
        {"close", WindowSkin::style_close, {20, 20}, 0},
        {"blank", WindowSkin::style_header_button, {20, 20}, 5},
        {"zoom_in", [](Button* b) { WindowSkin::style_touch_button(b, "zoom_in"); }, {40, 40}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.art);
        auto* b = tree.get_root()->add_new<Button>("Button", "Text");
        // Set beforehand so that the check for false further down proves that styling clears it. A
        // flat button would not draw its normal box, and the picture would be missing.
        b->set_flat(true);
        c.style(b);
        for (const char* state : WindowSkin::BUTTON_STATES) {
            const auto box = std::dynamic_pointer_cast<engine::StyleBoxTexture>(b->get_theme_stylebox(state));
            ASSERT_TRUE(box) << state;
            ASSERT_NE(box->get_texture(), nullptr) << state << ": run content_ui";
            // Compares the texture object itself and not its pixels, so the style and this test
            // must get the same shared instance from UiTexture.
            EXPECT_EQ(box->get_texture(), game::UiTexture::get(art + c.art + "_" + state + ".png"));
            // The pictures are 20 x 20 for all three. The touch button has a minimum of 40 x 40,
            // so its picture is doubled, which the NEAREST filter does without blurring the
            // pixels.
            EXPECT_EQ(box->get_texture()->get_size(), engine::Vector2(20, 20));
            EXPECT_EQ(box->get_texture_margin(engine::SIDE_TOP), c.slice);
        }
        // The hover_pressed state reuses the pressed box, so hovering over a held button does not
        // change its picture.
        EXPECT_EQ(b->get_theme_stylebox("hover_pressed"), b->get_theme_stylebox("pressed"));
        EXPECT_TRUE(std::dynamic_pointer_cast<engine::StyleBoxEmpty>(b->get_theme_stylebox("focus")));
        EXPECT_EQ(b->get_custom_minimum_size(), c.minimum);
        EXPECT_FALSE(b->is_flat());
        // Without focus a click on such a button does not take the keyboard away from another
        // control.
        EXPECT_EQ(b->get_focus_mode(), Control::FocusMode::NONE);
        EXPECT_EQ(b->get_default_cursor_shape(), engine::CursorShape::POINTING_HAND);
        EXPECT_EQ(b->get_texture_filter(), engine::TextureFilter::NEAREST);
        EXPECT_EQ(b->get_v_size_flags(), Control::SIZE_SHRINK_CENTER);
        // The close picture already contains its sign, so the text is removed; the other two keep
        // theirs.
        EXPECT_EQ(b->get_text(), c.art == "close" ? "" : "Text");
        if (c.art == "blank") {
            const auto box = b->get_theme_stylebox("normal");
            EXPECT_EQ(box->get_margin(engine::SIDE_LEFT), 4.0f);
            EXPECT_EQ(box->get_margin(engine::SIDE_TOP), 0.0f);
            EXPECT_EQ(b->get_theme_font_size("font_size"), 10);
            EXPECT_EQ(b->get_theme_color("font_color"), WindowSkin::WARM);
            EXPECT_EQ(b->get_theme_color("font_hover_color"), WindowSkin::BRIGHT_TEXT);
        }
    }
}

// Three things in one pass: the cancel label, the frame that also covers the title strip, and the
// two buttons. Each case uses a new dialog, since the label is set before styling.
TEST_F(WindowSkinTest, DialogsTakeTheSolidFrameOverTheirTitleAndOnlyTheDefaultCancelIsTranslated) {
    // Differs from "Cancel" on purpose: with an identical translation the test could not tell a
    // translated label from an untouched one.
    engine::TranslationServer::get().add_translation("en", "CANCEL_BUTTON", "Never mind");
    struct Case {
        std::string cancel_before, cancel_after;
    };
    // The comparison with the default label is exact. A label chosen by the caller stays, and so
    // does one that differs merely in its capital letter.
    const Case cases[] = {{"Cancel", "Never mind"}, {"QUEST_KEEP", "QUEST_KEEP"}, {"cancel", "cancel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancel_before);
        auto* dialog = tree.get_root()->add_new<engine::ConfirmationDialog>("Confirm");
        dialog->set_cancel_button_text(c.cancel_before);
        WindowSkin::style_dialog(dialog);
        EXPECT_EQ(dialog->get_cancel_button_text(), c.cancel_after);
        const auto border = std::dynamic_pointer_cast<game::WindowFrameStyle>(dialog->get_theme_stylebox("embedded_border"));
        ASSERT_TRUE(border);
        EXPECT_EQ(border->mode, game::WindowFrameStyle::Mode::SOLID);
        EXPECT_EQ(border->header_height, 24.0f);
        // The title strip lies above the dialog's own area, so the frame reaches up by the strip's
        // full 24 px. header_height has the same value, which makes the header band fill exactly
        // that strip.
        EXPECT_EQ(border->title_outset, 24.0f);
        // The border must not add padding, because the panel box below already sets the margins of
        // the content.
        EXPECT_EQ(border->get_minimum_size(), engine::Vector2());
        // The same box for both states, so the frame does not change when the dialog loses the
        // focus.
        EXPECT_EQ(dialog->get_theme_stylebox("embedded_unfocused_border"), dialog->get_theme_stylebox("embedded_border"));
        EXPECT_EQ(dialog->get_theme_constant("title_height"), 24);
        EXPECT_EQ(dialog->get_theme_font_size("title_font_size"), 13);
        EXPECT_EQ(dialog->get_theme_color("title_color"), WindowSkin::WARM);
        EXPECT_EQ(dialog->get_theme_constant("close_h_offset"), 34);
        // Measured upwards from the bottom of the strip: the icon's top is at 24 - 22 = 2, and its
        // 20 px leave 2 px below it.
        EXPECT_EQ(dialog->get_theme_constant("close_v_offset"), 22);
        EXPECT_EQ(dialog->get_theme_icon("close"), game::UiTexture::get(std::string(WindowSkin::BUTTON_ART) + "close_normal.png"));
        EXPECT_EQ(dialog->get_theme_stylebox("panel")->get_margin(engine::SIDE_LEFT), 12.0f);
        EXPECT_EQ(dialog->get_theme_stylebox("panel")->get_margin(engine::SIDE_TOP), 10.0f);
        EXPECT_EQ(dialog->get_theme_constant("buttons_separation"), 8);
        for (Button* b : {dialog->get_ok_button(), dialog->get_cancel_button()}) {
            EXPECT_EQ(look_of(b), "plain");
            EXPECT_EQ(b->get_custom_minimum_size(), engine::Vector2(90, 26));
        }
    }
}

// Checks what is really drawn, where the test before reads the theme values. Change the strip's
// height, the frame's outset and the close offsets together, or the band and the icon no longer
// line up.
TEST_F(WindowSkinTest, ASkinnedDialogsFrameCoversItsTitleStripAndTheCloseIconSitsInIt) {
    auto* dialog = tree.get_root()->add_new<engine::ConfirmationDialog>("Confirm");
    dialog->set_title("Leave?");
    WindowSkin::style_dialog(dialog);
    // The requested height of 0 leaves the height to the dialog, so the checks below use the size
    // read after the popup.
    dialog->popup(engine::Rect2{{50, 40}, {300, 0}});
    engine::CanvasDrawList list;
    list.build(*engine::Viewport::of_tree(&tree));
    const auto shapes = look_test::shapes_of(*dialog);
    const engine::Vector2 size = dialog->get_size();
    // The order matters: the first gradient is the body and the last one the header band drawn
    // over it.
    const auto gradients = look_test::of_kind(shapes, "gradient");
    ASSERT_FALSE(gradients.empty());
    EXPECT_EQ(gradients.front().rect, engine::Rect2({0, 0}, size));           // the body from the strip's top
    EXPECT_EQ(gradients.back().rect, engine::Rect2(0, 0, size.x, 24));        // the header band is the strip
    const engine::TextureRef close = game::UiTexture::get(std::string(WindowSkin::BUTTON_ART) + "close_normal.png");
    // Without this flag the test would pass even if the icon were never drawn, as the rect is
    // checked only for a command that is found.
    bool icon = false;
    for (const auto& c : dialog->get_draw_commands())
        if (const auto* t = std::get_if<engine::CmdTextureRect>(&c); t && t->texture == close) {
            EXPECT_EQ(t->rect, engine::Rect2(size.x - 34, 2, 20, 20));  // centred in the 24 px strip
            icon = true;
        }
    EXPECT_TRUE(icon);
}

// A central window gets the solid frame on its root, section boxes on the panels within and a
// spacing of 8. A subtree marked with DENSITY_IGNORE keeps its spacing and its panels, but its
// buttons are still skinned.
TEST_F(WindowSkinTest, CentralWindowsKeepTheirSolidRootAndMarkedSpacing) {
    auto* window = tree.get_root()->add_new<engine::PanelContainer>("Character");
    auto* column = window->add_new<engine::VBoxContainer>("Column");
    auto* grid = column->add_new<engine::GridContainer>("Stats", 2);
    auto* inner = column->add_new<engine::PanelContainer>("Inner");
    auto* marked = column->add_new<engine::VBoxContainer>("Statistics");
    marked->set_meta(WindowSkin::DENSITY_IGNORE, engine::Value(true));
    auto* marked_row = marked->add_new<engine::VBoxContainer>("Row");
    auto* marked_panel = marked->add_new<engine::PanelContainer>("Panel");
    auto* marked_button = marked->add_new<Button>("Button", "Raise");
    WindowSkin::style_central(window);
    // The root is a panel container as well, so it would get a section box like the inner panel if
    // the density pass did not leave it out.
    EXPECT_TRUE(std::dynamic_pointer_cast<game::WindowFrameStyle>(window->get_theme_stylebox("panel")));
    EXPECT_EQ(column->get_theme_constant("separation"), 8);
    EXPECT_EQ(grid->get_theme_constant("h_separation"), 8);
    EXPECT_EQ(grid->get_theme_constant("v_separation"), 8);
    const auto section = flat_box(inner, "panel");
    ASSERT_TRUE(section);
    EXPECT_EQ(section->get_margin(engine::SIDE_LEFT), 8.0f);
    // The vertical margin is 0.6 of the horizontal one: 8 * 0.6 = 4.8. It is not a whole number,
    // hence the comparison with a float tolerance.
    EXPECT_FLOAT_EQ(section->get_margin(engine::SIDE_TOP), 4.8f);
    EXPECT_FALSE(marked->has_theme_constant_override("separation"));
    // The mark sits on the parent, and it must hold for the row and the panel below it as well.
    EXPECT_FALSE(marked_row->has_theme_constant_override("separation"));
    EXPECT_FALSE(marked_panel->has_theme_stylebox_override("panel"));
    EXPECT_EQ(look_of(marked_button), "plain");  // the skin still reaches it
}

TEST_F(WindowSkinTest, BoxMakersAndSingleOperations) {
    const auto section = WindowSkin::section(10);
    EXPECT_EQ(section->get_margin(engine::SIDE_LEFT), 10.0f);
    // 10 * 0.6 = 6, the same ratio as above; a well, in contrast, has equal margins on all four
    // sides.
    EXPECT_EQ(section->get_margin(engine::SIDE_BOTTOM), 6.0f);
    EXPECT_EQ(section->get_bg_color(), WindowSkin::SECTION_BG);
    EXPECT_EQ(section->get_border_color(), Color(0.3f, 0.2f, 0.1f, 0.45f));
    const auto well = WindowSkin::well(10);
    for (auto side : {engine::SIDE_LEFT, engine::SIDE_TOP, engine::SIDE_RIGHT, engine::SIDE_BOTTOM})
        EXPECT_EQ(well->get_margin(side), 10.0f);
    EXPECT_EQ(well->get_bg_color(), WindowSkin::INSET_BG);
    const auto row = WindowSkin::row(true);
    EXPECT_EQ(row->get_bg_color(), WindowSkin::ROW_HOVER_BG);
    EXPECT_EQ(row->get_border_width(engine::SIDE_BOTTOM), 1);
    EXPECT_EQ(row->get_border_width(engine::SIDE_TOP), 0);
    // Without the hover argument the row's fill is fully transparent.
    EXPECT_EQ(WindowSkin::row()->get_bg_color().a, 0.0f);
    // With true as the last argument the border is a bar on the left: 2 px there and none on the
    // right.
    const auto bar = WindowSkin::flat(WindowSkin::BUTTON_BG, WindowSkin::BRONZE, 3, 2, 1, true);
    EXPECT_EQ(bar->get_border_width(engine::SIDE_LEFT), 2);
    EXPECT_EQ(bar->get_border_width(engine::SIDE_RIGHT), 0);

    auto* docked = tree.get_root()->add_new<engine::PanelContainer>("Minimap");
    WindowSkin::dock(docked);
    const auto light = std::dynamic_pointer_cast<game::WindowFrameStyle>(docked->get_theme_stylebox("panel"));
    ASSERT_TRUE(light);
    EXPECT_EQ(light->mode, game::WindowFrameStyle::Mode::LIGHT);
    auto* content = tree.get_root()->add_new<Control>("Content");
    // The negative right and bottom offsets move those edges inwards, which leaves 6 px free at
    // the sides and below but just 1 at the top.
    WindowSkin::inset(content);
    EXPECT_EQ(content->get_offset(engine::SIDE_LEFT), 6.0f);
    EXPECT_EQ(content->get_offset(engine::SIDE_TOP), 1.0f);
    EXPECT_EQ(content->get_offset(engine::SIDE_RIGHT), -6.0f);
    EXPECT_EQ(content->get_offset(engine::SIDE_BOTTOM), -6.0f);
    const auto rule = WindowSkin::rule();
    EXPECT_EQ(rule->get_name(), "Rule");
    EXPECT_EQ(rule->get_color(), WindowSkin::RULE);
    // No minimum width: the line takes what its container gives it and insists only on being 1 px
    // high.
    EXPECT_EQ(rule->get_custom_minimum_size(), engine::Vector2(0, 1));
    EXPECT_EQ(rule->get_mouse_filter(), Control::MouseFilter::IGNORE);
    auto* title = tree.get_root()->add_new<engine::Label>("Title", "Settings");
    WindowSkin::style_title(title);
    EXPECT_EQ(title->get_theme_font_size("font_size"), 13);
    EXPECT_EQ(title->get_theme_color("font_shadow_color"), Color(0, 0, 0, 0.9f));
    EXPECT_EQ(title->get_theme_constant("shadow_offset_y"), 1);
    // The title ignores the pointer, so clicks on the text go to whatever lies beneath, such as a
    // bar that can be dragged.
    EXPECT_EQ(title->get_mouse_filter(), Control::MouseFilter::IGNORE);
}

}  // namespace
