// The other controls: menus, drop-downs, dialogs, tabs, lists, ranges, pictures and the colour picker.
#include "tests/engine/ui/UiFixture.h"

#include <functional>

#include "engine/render/Texture.h"
#include "engine/ui/ButtonGroup.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/HFlowContainer.h"
#include "engine/ui/HSlider.h"
#include "engine/ui/HSplitContainer.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/MenuButton.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/TextureProgressBar.h"
#include "engine/ui/TextureRect.h"

using namespace engine;
using engine::testing::UiTest;

// Drives the controls as a user would, with clicks, drags, wheel turns and key taps at computed
// positions, and then compares their state, rectangles or draw commands. Signals are gathered in
// local vectors and counters, so a test can tell a change made by the user from one made by code,
// which several controls must keep silent. Item and tab rectangles are local to their control, so
// tests add its global position where it is not at the origin. Where a check depends on layout,
// flush comes first; where it depends on drawing, update_draw does.
class Controls : public UiTest {};

TEST_F(Controls, MenuButtonOpensItsMenuAndItemsReportTheirIds) {
    auto* button = add<MenuButton>("Menu", "Game");
    button->set_rect({10, 10, 80, 24});
    PopupMenu* menu = button->get_popup();
    menu->add_item("Options", 10);
    menu->add_separator("More");
    menu->add_check_item("Sound", 11);
    // The returned value is the item's index, 3, not its id, 12. Separators take an index too:
    // Options is 0, the separator 1, Sound 2, Off 3 and Language 4. Disabling and rectangles go by
    // index, signals by id.
    const int off = menu->add_item("Off", 12);
    menu->set_item_disabled(off, true);
    auto* sub = menu->add_new<PopupMenu>("Lang");
    sub->add_radio_check_item("English", 20);
    // The submenu is found by its node name, so "Lang" must match the name given to the child
    // above.
    menu->add_submenu_item("Language", "Lang");
    std::vector<int> ids;
    menu->id_pressed.connect([&](int id) { ids.push_back(id); });
    sub->id_pressed.connect([&](int id) { ids.push_back(id); });

    click({20, 20});
    ASSERT_TRUE(menu->is_open());
    // The menu opens flush with the button's left edge and directly below it.
    EXPECT_EQ(menu->get_position(), Vector2(10, button->get_rect().end().y));
    // Kept for the second opening as well, which puts the menu in the same place.
    const Vector2 origin = menu->get_global_position();
    click(origin + menu->get_item_rect(0).center());
    EXPECT_EQ(ids, std::vector<int>{10});
    EXPECT_FALSE(menu->is_open());

    button->show_popup();
    click(origin + menu->get_item_rect(off).center());  // disabled: nothing, stays open
    click(origin + menu->get_item_rect(1).center());    // a separator: nothing
    EXPECT_EQ(ids, std::vector<int>{10});
    EXPECT_TRUE(menu->is_open());
    // Keys walk the enabled items; the submenu opens to the right.
    tap(Key::DOWN);
    // A newly opened menu has no focused item, so the first Down lands on 0. The next one passes
    // separator 1 to reach 2.
    EXPECT_EQ(menu->get_focused_item(), 0);
    tap(Key::DOWN);
    EXPECT_EQ(menu->get_focused_item(), 2);
    tap(Key::DOWN);
    EXPECT_EQ(menu->get_focused_item(), 4);  // skips the disabled one
    tap(Key::RIGHT);
    ASSERT_TRUE(sub->is_open());
    // Opening by key has already focused the submenu's only item, so Enter picks it without a
    // Down. Both menus append to the same vector; a pick that the parent signalled as well would
    // show as a second 20.
    tap(Key::ENTER);
    EXPECT_EQ(ids, (std::vector<int>{10, 20}));
    EXPECT_FALSE(sub->is_open());
    EXPECT_FALSE(menu->is_open());
}

