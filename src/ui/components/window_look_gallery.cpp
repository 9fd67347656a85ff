/*
 * Builds one screen of skinned widgets at fixed pixel positions. register_scene gives the scene
 * tree a factory, and _ready then does all the building in one go, with a helper for each group of
 * samples. The two windows are made in two halves: window builds the shell and returns its empty
 * content column, which a content function then fills. Where a sample depends on a WindowSkin walk
 * over the node tree, the nodes must exist first, so filling comes before styling. The font set is
 * the one thing kept afterwards.
 */
#include "src/ui/components/window_look_gallery.h"

#include <string>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HSeparator.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"
#include "src/stores/condition_visuals.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/party_status_visuals.h"
#include "src/ui/components/pixel_experience_bar.h"
#include "src/ui/components/pixel_resource_bar.h"
#include "src/ui/components/refined_resource_bar.h"
#include "src/ui/components/retro_game_theme.h"
#include "src/core/tooltip_style.h"
#include "src/core/ui_texture.h"
#include "src/ui/components/window_skin.h"

namespace game {

namespace {

using engine::Button;
using engine::Color;
using engine::Control;
using engine::Label;
using engine::Rect2;
using engine::Vector2;

// Positions a child that the caller has already added to its parent, and hands it back so that the
// call can be chained. With the default size the child keeps the size it has. One positive axis is
// enough to apply both, so {200, 0} would also set the height to 0.
template <class T>
T* place(Control* /*parent*/, T* child, Vector2 at, Vector2 size = {}) {
    child->set_position(at);
    if (size.x > 0 || size.y > 0) child->set_size(size);
    return child;
}

Label* caption(Control* parent, const std::string& text, Vector2 at) {
    auto* label = place(parent, parent->add_new<Label>("", text), at);
    WindowSkin::style_section_label(label);
    return label;
}

// A window of the given look with the shared title bar and a content column.
engine::VBoxContainer* window(Control* parent, const std::string& title, bool light, Rect2 rect) {
    // The nodes nest as panel, "Column", then the title bar and "Content". solid_window_content
    // climbs two parents from "Content" to find the panel again, so a further level in between
    // would break it.
    auto* panel = place(parent, parent->add_new<engine::PanelContainer>(light ? "LightWindow" : "SolidWindow"),
                        rect.position, rect.size);
    if (light) WindowSkin::dock(panel);
    else WindowSkin::solid(panel);
    auto* column = panel->add_new<engine::VBoxContainer>("Column");
    auto* bar = column->add_new<PanelTitleBar>();
    bar->set_title(title);
    bar->add_action("?", "A header button with a tooltip", nullptr);
    return column->add_new<engine::VBoxContainer>("Content");
}

void solid_window_content(engine::VBoxContainer* content) {
    auto* tabs = content->add_new<engine::TabContainer>("Tabs");
    // The minimum width of 0 leaves the width to the column, while 120 px of height keeps room for
    // the page below the tab strip.
    tabs->set_custom_minimum_size({0, 120});
    auto* stats = tabs->add_new<engine::VBoxContainer>("Stats");
    tabs->add_new<engine::VBoxContainer>("Skills");
    tabs->add_new<engine::VBoxContainer>("Quests");
    auto* section = stats->add_new<engine::PanelContainer>("Section");
    section->add_theme_stylebox_override("panel", WindowSkin::section(10));
    WindowSkin::style_section_label(section->add_new<Label>("", "Section (10 / 6)"));
    auto* well = stats->add_new<engine::PanelContainer>("Well");
    well->add_theme_stylebox_override("panel", WindowSkin::well(10));
    well->set_meta(WindowSkin::DENSITY_IGNORE, engine::Value(true));  // keeps its well through style_central
    well->add_new<Label>("", "Well (10)");
    for (int i = 0; i < 3; ++i) {
        auto* row = content->add_new<engine::PanelContainer>("Row" + std::to_string(i));
        row->add_theme_stylebox_override("panel", WindowSkin::row(i == 1));
        row->add_new<Label>("", i == 1 ? "Hovered row" : "Row " + std::to_string(i + 1));
    }
    content->add_child(WindowSkin::rule());
    auto* buttons = content->add_new<engine::HBoxContainer>("Buttons");
    buttons->add_new<Button>("Ok", "Accept");
    // The node name picks the look: the walk in style_central finds "CloseButton", gives it the
    // pixel close art and clears the "x". "Ok" has no special name and is no toggle, so it becomes
    // a plain text button.
    auto* close = buttons->add_new<Button>("CloseButton", "x");
    close->set_h_size_flags(Control::SIZE_SHRINK_END);
    // Runs last because it styles just the nodes that exist at this moment. The first get_parent
    // is "Column", the second the window's panel. The cast is needed because the parent comes back
    // as a general node, and style_central does nothing if it yields null.
    WindowSkin::style_central(dynamic_cast<Control*>(content->get_parent()->get_parent()));
}

void light_window_content(engine::VBoxContainer* content) {
    // The name "TabList" matters together with the toggle mode set below: both are needed for
    // style_tree to give these buttons the navigation look instead of the plain one.
    auto* list = content->add_new<engine::HBoxContainer>("TabList");
    for (const char* name : {"Map", "Party"}) {
        auto* b = list->add_new<Button>(name, name);
        b->set_toggle_mode(true);
        b->set_pressed(std::string_view(name) == "Map");
    }
    // Styles the nodes below content, not content itself. The label added afterwards loses
    // nothing, since style_tree sets no label styles.
    WindowSkin::style_tree(content);
    content->add_new<Label>("", "The world shows through.");
}

// One button per state of a look; the hover state is shown by marking it hovered.
void button_states(Control* parent, Vector2 at, const std::string& what, void (*style)(Button*), bool toggle) {
    caption(parent, what, at);
    const char* states[] = {"normal", "hover", "pressed", "disabled"};
    for (int i = 0; i < 4; ++i) {
        // Samples are 90 px apart and 84 px wide, which leaves gaps of 6 px. For a row at x = 20
        // they start at 20, 110, 200 and 290, below the caption.
        auto* b = place(parent, parent->add_new<Button>("", states[i]), at + Vector2{90.0f * i, 20});
        // The pressed sample is made a toggle even in a row of plain buttons, so that it can stay
        // down without a mouse holding it.
        b->set_toggle_mode(toggle || i == 2);
        style(b);
        if (i == 1) b->_set_hovered(true);
        if (i == 2) b->set_pressed(true);
        if (i == 3) b->set_disabled(true);
        // The height is read after style has run, because font size, padding and the navigation
        // look's minimum height of 30 all feed into it. Measured earlier, it would be that of the
        // unstyled button.
        b->set_size({84, b->get_combined_minimum_size().y});
    }
}

void pixel_buttons(Control* parent, Vector2 at) {
    caption(parent, "Pixel buttons", at);
    const char* arts[] = {"close", "blank", "zoom_in", "zoom_out"};
    for (int a = 0; a < 4; ++a)
        for (int s = 0; s < 4; ++s) {
            // One row per art and one column per state, in cells of 26 px. For a = 2 and s = 1 the
            // offset is {26, 72}, which holds "zoom_in hover", as the tooltip set below also says.
            auto* b = place(parent, parent->add_new<Button>(), at + Vector2{26.0f * s, 20.0f + 26.0f * a});
            b->set_toggle_mode(true);
            if (std::string_view(arts[a]) == "blank") WindowSkin::style_header_button(b);
            else WindowSkin::style_touch_button(b, arts[a]);
            // style_touch_button has just asked for twice BUTTON_SIZE. Setting the minimum back
            // lets the sample shrink to one cell; otherwise neighbours in the grid would overlap.
            b->set_custom_minimum_size(WindowSkin::BUTTON_SIZE);
            if (s == 1) b->_set_hovered(true);
            if (s == 2) b->set_pressed(true);
            if (s == 3) b->set_disabled(true);
            b->set_size(WindowSkin::BUTTON_SIZE);
            b->set_tooltip_text(std::string(arts[a]) + " " + (s == 0 ? "normal" : s == 1 ? "hover" : s == 2 ? "pressed" : "disabled"));
        }
    auto* wide = place(parent, parent->add_new<Button>("", "Header"), at + Vector2{0, 128});
    WindowSkin::style_header_button(wide);
    wide->set_size({72, 20});
    auto* big = place(parent, parent->add_new<Button>(), at + Vector2{80, 124});
    // Here the doubled minimum size is left in place, to show the touch size beside the small
    // samples.
    WindowSkin::style_touch_button(big, "zoom_in");
}

void bars(Control* parent, Vector2 at) {
    caption(parent, "Experience 200 px: 0 / 50 / 100 %, 120 px class", at);
    const double fills[] = {0.0, 0.5, 1.0};
    for (int i = 0; i < 3; ++i) {
        auto* bar = place(parent, parent->add_new<PixelExperienceBar>(), at + Vector2{0, 20.0f + 12 * i}, {200, 8});
        // The bar takes percent, so the fractions become 0, 50 and 100.
        bar->set_value(fills[i] * 100.0);
    }
    auto* job = place(parent, parent->add_new<PixelExperienceBar>(), at + Vector2{210, 20}, {120, 8});
    job->set_fill_texture(UiTexture::get(PixelExperienceBar::CLASS_FILL));
    job->set_value(70);
    caption(parent, "Resource 144 / 176 / 200 px, mana", at + Vector2{0, 60});
    struct Shown {
        float width;
        double value;
        bool mana;
    };
    const Shown shown[] = {{144, 50, false}, {176, 100, false}, {200, 30, false}, {176, 65, true}};
    for (int i = 0; i < 4; ++i) {
        // Fills two columns from top to bottom: i = 0 and 1 stand at x = 0, i = 2 and 3 at x =
        // 210, and i % 2 picks y = 80 or 104.
        auto* bar = place(parent, parent->add_new<PixelResourceBar>(),
                          at + Vector2{i < 2 ? 0.0f : 210.0f, 80.0f + 24 * (i % 2)}, {shown[i].width, 20});
        if (shown[i].mana) bar->set_fill_texture(UiTexture::get(PixelResourceBar::MANA_FILL));
        bar->set_value(shown[i].value);
    }
    caption(parent, "Refined 25 %", at + Vector2{0, 132});
    auto* refined = place(parent, parent->add_new<RefinedResourceBar>(), at + Vector2{0, 152});
    refined->set_track_texture(UiTexture::get(PixelResourceBar::TRACK_TEXTURE));
    refined->set_fill_texture(UiTexture::get(PixelResourceBar::MANA_FILL));
    refined->set_source_region({0, 0, 176, 20});
    refined->set_value(25);
}

void tooltip(Control* parent, Vector2 at) {
    auto* panel = place(parent, parent->add_new<engine::PanelContainer>("Tooltip"), at);
    panel->add_theme_stylebox_override("panel", TooltipStyle::panel_style());
    auto* column = panel->add_new<engine::VBoxContainer>("Lines");
    column->add_new<Label>("", "Iron sword")->add_theme_color_override("font_color", TooltipStyle::TITLE);
    column->add_child(TooltipStyle::make_separator());
    column->add_new<Label>("", "Attack 12")->add_theme_color_override("font_color", TooltipStyle::TEXT);
    column->add_new<Label>("", "Weight 3.5")->add_theme_color_override("font_color", TooltipStyle::MUTED);
    TooltipStyle::ignore_mouse(panel);
}

void status_labels(Control* parent, Vector2 at) {
    using V = PartyStatusVisuals;
    auto* track = place(parent, parent->add_new<engine::PanelContainer>("Track"), at, {180, 64});
    track->add_theme_stylebox_override("panel", V::track_style());
    auto* column = track->add_new<engine::VBoxContainer>("Lines");
    V::style_label(column->add_new<Label>("", "Anna"), {0.91f, 0.89f, 0.83f, 1.0f}, 13, 1);
    V::style_label(column->add_new<Label>("", "Cleric"), V::MUTED_COLOR, 10, 1);
    V::style_label(column->add_new<Label>("", "120 / 150"), V::VALUE_COLOR, 9, 1);
    auto* badge = place(parent, parent->add_new<engine::PanelContainer>("Badge"), at + Vector2{0, 74});
    badge->add_theme_stylebox_override("panel", V::badge_style());
    V::style_label(badge->add_new<Label>("", "12"), {0.1f, 0.078f, 0.039f, 1.0f}, 10, 0);
    const char* states[] = {"normal", "hover", "pressed"};
    for (int i = 0; i < 3; ++i) {
        // Avatars are 24 px wide in steps of 28, so they start at x = 40, 68 and 96. They end at y
        // = 96, which leaves 8 px above the fill strip at 104.
        auto* avatar = place(parent, parent->add_new<engine::PanelContainer>(), at + Vector2{40.0f + 28 * i, 72}, {24, 24});
        avatar->add_theme_stylebox_override("panel", V::avatar_style(4, states[i]));
    }
    auto* fill = place(parent, parent->add_new<engine::PanelContainer>(), at + Vector2{0, 104}, {120, 8});
    fill->add_theme_stylebox_override("panel", V::fill_style(V::HP_COLOR));
}

void conditions(Control* parent, Vector2 at, const NoticeFonts* fonts) {
    caption(parent, "Conditions in display order", at);
    const engine::Value list = engine::Value::array({
        {{"effect_id", 5}, {"remaining_ms", 4000}, {"value", 8}},
        {{"effect_id", 7}, {"remaining_ms", 9000}},
        {{"effect_id", 3}, {"remaining_ms", 0}, {"sustained", true}},
        {{"effect_id", 999}, {"remaining_ms", 2000}},
        {{"effect_id", 2}, {"remaining_ms", 3000}},
    });
    float y = at.y + 20;
    for (const engine::Value& condition : ConditionVisuals::sorted_active(list)) {
        const std::string key = ConditionVisuals::condition_key(condition);
        const Color tint = ConditionVisuals::color(key);
        // Without a font set the icon is an empty label; the name and details beside it still
        // appear, so the list stays readable.
        auto* icon = place(parent, parent->add_new<Label>("", fonts ? fonts->glyph(ConditionVisuals::icon_name(key)) : ""),
                           {at.x, y});
        if (fonts && fonts->solid) icon->add_theme_font_override("font", fonts->solid);
        icon->add_theme_color_override("font_color", tint);
        std::string text = engine::tr(ConditionVisuals::name_key(key));
        // All details follow the name on the same line, two spaces before each, so every condition
        // takes one 18 px row however many details it has.
        for (const std::string& line : ConditionVisuals::detail_lines(condition)) text += "  " + line;
        auto* name = place(parent, parent->add_new<Label>("", text), {at.x + 22, y});
        // Debuffs get a reddish name while their icon keeps the condition's own tint. For other
        // conditions both share the tint.
        name->add_theme_color_override("font_color", ConditionVisuals::is_debuff(key) ? Color{1, 0.55f, 0.45f} : tint);
        y += 18;
    }
}

}  // namespace

WindowLookGallery::WindowLookGallery() : engine::Control("WindowLook") {
    set_anchors_preset(LayoutPreset::FULL_RECT);
}

WindowLookGallery::~WindowLookGallery() = default;

void WindowLookGallery::register_scene(engine::SceneTree& tree) {
    // Nothing is built here. The factory captures nothing, so it can outlive this call, and each
    // run makes a new gallery.
    tree.register_scene(std::string(SCENE), [] { return std::make_unique<WindowLookGallery>(); });
}

void WindowLookGallery::_ready() {
    // Must come before the call to conditions at the end, which reads the set through a plain
    // pointer. The member shares ownership, so the set lives at least as long as the gallery.
    _fonts = SystemNotice::fonts();
    set_theme(RetroGameTheme::get());
    auto* backdrop = place(this, add_new<engine::PanelContainer>("Backdrop"), {0, 0}, {1152, 648});
    backdrop->add_theme_stylebox_override("panel", std::make_shared<engine::StyleBoxFlat>(Color{0.2f, 0.27f, 0.2f}));
    solid_window_content(window(this, "Solid window", false, {20, 24, 300, 330}));
    light_window_content(window(this, "Light window", true, {344, 24, 240, 300}));

    auto* dialog = add_new<engine::ConfirmationDialog>("Dialog");
    dialog->set_title("Leave the party?");
    dialog->set_text("Anna and Bob will be told.");
    // Styled after the title and text are set and before the dialog is opened, so it first appears
    // in its final look.
    WindowSkin::style_dialog(dialog);
    dialog->popup(Rect2{{620, 48}, {300, 0}});

    button_states(this, {20, 380}, "Text buttons", WindowSkin::style_button, false);
    button_states(this, {20, 440}, "Navigation buttons", WindowSkin::style_nav_button, true);
    pixel_buttons(this, {400, 380});
    bars(this, {620, 200});
    tooltip(this, {950, 48});
    status_labels(this, {950, 400});
    conditions(this, {620, 400}, _fonts.get());
}

}  // namespace game
