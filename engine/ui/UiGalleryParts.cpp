/*
 * Draws small pixel textures from rows of characters and fills the gallery's sections with
 * controls whose states are set by hand. second_column divides its column into rows and hands them
 * to the section builders, while menu_bar and dialogs add to the root they are given and
 * drag_in_progress starts a drag from its zone. The sections share title for headings, row_of for
 * spaced containers and slot for framed icons, which the dragged preview uses as well. The order
 * of calls is part of the picture, since it decides where children land in their containers and
 * which ones cover others.
 */
#include "engine/ui/UiGalleryParts.h"

#include "engine/core/Value.h"
#include "engine/ui/AcceptDialog.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/DefaultTheme.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/Gui.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HFlowContainer.h"
#include "engine/ui/HSplitContainer.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/MenuButton.h"
#include "engine/ui/NinePatchRect.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/PopupMenu.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/Separator.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TabBar.h"
#include "engine/ui/TextEdit.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "engine/ui/VFlowContainer.h"
#include "engine/ui/VSlider.h"
#include "engine/ui/VSplitContainer.h"

namespace engine::gallery {
namespace {

const Color INK{0.05f, 0.035f, 0.02f, 1};

// Each string is one row of pixels, and each character picks a palette colour by position: '#' the
// first, '+' the second, 'o' the third and 'x' the fourth. A '.' has no palette entry. Reordering
// the colours therefore repaints the icon without any change to its rows.
TextureRef coin_icon() {
    return make_pixel_icon({"............", "....####....", "...#++++#...", "..#+oooo+#..", "..#+o++o+#..", "..#+oooo+#..",
                            "...#++++#...", "..#.####.#..", ".#+#....#+#.", ".#+o####o+#.", "..#++++++#..", "...######..."},
                           {{0.3f, 0.18f, 0.04f, 1}, {1, 0.84f, 0.36f, 1}, {0.85f, 0.6f, 0.16f, 1}});
}

TextureRef shield_icon() {
    return make_pixel_icon({".##########.", "#++++##oooo#", "#++++##oooo#", "#++++##oooo#", "##########x#",
                            "#oooo##++++#", ".#ooo##+++#.", ".#ooo##+++#.", "..#oo##++#..", "...#o##+#...",
                            "....####....", ".....##....."},
                           {{0.2f, 0.14f, 0.1f, 1}, {0.7f, 0.2f, 0.18f, 1}, {0.86f, 0.82f, 0.72f, 1}, {0.5f, 0.45f, 0.4f, 1}});
}

TextureRef scroll_icon() {
    return make_pixel_icon({"..########..", ".#++++++++#.", ".#+oooooo+#.", "..#++++++#..", "..#+xxxx+#..", "..#++++++#..",
                            "..#+xxx++#..", "..#++++++#..", "..#+xxxx+#..", ".#++++++++#.", ".#+oooooo+#.", "..########.."},
                           {{0.3f, 0.2f, 0.1f, 1}, {0.93f, 0.85f, 0.66f, 1}, {0.7f, 0.55f, 0.35f, 1}, {0.45f, 0.35f, 0.25f, 1}});
}

TextureRef key_icon() {
    return make_pixel_icon({"............", "..####......", ".#++++#.....", "#++##++#....", "#+#..#+#....", "#++##++######",
                            ".#++++++++++#", "..####+#+#+#.", "......#.#.#..", "............"},
                           {{0.25f, 0.16f, 0.05f, 1}, {0.9f, 0.72f, 0.3f, 1}});
}

// Slot frames as nine-slices: a dark rim, a bevel and a well in the middle.
TextureRef slot_frame(const Color& rim, const Color& light, const Color& dark, const Color& well) {
    // The light colour runs along the top and left inside the rim and the dark one along the
    // bottom and right. Rim and bevel take two pixels on every side of the 8 by 8 picture, which
    // leaves a 4 by 4 well; the patch margins in slot must match that.
    return make_pixel_icon({"########", "#++++++#", "#+xxxxo#", "#+xxxxo#", "#+xxxxo#", "#+xxxxo#", "#+ooooo#", "########"},
                           {rim, light, dark, well});
}

TextureRef plain_slot() { return slot_frame(INK, {0.3f, 0.2f, 0.1f, 1}, {0.16f, 0.11f, 0.06f, 1}, {0.07f, 0.055f, 0.04f, 0.95f}); }
// The rim repeats the figures of GOLD, so a change to that colour has to be made here too if the
// chosen slot is to match the headings.
TextureRef chosen_slot() { return slot_frame({0.96f, 0.72f, 0.22f, 1}, {0.72f, 0.5f, 0.28f, 1}, {0.45f, 0.3f, 0.15f, 1}, {0.16f, 0.11f, 0.06f, 0.95f}); }

// One inventory slot: frame, icon centred at twice its size, stack count in the corner.
MarginContainer* slot(Node* parent, TextureRef icon, int count = 0, bool chosen = false, bool locked = false) {
    // The frame, the icon and the count are separate children over the same area, added from back
    // to front. Adding the frame later would cover the icon.
    auto* s = parent->add_new<MarginContainer>();
    s->set_custom_minimum_size({34, 34});
    auto* frame = s->add_new<NinePatchRect>("Frame");
    frame->set_texture(chosen ? chosen_slot() : plain_slot());
    // Relies on Side running from 0 to 3. The margin of 2 keeps the rim and bevel at their drawn
    // width while the middle stretches to the slot's size.
    for (int side = 0; side < 4; ++side) frame->set_patch_margin(static_cast<Side>(side), 2);
    // A null icon leaves just the frame, which is how bag makes its empty slots.
    if (icon) {
        auto* center = s->add_new<CenterContainer>();
        // Read before the icon is moved into the TextureRect below, because the moved-from
        // reference can no longer be used. A potion of 12 by 10 pixels gives 24 by 20 here.
        const Vector2 size = icon->get_size() * 2.0f;
        auto* picture = center->add_new<TextureRect>("Icon", std::move(icon));
        // The texture's own size must not count, so that the minimum size set next decides how
        // large the icon is shown.
        picture->set_expand_mode(TextureRect::ExpandMode::IGNORE_SIZE);
        picture->set_custom_minimum_size(size);
        // Dims the picture alone; the frame and a count keep their colours.
        if (locked) picture->set_modulate({0.35f, 0.35f, 0.35f, 1});
    }
    // A count of 0 or 1 shows no number, so single items can leave the argument out.
    if (count > 1) {
        auto* corner = s->add_new<MarginContainer>();
        // Holds the number 3 pixels off the right edge and 1 off the bottom, clear of the frame's
        // rim.
        corner->set_margins(0, 0, 3, 1);
        auto* label = corner->add_new<Label>("Count", std::to_string(count));
        label->set_horizontal_alignment(HorizontalAlignment::RIGHT);
        label->set_vertical_alignment(VerticalAlignment::BOTTOM);
        label->add_theme_font_size_override("font_size", 11);
        label->add_theme_constant_override("outline_size", 2);
    }
    return s;
}

void bag(Node* column) {
    auto* box = row_of<VBoxContainer>(column, 4);
    title(box, "Bag");
    auto* grid = box->add_new<GridContainer>("BagGrid", 5);
    // Six filled slots and the four empty ones from the loop make ten, two full rows of five. The
    // first is the chosen one and the key is the locked one.
    slot(grid, sword_icon(), 0, true);
    slot(grid, potion_icon(), 3);
    slot(grid, coin_icon(), 45);
    slot(grid, shield_icon());
    slot(grid, scroll_icon(), 2);
    slot(grid, key_icon(), 0, false, true);
    for (int i = 0; i < 4; ++i) slot(grid, nullptr);

    title(box, "Belt");
    // Wider than its view: the horizontal bar pages along it.
    auto* belt = box->add_new<ScrollContainer>("Belt");
    belt->set_vertical_scroll_mode(ScrollContainer::ScrollMode::DISABLED);
    // No minimum width is asked for, so the belt does not force the section to be as wide as its
    // strip. The height leaves 12 beyond the 34 of a slot.
    belt->set_custom_minimum_size({0, 46});
    auto* strip = row_of<HBoxContainer>(belt, 4);
    // Eight slots of 34 with seven gaps of 4 make a strip at least 300 wide. Odd places hold
    // potions with falling counts: i = 1, 3, 5, 7 gives 5, 4, 3, 2. Even places hold scrolls with
    // no number.
    for (int i = 0; i < 8; ++i) slot(strip, i % 2 ? potion_icon() : scroll_icon(), i % 2 ? 5 - i / 2 : 0);
}

// Each channel is a slider over its own caption. The table gives one hovered slider, one that
// cannot be edited and two plain ones, so the states can be compared side by side.
void mixer(Node* column) {
    auto* box = row_of<VBoxContainer>(column, 4);
    title(box, "Sound");
    auto* row = row_of<HBoxContainer>(box, 6);
    struct Channel {
        const char* name;
        double value;
        bool lit;
        bool editable;
    };
    for (const Channel& c : {Channel{"All", 80, false, true}, Channel{"Music", 55, true, true}, Channel{"Sfx", 35, false, true},
                             Channel{"Voice", 20, false, false}}) {
        auto* cell = row_of<VBoxContainer>(row, 2);
        auto* slider = cell->add_new<VSlider>(c.name);
        slider->set_value(c.value);
        slider->set_editable(c.editable);
        slider->set_custom_minimum_size({26, 92});
        slider->set_h_size_flags(Control::SIZE_SHRINK_CENTER);
        // Sets the hover state directly, as no pointer rests on the slider when the picture is
        // taken.
        if (c.lit) slider->_set_hovered(true);
        auto* label = cell->add_new<Label>("", c.name);
        label->set_horizontal_alignment(HorizontalAlignment::CENTER);
        label->add_theme_font_size_override("font_size", 11);
        // The caption is a separate label and does not follow the slider's editable state, so its
        // colour is chosen from the same flag.
        label->add_theme_color_override("font_color", c.editable ? default_theme::TEXT : default_theme::TEXT_DISABLED);
    }
}

// The map is a plain panel: its marks are placed by hand.
void map(Node* column) {
    auto* box = row_of<VBoxContainer>(column, 4);
    title(box, "Map");
    auto* panel = box->add_new<Panel>("Map");
    panel->set_custom_minimum_size({96, 92});
    struct Mark {
        Rect2 rect;
        Color color;
    };
    // Later marks cover earlier ones, so the ground comes first and the small spots last. The
    // ground is 90 by 86 at (3, 3), which leaves a 3 pixel border inside the 96 by 92 panel. The
    // upright strip starts at y 14 and is 42 tall, ending at 56, exactly the lower edge of the
    // level strip at 52 with height 4.
    for (const Mark& m : {Mark{{3, 3, 90, 86}, {0.16f, 0.24f, 0.13f, 1}}, Mark{{52, 10, 34, 22}, {0.16f, 0.3f, 0.45f, 1}},
                          Mark{{56, 14, 26, 14}, {0.2f, 0.38f, 0.55f, 1}}, Mark{{3, 52, 90, 4}, {0.45f, 0.36f, 0.22f, 1}},
                          Mark{{26, 14, 4, 42}, {0.45f, 0.36f, 0.22f, 1}}, Mark{{10, 64, 14, 12}, {0.1f, 0.16f, 0.09f, 1}},
                          Mark{{66, 62, 12, 16}, {0.1f, 0.16f, 0.09f, 1}}, Mark{{40, 50, 6, 6}, GOLD},
                          Mark{{70, 42, 4, 4}, {0.5f, 0.8f, 1, 1}}}) {
        auto* rect = panel->add_new<ColorRect>("", m.color);
        rect->set_rect(m.rect);
    }
}

void effects(Node* column) {
    auto* box = row_of<VBoxContainer>(column, 4);
    title(box, "Effects");
    auto* flow = box->add_new<HFlowContainer>("Effects");
    flow->set_custom_minimum_size({190, 0});
    struct Effect {
        const char* name;
        Color tint;
    };
    const Color good{0.45f, 0.7f, 0.35f, 1}, bad{0.85f, 0.3f, 0.25f, 1};
    for (const Effect& e : {Effect{"Blessed", good}, Effect{"Haste", good}, Effect{"Poisoned", bad}, Effect{"Well fed", good},
                            Effect{"Wet", {0.45f, 0.65f, 0.9f, 1}}, Effect{"Tired", bad}}) {
        auto* chip = flow->add_new<PanelContainer>(e.name);
        // Made anew for each effect because the border colour differs; one box shared by the chips
        // would give them all the same border.
        auto style = std::make_shared<StyleBoxFlat>(Color{0.07f, 0.055f, 0.04f, 0.95f});
        // One tint gives both colours of a chip: darker for the border, lighter for the text, so
        // the name stands out from its frame.
        style->set_border_color(e.tint.darkened(0.35f));
        style->set_border_width_all(1);
        style->set_content_margin(SIDE_LEFT, 5);
        style->set_content_margin(SIDE_RIGHT, 5);
        style->set_content_margin(SIDE_TOP, 1);
        style->set_content_margin(SIDE_BOTTOM, 1);
        chip->add_theme_stylebox_override("panel", style);
        auto* label = chip->add_new<Label>("", e.name);
        label->add_theme_color_override("font_color", e.tint.lightened(0.25f));
        label->add_theme_font_size_override("font_size", 12);
    }
}

void keys(Node* column) {
    auto* box = row_of<VBoxContainer>(column, 4);
    title(box, "Keys");
    // Fixed height: the hints fill a column and wrap into the next.
    auto* flow = box->add_new<VFlowContainer>("Keys");
    flow->set_custom_minimum_size({0, 62});
    flow->add_theme_constant_override("h_separation", 14);
    // A single style box serves every keycap, so it is built once before the loop and changing it
    // changes them all.
    auto cap = std::make_shared<StyleBoxFlat>(Color{0.2f, 0.15f, 0.1f, 1});
    cap->set_border_color(default_theme::BRONZE);
    cap->set_border_width_all(1);
    // Must follow set_border_width_all, which would otherwise put the bottom edge back to 1. The
    // thicker edge gives the cap its depth.
    cap->set_border_width(SIDE_BOTTOM, 2);
    cap->set_content_margin(SIDE_LEFT, 4);
    cap->set_content_margin(SIDE_RIGHT, 4);
    // The first entry names std::pair and so fixes the element type for the braced ones after it.
    // Both halves are plain C string pointers, so texts of different lengths fit.
    for (auto [key, what] : {std::pair{"W", "Walk"}, {"I", "Bag"}, {"M", "Map"}, {"C", "Hero"}, {"Q", "Quests"}, {"Esc", "Menu"}}) {
        auto* hint = row_of<HBoxContainer>(flow, 5);
        auto* keycap = hint->add_new<PanelContainer>();
        keycap->add_theme_stylebox_override("panel", cap);
        auto* k = keycap->add_new<Label>("", key);
        k->add_theme_font_size_override("font_size", 11);
        k->add_theme_color_override("font_color", default_theme::TEXT_BRIGHT);
        auto* w = hint->add_new<Label>("", what);
        w->add_theme_font_size_override("font_size", 12);
        w->add_theme_color_override("font_color", default_theme::TEXT_MUTED);
    }
}

// Three bronze dots for a split's grabber: side by side when across is true, for a bar between
// stacked panes, and one above another when it is false, for a bar between panes side by side.
TextureRef grip(bool across) {
    const Color c = default_theme::BRONZE;
    if (across) return make_pixel_icon({"##.##.##", "##.##.##"}, {c});
    return make_pixel_icon({"##", "##", "..", "##", "##", "..", "##", "##"}, {c});
}

void mail(Node* column) {
    auto* box = row_of<VBoxContainer>(column, 4);
    // Box and split both expand, so spare height in the column passes through the section to the
    // split. Without the flag on the box, the one on the split would have nothing to share out.
    box->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    title(box, "Mail");
    auto* tabs = box->add_new<TabBar>("Folders");
    tabs->add_tab("Inbox");
    tabs->add_tab("Sent");
    tabs->add_tab("Drafts");
    const int archive = tabs->add_tab("Archive");
    // Uses the index returned by add_tab, so tabs can be added before this one without disabling
    // the wrong folder.
    tabs->set_tab_disabled(archive, true);
    tabs->set_tab_close_display_policy(TabBar::CloseButtonPolicy::SHOW_ACTIVE_ONLY);
    tabs->set_current_tab(0);

    auto* split = box->add_new<HSplitContainer>("MailSplit");
    split->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    split->add_theme_icon_override("grabber", grip(false));
    // The senders are added before the letter pane, which makes them the first side of the split.
    // Swapping the two would swap the sides.
    auto* senders = row_of<VBoxContainer>(split, 2);
    senders->set_custom_minimum_size({64, 0});
    for (auto [who, unread] : {std::pair{"Anna", true}, {"Bob", true}, {"Guild", false}, {"Market", false}}) {
        auto* l = senders->add_new<Label>("", who);
        l->add_theme_color_override("font_color", unread ? default_theme::TEXT_BRIGHT : default_theme::TEXT_MUTED);
    }
    split->set_split_offset(6);

    auto* pane = split->add_new<VSplitContainer>("Letter");
    pane->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    pane->add_theme_icon_override("grabber", grip(true));
    auto* letter = pane->add_new<TextEdit>("Body");
    letter->set_text(
        "Meet us at the old mill\nafter sunset. Bring rope,\ntwo torches and the map.\nBob says the cellar is\n"
        "flooded again.\n- Anna");
    letter->set_editable(false);
    // The split gives the letter its minimum height: enough for every line.
    letter->set_custom_minimum_size({0, 128});
    auto* reply = pane->add_new<TextEdit>("Reply");
    reply->set_placeholder("Write a reply...");
    reply->set_custom_minimum_size({0, 40});
}

}  // namespace

// A 16 by 16 tile with no '.' in it, so each pixel gets a colour. The rows use no '#' either: the
// black first entry only holds its place, so that the three greens fall on '+', 'o' and 'x'.
TextureRef ground_tile() {
    return make_pixel_icon({"++++++++++++++++", "+++o++++++++++++", "++++++++++x+++++", "+++++++++++++++o",
                            "++x+++++++++++++", "++++++++o+++++++", "++++++++++++++++", "+++++++++++++x++",
                            "o+++++++++++++++", "+++++x++++++++++", "++++++++++++o+++", "++++++++++++++++",
                            "+++o+++++x++++++", "++++++++++++++++", "+++++++++++++++x", "+++++++o++++++++"},
                           {{0, 0, 0, 1}, {0.16f, 0.22f, 0.13f, 1}, {0.2f, 0.27f, 0.15f, 1}, {0.13f, 0.18f, 0.11f, 1}});
}

TextureRef potion_icon() {
    return make_pixel_icon({"....####....", "....#++#....", ".....##.....", "....#..#....", "...#oooo#...",
                            "..#oxxooo#..", "..#oxoooo#..", "..#oooooo#..", "..#oooooo#..", "...######..."},
                           {{0.12f, 0.08f, 0.05f, 1}, {0.6f, 0.45f, 0.3f, 1}, {0.85f, 0.2f, 0.25f, 1}, {1, 0.7f, 0.7f, 1}});
}

TextureRef sword_icon() {
    return make_pixel_icon({"..........##", ".........#+#", "........#+#.", ".......#+#..", "..#...#+#...",
                            "..##.#+#....", "...##+#.....", "...o##......", "..o#.##.....", ".o#...#.....",
                            "o#..........", "#..........."},
                           {{0.15f, 0.12f, 0.1f, 1}, {0.85f, 0.88f, 0.92f, 1}, {0.6f, 0.4f, 0.2f, 1}});
}

// A 16 by 6 strip: a one pixel edge, a lighter line inside the top and bottom, and two rows of the
// fill itself. The palette order is edge, lightened fill, fill, which is not the order of the
// parameters.
TextureRef bar_texture(const Color& fill, const Color& edge) {
    return make_pixel_icon({"################", "#++++++++++++++#", "#oooooooooooooo#", "#oooooooooooooo#",
                            "#++++++++++++++#", "################"},
                           {edge, fill.lightened(0.3f), fill});
}

Label* title(Node* parent, const char* text) {
    auto* label = parent->add_new<Label>("", text);
    label->add_theme_color_override("font_color", GOLD);
    label->add_theme_font_size_override("font_size", 13);
    // Capitals are applied by the label, so callers pass and keep ordinary text such as "Bag".
    label->set_uppercase(true);
    return label;
}

void second_column(Node* column) {
    // Bag and mixer share the first row, effects and map the second. Keys and mail go straight
    // into the column, with mail last so that it takes the height left over.
    auto* top = row_of<HBoxContainer>(column, 14);
    bag(top);
    mixer(top);
    auto* middle = row_of<HBoxContainer>(column, 14);
    effects(middle);
    map(middle);
    keys(column);
    mail(column);
}

float menu_bar(Node* root, Vector2 at) {
    auto* bar = root->add_new<PanelContainer>("MenuBar");
    bar->set_position(at);
    auto* row = row_of<HBoxContainer>(bar, 2);
    row->add_new<MenuButton>("Game", "Game");
    auto* party = row->add_new<MenuButton>("Party", "Party");
    auto* help = row->add_new<MenuButton>("Help", "Help");
    help->set_disabled(true);

    // The items cover each kind the menu can show: plain, checked, radio, separator, disabled and
    // submenu. Later calls use the indices returned by the add functions rather than counted
    // positions.
    PopupMenu* menu = party->get_popup();
    const int bag_item = menu->add_item("Inventory");
    menu->set_item_accelerator_text(bag_item, "I");
    const int check = menu->add_check_item("Show names");
    menu->set_item_checked(check, true);
    menu->set_item_accelerator_text(check, "N");
    menu->add_radio_check_item("Walk");
    const int run = menu->add_radio_check_item("Run");
    menu->set_item_checked(run, true);
    menu->add_separator("Danger");
    const int off = menu->add_item("Trade (busy)");
    menu->set_item_disabled(off, true);
    // The submenu is a child found by name, so "Sub" here and in add_submenu_item must stay the
    // same.
    menu->add_new<PopupMenu>("Sub")->add_item("x");
    menu->add_submenu_item("Language", "Sub");
    // Laid out now so the menu opens under its button's final place; the open
    // menu's button keeps its box so it reads as the active title.
    bar->set_size(bar->get_combined_minimum_size());
    // The bar goes first because it gives the row its size; only then can the row put the buttons
    // in their final places.
    bar->sort_now();
    row->sort_now();
    party->set_flat(false);
    party->_set_hovered(true);
    party->show_popup();
    // Counted from zero, item 1 is "Show names", so the highlight falls on a checked item.
    // Inserting an entry above it would move the highlight to another one.
    menu->set_focused_item(1);
    // Read once the popup is open, when its place and size are settled, so that the caller can put
    // something below it.
    return menu->get_position().y + menu->get_size().y;
}

void dialogs(Node* root, Vector2 at, float width) {
    auto* level = root->add_new<AcceptDialog>("LevelUp");
    level->set_title("Level up!");
    level->set_text("You reached level 12.\nNew skill: Parry.");
    level->set_ok_button_text("Great");
    // The height of 0 leaves it to the dialog to grow to what its text and button need.
    level->popup(Rect2{at, {width, 0}});

    auto* leave = root->add_new<ConfirmationDialog>("Leave");
    leave->set_title("Leave party?");
    leave->set_text("Anna and Bob will be told.");
    // The first dialog must be open by now, as its final height places this one. With at.y at 100
    // and a first dialog 90 high, the second starts at 202, 12 below it.
    leave->popup(Rect2{{at.x, at.y + level->get_size().y + 12}, {width, 0}});
}

void drag_in_progress(Control* zone, Vector2 at) {
    // Only the middle callback is given, the one that says whether a drop is accepted: data with
    // an "item" key is, whichever item it names.
    zone->set_drag_forwarding(nullptr, [](Vector2, const Value& data) { return data.contains("item"); }, nullptr);
    auto preview = std::make_unique<Control>("Dragged");
    preview->set_modulate({1, 1, 1, 0.85f});
    // The preview is a plain Control that does not lay out its children, so the slot is given its
    // size by hand.
    slot(preview.get(), potion_icon(), 3)->set_size({34, 34});
    // Ownership of the preview passes on here and the local pointer is empty afterwards, which is
    // why the next line asks the interface for it.
    zone->force_drag(Value{{"item", "potion"}}, std::move(preview));
    // Placed after the drag has started, since the preview has to be the current one. Without an
    // interface or a preview, nothing is moved.
    if (Gui* gui = zone->get_gui(); gui && gui->get_drag_preview()) gui->get_drag_preview()->set_position(at);
}

}  // namespace engine::gallery