TEST_F(Controls, OptionButtonShowsTheChoiceAndSignalsUserPicks) {
    auto* option = add<OptionButton>("Channel");
    option->set_rect({10, 10, 120, 24});
    option->add_item("Global", 1);
    option->add_separator();
    option->add_item("Trade", 5);
    // The first item added becomes the choice without any call to select.
    EXPECT_EQ(option->get_selected(), 0);
    EXPECT_EQ(option->get_text(), "Global");
    std::vector<int> picked;
    option->item_selected.connect([&](int i) { picked.push_back(i); });
    // Index 2 is Trade, because the separator holds index 1. The id stays 5, and the check mark
    // moves from item 0 to item 2.
    option->select(2);  // by code: no signal
    EXPECT_TRUE(picked.empty());
    EXPECT_EQ(option->get_selected_id(), 5);
    EXPECT_TRUE(option->get_popup()->is_item_checked(2));
    EXPECT_FALSE(option->get_popup()->is_item_checked(0));
    click({20, 20});
    PopupMenu* list = option->get_popup();
    ASSERT_TRUE(list->is_open());
    // The list is at least as wide as the button it drops from.
    EXPECT_GE(list->get_size().x, 120);
    click(list->get_global_position() + list->get_item_rect(0).center());
    // The signal carries the index 0, not the id 1 of "Global".
    EXPECT_EQ(picked, std::vector<int>{0});
    EXPECT_EQ(option->get_text(), "Global");
}

TEST_F(Controls, ConfirmationDialogConfirmsCancelsAndShowsTextLiterally) {
    auto* dialog = add<ConfirmationDialog>("Confirm");
    dialog->set_title("Leave party?");
    dialog->set_text("[b]Anna[/b] will be told.");
    EXPECT_EQ(dialog->get_cancel_button_text(), ConfirmationDialog::DEFAULT_CANCEL_TEXT);
    int confirmed = 0, canceled = 0;
    dialog->confirmed.connect([&] { ++confirmed; });
    dialog->canceled.connect([&] { ++canceled; });
    dialog->popup_centered({300, 0});
    flush();
    EXPECT_TRUE(dialog->is_exclusive());
    // The focus starts on the OK button, which is why the Enter below confirms without any key to
    // move there.
    EXPECT_TRUE(dialog->get_ok_button()->has_focus());
    EXPECT_EQ(dialog->get_label()->get_text(), "[b]Anna[/b] will be told.");
    // Centred: in an area 800 wide, a dialog of 300 starts at (800 - 300) / 2 = 250.
    EXPECT_EQ(dialog->get_position().x, 250);
    tap(Key::ENTER);
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(dialog->is_open());

    dialog->popup_centered();
    // The dialog has been placed anew, so layout must run before the cancel button's position is
    // read.
    flush();
    click(dialog->get_cancel_button()->get_global_rect().center());
    EXPECT_EQ(canceled, 1);
    dialog->popup_centered();
    // Escape counts as cancelling, through the same signal as the button.
    tap(Key::ESCAPE);
    EXPECT_EQ(canceled, 2);
}

TEST_F(Controls, TabContainerShowsOnePageAndTabsCanCloseAndMove) {
    auto* tabs = add<TabContainer>("Tabs");
    tabs->set_rect({0, 0, 300, 200});
    auto* stats = tabs->add_new<Control>("Stats");
    auto* skills = tabs->add_new<Control>("Skills");
    auto* quests = tabs->add_new<Control>("Quests");
    flush();
    EXPECT_EQ(tabs->get_tab_count(), 3);
    // Tab titles come from the names of the page nodes, in the order they were added.
    EXPECT_EQ(tabs->get_tab_title(1), "Skills");
    EXPECT_TRUE(stats->is_visible());
    EXPECT_FALSE(skills->is_visible());
    std::vector<int> changed;
    tabs->tab_changed.connect([&](int i) { changed.push_back(i); });
    TabBar* bar = tabs->get_tab_bar();
    click(bar->get_tab_rect(2).center());
    EXPECT_EQ(changed, std::vector<int>{2});
    EXPECT_TRUE(quests->is_visible());
    EXPECT_FALSE(stats->is_visible());
    flush();
    // The page begins below the bar and inside the panel's top margin. The flush above is needed
    // because this page was hidden until now.
    EXPECT_EQ(quests->get_position().y, bar->get_size().y + tabs->get_theme_stylebox("panel")->get_margin(SIDE_TOP));

    bar->set_tab_close_display_policy(TabBar::CloseButtonPolicy::SHOW_ALWAYS);
    std::vector<int> closes;
    bar->tab_close_pressed.connect([&](int i) { closes.push_back(i); });
    bar->update_draw();
    const Rect2 r = bar->get_tab_rect(1);
    const TextureRef close = bar->get_theme_icon("close");
    const float right = bar->get_theme_stylebox("tab_unselected")->get_margin(SIDE_RIGHT);
    // Aims at the middle of the close mark: in from the tab's right end by the style's right
    // margin, then by half the icon's width.
    click({r.end().x - right - close->get_size().x * 0.5f, r.center().y});
    EXPECT_EQ(closes, std::vector<int>{1});
    EXPECT_EQ(tabs->get_current_tab(), 2);  // the close mark does not select

    bar->set_drag_to_rearrange_enabled(true);
    const Vector2 from = bar->get_tab_rect(0).center();
    // Both ends of the drag are read before it starts, since the tabs change places while it runs.
    const Vector2 to = bar->get_tab_rect(2).center();
    move(from);
    press(from);
    move(from + Vector2{15, 0}, true);
    move(to, true);
    release(to);
    // Stats, Skills, Quests becomes Skills, Quests, Stats: the dragged tab goes to the end and the
    // others each move one place left.
    EXPECT_EQ(bar->get_tab_title(2), "Stats");
    EXPECT_EQ(bar->get_tab_title(0), "Skills");
    EXPECT_EQ(tabs->get_tab_control(2), stats);  // the page moved with its tab
    EXPECT_EQ(tabs->get_current_tab_control(), stats);  // pressing a tab chose it
    EXPECT_TRUE(stats->is_visible());
    EXPECT_FALSE(quests->is_visible());
}

TEST_F(Controls, ItemListSelectsSkipsDisabledAndKeepsTheCurrentInView) {
    auto* list = add<ItemList>("List");
    list->set_rect({0, 0, 150, 60});
    for (int i = 0; i < 30; ++i) list->add_item("Entry " + std::to_string(i));
    list->set_item_disabled(1, true);
    std::vector<int> selected, activated;
    list->item_selected.connect([&](int i) { selected.push_back(i); });
    list->item_activated.connect([&](int i) { activated.push_back(i); });
    click(list->get_item_rect(0).center());
    click(list->get_item_rect(1).center());  // disabled
    EXPECT_EQ(selected, std::vector<int>{0});
    list->grab_focus();
    // The first Down goes from row 0 to 2, as row 1 is disabled, and the other 19 go on to 21.
    for (int i = 0; i < 20; ++i) tap(Key::DOWN);
    EXPECT_EQ(list->get_current(), 21);  // the disabled row is stepped over
    // The rectangle takes scrolling into account, so a row in view lies between 0 and the list's
    // height of 60.
    const Rect2 row = list->get_item_rect(21);
    EXPECT_LE(row.end().y, 60.0f);
    EXPECT_GE(row.position.y, 0.0f);
    tap(Key::ENTER);
    EXPECT_EQ(activated, std::vector<int>{21});
    list->set_select_mode(ItemList::SelectMode::MULTI);
    list->select(3, false);
    list->select(5, false);
    // Row 21 was selected by the keys and survives the change of mode. Passing false adds to the
    // selection instead of replacing it, and the result is in row order, not in the order of
    // selecting.
    EXPECT_EQ(list->get_selected_items(), (std::vector<int>{3, 5, 21}));
}

TEST_F(Controls, RangesSnapClampAndFollowThePointer) {
    auto* slider = add<HSlider>("Volume");
    slider->set_rect({0, 0, 108, 20});
    slider->set_max(100);
    slider->set_step(10);
    std::vector<double> values;
    slider->value_changed.connect([&](double v) { values.push_back(v); });
    // With a step of 10, 43 snaps to 40, and the signal reports the snapped value. The 250 below
    // is clamped to 100 but must leave the vector as it is.
    slider->set_value(43);
    EXPECT_EQ(slider->get_value(), 40);
    slider->set_value_no_signal(250);
    EXPECT_EQ(slider->get_value(), 100);
    EXPECT_EQ(values, std::vector<double>{40});
    click({4, 10});  // the left end
    EXPECT_EQ(slider->get_value(), 0);
    slider->grab_focus();
    tap(Key::RIGHT);
    EXPECT_EQ(slider->get_value(), 10);

    auto* spin = add<SpinBox>("Count");
    spin->set_rect({0, 40, 100, 26});
    spin->set_min(1);
    spin->set_max(5);
    // Changing the text does not change the value; apply reads it. Text that is not a number keeps
    // the old value, and the field is written back to "4".
    spin->get_line_edit()->set_text("4");
    spin->apply();
    EXPECT_EQ(spin->get_value(), 4);
    spin->get_line_edit()->set_text("lots");
    spin->apply();
    EXPECT_EQ(spin->get_value(), 4);
    EXPECT_EQ(spin->get_line_edit()->get_text(), "4");
    wheel({50, 50}, 1);
    EXPECT_EQ(spin->get_value(), 5);

    auto* bar = add<ProgressBar>("Hp");
    bar->set_rect({0, 80, 200, 10});
    bar->set_value(25);
    // On the default range of 0 to 100, 25 fills a quarter of 200 pixels, which is 50. Filled from
    // the other end, the same 50 start at 200 - 50 = 150.
    EXPECT_EQ(bar->get_fill_rect(), Rect2(0, 0, 50, 10));
    bar->set_fill_mode(ProgressBar::FillMode::END_TO_BEGIN);
    EXPECT_EQ(bar->get_fill_rect(), Rect2(150, 0, 50, 10));

    auto* tbar = add<TextureProgressBar>("Xp");
    tbar->set_rect({0, 100, 100, 8});
    tbar->set_value(50);
    tbar->set_fill_mode(TextureProgressBar::FillMode::BILINEAR_LEFT_AND_RIGHT);
    // Half of 100 pixels is 50, growing both ways from the middle, so it starts at (100 - 50) / 2
    // = 25.
    EXPECT_EQ(tbar->get_progress_rect(), Rect2(25, 0, 50, 8));
}

// A bar's scale, value and pictures set again as they are must keep its drawing (an
// overhead bar is set on every update), and any real change must redraw it.
TEST_F(Controls, TextureBarRedrawsOnlyWhenWhatItShowsChanges) {
    auto* bar = add<TextureProgressBar>("Hp");
    bar->set_rect({0, 0, 40, 4});
    // Two separate textures of the same size, so that using one in place of the other later is a
    // real change of picture.
    const TextureRef under = Texture::create(Image(40, 4)), fill = Texture::create(Image(40, 4));
    bar->set_under_texture(under);
    bar->set_progress_texture(fill);
    bar->set_max(200);
    bar->set_value(50);
    bar->set_page(0);
    // The cases run in order on the same bar, and each starts from what the earlier ones left. The
    // "same" rows must come first, while the values set above still hold. The last row sets a null
    // over texture on a bar that never had one, so nothing changes.
    const struct {
        const char* what;
        std::function<void()> apply;
        bool redraws;
    } cases[] = {
        {"same min", [&] { bar->set_min(0); }, false},
        {"same max", [&] { bar->set_max(200); }, false},
        {"same page", [&] { bar->set_page(0); }, false},
        {"same value", [&] { bar->set_value(50); }, false},
        {"same pictures", [&] { bar->set_under_texture(under); bar->set_progress_texture(fill); }, false},
        {"new max", [&] { bar->set_max(100); }, true},
        {"new min", [&] { bar->set_min(10); }, true},
        {"new page", [&] { bar->set_page(5); }, true},
        {"new value", [&] { bar->set_value(60); }, true},
        {"new fill picture", [&] { bar->set_progress_texture(under); }, true},
        {"no picture", [&] { bar->set_over_texture(nullptr); }, false},
    };
    for (const auto& c : cases) {
        // Drawing clears the queued redraw, so the flag read after the call can come only from
        // this case.
        bar->update_draw();
        const double ratio = bar->get_as_ratio();
        c.apply();
        EXPECT_EQ(bar->is_redraw_queued(), c.redraws) << c.what;
        if (!c.redraws) {
            EXPECT_EQ(bar->get_as_ratio(), ratio) << c.what;
        }
    }
    // The bar ends with the values of the "new" rows: the setters must store them besides asking
    // for a redraw.
    EXPECT_EQ(bar->get_min(), 10);
    EXPECT_EQ(bar->get_max(), 100);
    EXPECT_EQ(bar->get_value(), 60);
}

TEST_F(Controls, TextureRectStretchModes) {
    auto tex = Texture::create(Image(40, 20));
    auto* pic = add<TextureRect>("Pic", tex);
    flush();
    EXPECT_EQ(pic->get_size(), Vector2(40, 20));
    pic->set_expand_mode(TextureRect::ExpandMode::IGNORE_SIZE);
    pic->set_size({100, 100});
    pic->set_stretch_mode(TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    // The scale is the smaller of 100 / 40 and 100 / 20, so 2.5: the picture becomes 100 x 50 and
    // starts at (100 - 50) / 2 = 25 down.
    EXPECT_EQ(pic->get_draw_rect(), Rect2(0, 25, 100, 50));
    pic->set_stretch_mode(TextureRect::StretchMode::KEEP_CENTERED);
    // Kept at its own size, it starts at (100 - 40) / 2 = 30 and (100 - 20) / 2 = 40.
    EXPECT_EQ(pic->get_draw_rect(), Rect2(30, 40, 40, 20));
    pic->set_flip_h(true);
    pic->update_draw();
    auto* cmd = std::get_if<CmdTextureRectRegion>(&pic->get_draw_commands().front());
    ASSERT_NE(cmd, nullptr);
    // A horizontal flip is recorded as a negative source width, with the target rectangle left to
    // place the picture.
    EXPECT_LT(cmd->src_rect.size.x, 0);
}

TEST_F(Controls, CheckBoxTogglesAndUsesRadioMarksInAGroup) {
    auto* check = add<CheckBox>("Music", "Music");
    check->set_rect({0, 0, 120, 24});
    click({10, 10});
    EXPECT_TRUE(check->is_pressed());
    // Draws the box afresh and returns the texture of its first plain texture command, which is
    // the mark, or null if there is none. The redraw is queued by hand so that the commands
    // reflect the present state.
    auto mark_of = [&]() -> TextureRef {
        check->queue_redraw();
        check->update_draw();
        for (const DrawCommand& cmd : check->get_draw_commands())
            if (auto* t = std::get_if<CmdTextureRect>(&cmd)) return t->texture;
        return nullptr;
    };
    EXPECT_EQ(mark_of(), check->get_theme_icon("checked"));
    check->set_button_group(std::make_shared<ButtonGroup>());
    // Joining a group leaves the box pressed; only the set of marks changes.
    EXPECT_EQ(mark_of(), check->get_theme_icon("radio_checked"));
}

TEST_F(Controls, ColorPickerSquareStripAndHexField) {
    auto* picker = add<ColorPicker>("Dye");
    flush();
    std::vector<std::string> seen;
    // Passing false drops the alpha digits. These strings also lack the "#" that the hex field
    // shows.
    picker->color_changed.connect([&](Color c) { seen.push_back(c.to_html(false)); });
    picker->set_pick_color(Color::from_html("#ff0000").value());
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(picker->get_hex_edit()->get_text(), "#ff0000");
    // The top-right corner of the square is the pure hue; the bottom is black.
    click({ColorPicker::SQUARE - 0.5f, 0});
    EXPECT_EQ(seen.back(), "ff0000");
    // Along the bottom edge brightness is next to zero, so any column gives black. The small
    // offset keeps the click inside the square.
    click({10, ColorPicker::SQUARE - 0.01f});
    EXPECT_EQ(seen.back(), "000000");
    // Half way down the hue strip is cyan.
    click({ColorPicker::SQUARE - 0.5f, 0});
    // The click before this restores full colour, since a new hue would not show on black. The
    // middle of the strip is half of 360 degrees, 180, which is cyan.
    click({picker->get_hue_rect().center().x, (ColorPicker::SQUARE - 1) * 0.5f});
    EXPECT_EQ(seen.back(), "00ffff");
    picker->get_hex_edit()->grab_focus();
    picker->get_hex_edit()->select_all();
    // Everything is selected first, so typing replaces the old text instead of adding to it.
    type("#3366cc");
    tap(Key::ENTER);
    EXPECT_EQ(seen.back(), "3366cc");
    picker->get_hex_edit()->set_text("nonsense");
    tap(Key::ENTER);
    // Text that is no colour is dropped on Enter, and the field shows the last valid colour again.
    EXPECT_EQ(picker->get_hex_edit()->get_text(), "#3366cc");
}

TEST_F(Controls, FlowWrapsAndSplitDrags) {
    auto* flow = add<HFlowContainer>("Flow");
    // With no gaps, two chips of 40 fit into 100 and a third would need 120. Five chips therefore
    // make three lines, the third chip starts the second line, and the height needed is 3 x 10 =
    // 30.
    flow->add_theme_constant_override("h_separation", 0);
    flow->add_theme_constant_override("v_separation", 0);
    std::vector<Control*> chips;
    for (int i = 0; i < 5; ++i) {
        auto* c = flow->add_new<Control>();
        c->set_custom_minimum_size({40, 10});
        chips.push_back(c);
    }
    flow->set_size({100, 10});
    flush();
    // The number of lines is known only once the width has been laid out, and it raises the
    // minimum height, so a second pass lets the size settle.
    flush();
    EXPECT_EQ(flow->get_line_count(), 3);
    EXPECT_EQ(chips[2]->get_position(), Vector2(0, 10));
    EXPECT_EQ(flow->get_combined_minimum_size().y, 30);

    auto* split = add<HSplitContainer>("Split");
    split->set_rect({0, 100, 200, 50});
    auto* left = split->add_new<Control>();
    left->set_custom_minimum_size({20, 0});
    auto* right = split->add_new<Control>();
    flush();
    const Rect2 d = split->get_dragger_rect();
    // The split starts at x = 0, so the dragger's local x also serves as the global one. The y of
    // 125 is the middle of the split, which runs from 100 to 150.
    const Vector2 grab{d.center().x, 125};
    move(grab);
    press(grab);
    move(grab + Vector2{60, 0}, true);
    release(grab + Vector2{60, 0});
    // The left side starts at its minimum of 20 and gains the 60 dragged. The right side follows
    // after the dragger's own width.
    EXPECT_EQ(left->get_size().x, 80);
    EXPECT_EQ(right->get_position().x, 80 + d.size.x);
}
