/*
 * Rearranges the HUD for an upright screen: a window onto the world at the top, a tab bar below
 * it, then the open tab's panel and the touch controls. setup() builds the covers, tabs and
 * resource labels once, apply() computes the frame and moves the HUD's own controls into it, and
 * select() swaps the panel shown. Controls are remembered before their first move, so that
 * release() can put them back. The active flag separates the two states and also stops deferred
 * placements that arrive after release().
 */
#include "src/ui/hud/portrait_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/map/game_camera.h"
#include "src/services/game_session_service_new.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/game_root_links.h"
#include "src/ui/hud/community_panel.h"
#include "src/ui/hud/equipment_panel.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_window.h"
#include "src/ui/hud/touch_controls.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"

namespace game {

using engine::Control;
using engine::Rect2;
using engine::Vector2;

namespace {

constexpr float TAB_SPACING = 4.0f;
constexpr float ROW_SPACING = 8.0f;
constexpr int RESOURCE_FONT = 14;
constexpr int TAB_GLYPH_FONT = 20;
constexpr int TAB_CAPTION_FONT = 11;
constexpr float LEVEL_UP_GAP = 4.0f;

// Turns a tab id into a node name: "level_up" becomes "LevelUp". Underscores are dropped, and the
// letter after one is raised.
std::string pascal_case(std::string_view words) {
    std::string out;
    bool upper = true;
    for (char c : words) {
        if (c == '_') {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
}

std::shared_ptr<engine::StyleBoxFlat> cover_style() {
    auto style = std::make_shared<engine::StyleBoxFlat>();
    style->set_bg_color(PortraitLayout::BACKGROUND);
    style->set_border_color(PortraitLayout::BACKGROUND);
    style->set_border_width_all(0);
    return style;
}

// A cast across to the window interface; null for a null control as well as for one that is not a
// HudWindow.
HudWindow* window_of(Control* control) { return dynamic_cast<HudWindow*>(control); }

bool is_open(Control* control) {
    HudWindow* window = window_of(control);
    // A window that gives no answer counts as closed.
    return window && window->is_open().value_or(false);
}

}  // namespace

float PortraitLayout::view_height(Vector2 screen, float header) {
    const float fixed = header + 3.0f * PAD + TAB_BAR_HEIGHT + ROW_HEIGHT + DECK_HEIGHT + BOTTOM_STRIP;
    return std::clamp(screen.y - fixed - CONTENT_MIN, 0.0f, 0.9f * screen.x);
}

// Works from both ends: view and tab bar are stacked down from the header, deck and row up from
// the bottom strip, and the content takes the space between. It touches no control, so it can be
// called for any screen size.
PortraitLayout::Frame PortraitLayout::frame(Vector2 screen, float status_panel_height) {
    const float sw = screen.x, sh = screen.y;
    const float header = status_panel_height + 2.0f * PAD;
    Frame f;
    f.view = {PAD, header + PAD, sw - 2.0f * PAD, view_height(screen, header)};
    f.tab_bar = {0.0f, f.view.end().y + PAD, sw, TAB_BAR_HEIGHT};
    f.deck = {0.0f, sh - BOTTOM_STRIP - DECK_HEIGHT, sw, DECK_HEIGHT};
    f.row = {0.0f, f.deck.position.y - ROW_HEIGHT, sw, ROW_HEIGHT};
    const float content_top = f.tab_bar.end().y + PAD;
    // On a short screen the two stacks can meet; the limit at 0 keeps the height from turning
    // negative.
    f.content = {PAD, content_top, sw - 2.0f * PAD, std::max(0.0f, f.row.position.y - f.tab_bar.end().y - 2.0f * PAD)};
    // Starts level with the content but runs down across the row and deck, for the large tabs,
    // during which select() hides the touch controls.
    f.sheet = {PAD, content_top, sw - 2.0f * PAD, std::max(0.0f, sh - BOTTOM_STRIP - content_top)};
    // Taking both paddings off the header again leaves exactly the status card's height, so the
    // two boxes line up.
    f.resources = {sw - RESOURCES_W - PAD, PAD, RESOURCES_W, header - 2.0f * PAD};
    return f;
}

bool PortraitLayout::is_large(std::string_view tab) {
    return tab == "character" || tab == "skills" || tab == "quests" || tab == "guild";
}

PortraitLayout::PortraitLayout() : Control("PortraitLayout") {
    set_anchors_preset(LayoutPreset::FULL_RECT);
    set_offsets_preset(LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::IGNORE);
    // Hidden until apply() shows it, so a landscape screen sees none of it.
    hide();
}

// Has to run once before apply(), which uses the covers, frame, tabs and resource box without
// checking them. A second run would add all the controls and connections again. The HUD is only
// pointed to and must outlive its use here.
void PortraitLayout::setup(HUD& hud) {
    _hud = &hud;
    const std::shared_ptr<const NoticeFonts> fonts = SystemNotice::fonts();
    for (std::size_t i = 0; i < _covers.size(); ++i) {
        // The names follow the order of cover_rects in apply(): the index ties a cover to its
        // rectangle.
        auto* cover = add_new<engine::Panel>(std::array<const char*, 4>{"HeaderCover", "LowerCover", "LeftCover", "RightCover"}[i]);
        cover->add_theme_stylebox_override("panel", cover_style());
        // Presses on a cover end here instead of reaching the world drawn behind it.
        cover->set_mouse_filter(MouseFilter::STOP);
        _covers[i] = cover;
    }
    auto* frame = add_new<engine::Panel>("ViewFrame");
    auto frame_style = std::make_shared<engine::StyleBoxFlat>();
    // A clear fill leaves the world visible through the panel; only the border is drawn.
    frame_style->set_bg_color({0, 0, 0, 0});
    frame_style->set_border_color(WindowSkin::BRONZE);
    frame_style->set_border_width_all(static_cast<int>(VIEW_FRAME));
    frame->add_theme_stylebox_override("panel", frame_style);
    frame->set_mouse_filter(MouseFilter::IGNORE);
    _view_frame = frame;

    auto* resources = add_new<engine::PanelContainer>("Resources");
    resources->set_mouse_filter(MouseFilter::IGNORE);
    resources->add_theme_stylebox_override("panel", WindowSkin::flat(WindowSkin::INSET_BG, WindowSkin::BUTTON_BORDER, 1, 10.0f, 6.0f));
    auto* rows = resources->add_new<engine::VBoxContainer>("Rows");
    rows->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    rows->set_mouse_filter(MouseFilter::IGNORE);
    // Each pair carries the address of the member that receives the row's value label, which
    // _on_stats fills later.
    for (auto [icon, target] : {std::pair<const char*, engine::Label**>{"coins", &_gold}, {"weight-hanging", &_weight}}) {
        auto* row = rows->add_new<engine::HBoxContainer>();
        row->add_theme_constant_override("separation", static_cast<int>(ROW_SPACING));
        row->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
        row->set_mouse_filter(MouseFilter::IGNORE);
        auto* glyph = row->add_new<engine::Label>("Icon");
        // Without the icon fonts the glyph stays empty, but the row and its value are still built.
        glyph->set_text(fonts ? fonts->glyph(icon) : std::string());
        if (fonts && fonts->solid) glyph->add_theme_font_override("font", fonts->solid);
        glyph->add_theme_font_size_override("font_size", RESOURCE_FONT);
        glyph->add_theme_color_override("font_color", WindowSkin::BRONZE_LIGHT);
        glyph->set_custom_minimum_size({18.0f, 0.0f});
        auto* value = row->add_new<engine::Label>("Value");
        value->add_theme_font_size_override("font_size", RESOURCE_FONT);
        value->add_theme_color_override("font_color", WindowSkin::WARM);
        *target = value;
    }
    _resources = resources;

    auto* tabs = add_new<engine::HBoxContainer>("Tabs");
    tabs->add_theme_constant_override("separation", static_cast<int>(TAB_SPACING));
    tabs->set_mouse_filter(MouseFilter::IGNORE);
    // Buttons are stored in the order of TABS. select() and _apply_texts() match button and tab by
    // index alone, so no entry may be skipped here.
    for (const Tab& tab : TABS) {
        auto* button = tabs->add_new<engine::Button>(pascal_case(tab.id));
        button->set_toggle_mode(true);
        // Pressing a tab leaves the keyboard focus where it was.
        button->set_focus_mode(FocusMode::NONE);
        button->set_h_size_flags(SIZE_EXPAND_FILL);
        button->set_clip_contents(true);
        WindowSkin::style_button(button);
        auto* stack = button->add_new<engine::VBoxContainer>("Stack");
        stack->set_anchors_preset(LayoutPreset::FULL_RECT);
        stack->set_offsets_preset(LayoutPreset::FULL_RECT);
        stack->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
        stack->add_theme_constant_override("separation", 2);
        // The stack covers the whole button, so it has to let the mouse through for the button to
        // be pressed.
        stack->set_mouse_filter(MouseFilter::IGNORE);
        auto* glyph = stack->add_new<engine::Label>("Glyph");
        glyph->set_text(fonts ? fonts->glyph(tab.icon) : std::string());
        if (fonts && fonts->solid) glyph->add_theme_font_override("font", fonts->solid);
        glyph->add_theme_font_size_override("font_size", TAB_GLYPH_FONT);
        glyph->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
        glyph->set_mouse_filter(MouseFilter::IGNORE);
        auto* caption = stack->add_new<engine::Label>("Caption");
        caption->set_text(engine::tr(tab.caption));
        caption->add_theme_font_size_override("font_size", TAB_CAPTION_FONT);
        caption->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
        caption->set_text_overrun_behavior(engine::Label::OverrunBehavior::TRIM_ELLIPSIS);
        caption->set_mouse_filter(MouseFilter::IGNORE);
        // The handler keeps its own copy of the id, as it runs long after this loop has ended.
        const std::string id(tab.id);
        button->pressed.connect(this, [this, id] { select(id); });
        _tab_buttons.push_back(button);
    }
    _tabs = tabs;

    if (GameSessionServiceNew* session = GameSessionServiceNew::get())
        session->player_stats_changed.connect(this, &PortraitLayout::_on_stats);
    if (Global* global = Global::get()) global->language_changed.connect(this, [this](const std::string&) { _apply_texts(); });
    // Fills the resource labels from the session's present data, without waiting for the next
    // stats signal.
    _apply_texts();
}

void PortraitLayout::_apply_texts() {
    for (std::size_t i = 0; i < _tab_buttons.size() && i < TABS.size(); ++i)
        if (auto* caption = _tab_buttons[i]->get_node_as<engine::Label>("Stack/Caption")) caption->set_text(engine::tr(TABS[i].caption));
    // The gold and weight labels hold finished text, so a new language means formatting them again
    // from the numbers. The stats may sit under "stats" or be the player object itself.
    if (GameSessionServiceNew* session = GameSessionServiceNew::get()) {
        const engine::Value& player = session->get_player_data();
        _on_stats(player.is_object() && player.contains("stats") ? engine::val::get(player, "stats") : player);
    }
}

Control* PortraitLayout::_hud_node(const char* path) const { return _hud ? _hud->get_node_as<Control>(path) : nullptr; }

PortraitLayout::Placement PortraitLayout::_placement_of(Control* control) {
    // Records what _put and the docking code change, so release() can undo it. The size is left
    // out, since anchors and offsets determine it.
    Placement p;
    p.control = control;
    for (int side = 0; side < 4; ++side) {
        p.anchors[side] = control->get_anchor(static_cast<engine::Side>(side));
        p.offsets[side] = control->get_offset(static_cast<engine::Side>(side));
    }
    p.scale = control->get_scale();
    p.pivot = control->get_pivot_offset();
    p.min_size = control->get_custom_minimum_size();
    return p;
}

void PortraitLayout::note_landscape() {
    // While the portrait layout is active, the current places are its own and must not replace the
    // noted landscape ones.
    if (_active) return;
    _landscape.clear();
    for (const char* path : {"Control/PlayerStatusPanel", "Control/Minimap"})
        if (Control* control = _hud_node(path)) _landscape.push_back(_placement_of(control));
}

void PortraitLayout::_remember(Control* control) {
    // The first record wins. _put runs again on each apply() and tab change, and a later record
    // would hold a portrait place, which release() would then restore as if it were the landscape
    // one.
    if (!control) return;
    for (const Placement& saved : _saved)
        if (saved.control.get() == control) return;
    // The place before the turn's new size clamped it, when it was noted.
    for (const Placement& noted : _landscape)
        if (noted.control.get() == control) {
            _saved.push_back(noted);
            return;
        }
    _saved.push_back(_placement_of(control));
}

// Remembered, then anchored at the top left over `rect` (a zero size keeps the control's own).
void PortraitLayout::_put(Control* control, Rect2 rect) {
    if (!control) return;
    // Must come before the changes below, or the moved place would be recorded.
    _remember(control);
    // One non-zero side is enough for the rect's size to be used as it stands.
    const Vector2 size = rect.size.x > 0.0f || rect.size.y > 0.0f ? rect.size : control->get_size();
    // With the anchors at 0 the offsets are plain coordinates in the parent. A rect of {8, 8, 0,
    // 0} on a control of 320 by 128 gives the offsets 8, 8, 328 and 136.
    for (int side = 0; side < 4; ++side) control->set_anchor(static_cast<engine::Side>(side), 0.0f);
    control->set_offset(engine::SIDE_LEFT, rect.position.x);
    control->set_offset(engine::SIDE_TOP, rect.position.y);
    control->set_offset(engine::SIDE_RIGHT, rect.position.x + size.x);
    control->set_offset(engine::SIDE_BOTTOM, rect.position.y + size.y);
}

// Can be called again for a new screen size while active: controls are remembered only once, the
// hidden bars are recorded only once, and the rest is simply placed anew.
void PortraitLayout::apply(Vector2 screen) {
    if (!_hud) return;
    Control* status = _hud_node("Control/PlayerStatusPanel");
    // The header is as tall as the status card, so its size is read before the frame is computed.
    const float status_height = status ? status->get_size().y : 0.0f;
    _frame = frame(screen, status_height);
    const Frame& f = _frame;
    _active = true;
    show();
    const float sw = screen.x, sh = screen.y;
    // The upper and lower covers span the full width, the side ones only the view's height.
    // Together they leave just the view uncovered.
    const Rect2 cover_rects[] = {{0, 0, sw, f.view.position.y},
                                 {0, f.view.end().y, sw, sh - f.view.end().y},
                                 {0, f.view.position.y, f.view.position.x, f.view.size.y},
                                 {f.view.end().x, f.view.position.y, sw - f.view.end().x, f.view.size.y}};
    for (std::size_t i = 0; i < _covers.size(); ++i) {
        _covers[i]->set_position(cover_rects[i].position);
        _covers[i]->set_size(cover_rects[i].size);
    }
    // Grown by the border's width on each side, so the border runs around the view and not over
    // it.
    _view_frame->set_position(f.view.position - Vector2{VIEW_FRAME, VIEW_FRAME});
    _view_frame->set_size(f.view.size + Vector2{2 * VIEW_FRAME, 2 * VIEW_FRAME});
    _tabs->set_position(f.tab_bar.position + Vector2{PAD, 0});
    _tabs->set_size({f.tab_bar.size.x - 2 * PAD, f.tab_bar.size.y});
    _resources->set_position(f.resources.position);
    _resources->set_size(f.resources.size);

    _put(status, {PAD, PAD, 0, 0});
    // The bars are recorded only the first time. On a second call they are already hidden, and
    // saving that would keep them hidden after release().
    if (Control* bars = _hud_node("Control/PlayerStatsContainer"); bars && !_hidden_bars) {
        _hidden_bars = bars;
        _bars_were_visible = bars->is_visible();
        bars->hide();
    }
    // Keeps its own size and goes to the view's upper right corner.
    if (Control* minimap = _hud_node("Control/Minimap"))
        _put(minimap, {f.view.end().x - minimap->get_size().x - PAD, f.view.position.y + PAD, 0, 0});
    const float centre_x = f.view.position.x + f.view.size.x / 2.0f;
    const Vector2 button = HUD::LEVEL_UP_BUTTON_SIZE;
    // The two buttons stand on either side of the view's centre line. With the centre at 200 and a
    // width of 90, the first covers 106 to 196 and the second starts at 204.
    _put(_hud->base_level_up_btn, {centre_x - button.x - LEVEL_UP_GAP, f.view.position.y + PAD, button.x, button.y});
    _put(_hud->job_level_up_btn, {centre_x + LEVEL_UP_GAP, f.view.position.y + PAD, button.x, button.y});
    if (Control* floating = _hud_node("Control/FloatingChat")) {
        // The floating chat keeps its height but takes the view's width, resting on its lower
        // edge.
        const float height = floating->get_size().y;
        _put(floating, {f.view.position.x + PAD, f.view.end().y - height - PAD, f.view.size.x - 2 * PAD, height});
    }
    if (TouchControls* touch = _hud->touch_controls()) touch->layout_portrait(f.row, f.deck);
    _set_camera_view(f.view);
    // Selecting the current tab again closes nothing; it fits the tab's window into the new frame.
    select(_tab);
}

void PortraitLayout::select(const std::string& id) {
    // Equipment and backpack are two parts of the same window, so going from one to the other must
    // not close it.
    const bool both_equipment = (id == "equipment" || id == "backpack") && (_tab == "equipment" || _tab == "backpack");
    if (id != _tab && !both_equipment) _close_tab(_tab);
    _tab = id;
    for (std::size_t i = 0; i < _tab_buttons.size(); ++i) {
        const bool on = TABS[i].id == id;
        // A toggle button flips itself, so a second press on the current tab would leave it
        // unpressed. The state is set again here, without a signal.
        _tab_buttons[i]->set_pressed_no_signal(on);
        const engine::Color tint = on ? WindowSkin::WARM : WindowSkin::MUTED;
        for (const char* part : {"Stack/Glyph", "Stack/Caption"})
            if (auto* label = _tab_buttons[i]->get_node_as<engine::Label>(part)) label->add_theme_color_override("font_color", tint);
    }
    // Before apply() or after release() a selection is kept and highlighted, but no window is
    // opened for it; apply() does that later.
    if (!_active || !_hud) return;
    // The large tabs use the sheet, which reaches over the touch controls' area.
    if (TouchControls* touch = _hud->touch_controls()) touch->set_visible(!is_large(id));
    if (id == "equipment" || id == "backpack") {
        _dock_equipment(id == "equipment");
    } else if (id == "chat") {
        if (Control* chat = _hud_node("Control/ChatPanel")) {
            _put(chat, _frame.content);
            chat->set_scale({1, 1});
            chat->set_custom_minimum_size(_frame.content.size);
            // Size and minimum size are both set to the content area, so the chat fills it
            // whatever size it had before.
            chat->set_size(_frame.content.size);
            chat->show();
        }
        // The full chat replaces the floating one; _close_tab brings that back.
        if (Control* floating = _hud_node("Control/FloatingChat")) floating->hide();
    } else if (id == "guild") {
        if (auto* community = dynamic_cast<CommunityPanel*>(_hud_node("Control/CommunityPanel"))) {
            if (engine::TabContainer* tabs = community->tab_container()) tabs->set_current_tab(CommunityPanel::TAB_GUILD);
            community->set_open(true, true);
            _centre(community);
        }
    } else {
        // The remaining tabs are pages of one library window, and the table gives the page's
        // index. An id found in neither place opens nothing.
        for (const LibraryTab& row : LIBRARY_TABS)
            if (row.id == id)
                if (Control* library = _hud_node("Control/LibraryPanel"); HudWindow* window = window_of(library)) {
                    window->open_to_tab(row.index);
                    _centre(library);
                }
    }
}

void PortraitLayout::_close_tab(const std::string& id) {
    if (!_hud) return;
    // Undoes what select() opened. An id that matches none of the named branches ends at the
    // library window.
    if (id == "equipment" || id == "backpack") {
        Control* equipment = _hud_node("Control/EquipmentPanel");
        // The close handler is called only on an open window, as is_open() is also false for a
        // missing one.
        if (is_open(equipment)) window_of(equipment)->_on_close_pressed();
    } else if (id == "chat") {
        if (Control* chat = _hud_node("Control/ChatPanel")) chat->hide();
        if (Control* floating = _hud_node("Control/FloatingChat")) floating->show();
    } else if (id == "guild") {
        if (HudWindow* community = window_of(_hud_node("Control/CommunityPanel"))) community->set_open(false, true);
    } else if (HudWindow* library = window_of(_hud_node("Control/LibraryPanel"))) {
        library->set_open(false, true);
    }
}

// Shows one half of the equipment window, the doll or the container, enlarged to fill the content
// area.
void PortraitLayout::_dock_equipment(bool doll) {
    auto* equipment = dynamic_cast<EquipmentPanel*>(_hud_node("Control/EquipmentPanel"));
    if (!equipment) return;
    if (!equipment->is_open().value_or(false)) equipment->_on_open_pressed();
    equipment->show_parts(doll, !doll);
    _remember(equipment);
    // An earlier docking left its own size as the minimum. Unless it is cleared first, the
    // measurement below would return at least that old size.
    equipment->set_custom_minimum_size({});
    const Vector2 need = equipment->get_combined_minimum_size();
    const Rect2 content = _frame.content;
    float s = 1.0f;
    // The smaller ratio decides, so both directions fit: content of 700 by 600 and a need of 350
    // by 400 give 2.0 and 1.5, hence 1.5. The scale never goes below 1, so a window that needs
    // more room is not shrunk.
    if (need.x > 0.0f && need.y > 0.0f) s = std::clamp(std::min(content.size.x / need.x, content.size.y / need.y), 1.0f, 2.0f);
    // The size before scaling: 700 divided by 1.5 is about 467, which the scale brings back to
    // 700.
    const Vector2 inner = content.size * (1.0f / s);
    // Uses the unscaled width: 467 gives (467 - 24) / 36, or 12 columns after rounding down.
    // Narrow areas still get 5.
    if (auto* grid = dynamic_cast<engine::GridContainer*>(equipment->container_grid()))
        grid->set_columns(std::max(5, static_cast<int>(std::floor((inner.x - 24.0f) / 36.0f))));
    _put(equipment, {content.position, inner});
    // Scaling from the top left corner keeps the window's corner on that of the content area.
    equipment->set_pivot_offset({});
    equipment->set_scale({s, s});
    equipment->set_custom_minimum_size(inner);
    equipment->set_size(inner);
    // The window's own placement on opening runs after this; put it back one frame later.
    if (engine::SceneTree* tree = get_tree()) {
        // Either object may be gone when the call runs, so both are held by checked references.
        // The test of the active flag keeps a late call from moving a window that release() has
        // already put back.
        const engine::ObjectRef<PortraitLayout> self(this);
        const engine::ObjectRef<Control> window(equipment);
        tree->call_deferred([self, window, content] {
            if (self && window && self->_active) window->set_position(content.position);
        });
    }
}

void PortraitLayout::_centre(Control* window) {
    if (!window) return;
    _remember(window);
    // Centres across the sheet and aligns with its top, keeping the window's size: a sheet at 8
    // with a width of 704 and a window of 400 give 8 + 352 - 200 = 160. The lambda captures
    // nothing, so the deferred call can keep a copy of it.
    auto place = [](PortraitLayout& layout, Control& w) {
        const Rect2 sheet = layout._frame.sheet;
        const float width = w.get_size().x;
        layout._put(&w, {sheet.position.x + sheet.size.x / 2.0f - width / 2.0f, sheet.position.y, 0, 0});
    };
    place(*this, *window);
    if (engine::SceneTree* tree = get_tree()) {
        const engine::ObjectRef<PortraitLayout> self(this);
        const engine::ObjectRef<Control> ref(window);
        // Placed a second time because the window's width may change once it has been laid out;
        // frame and width are read afresh.
        tree->call_deferred([self, ref, place] {
            if (self && ref && self->_active) place(*self.get(), *ref.get());
        });
    }
}

void PortraitLayout::release() {
    if (!_active) return;
    // Cleared before anything is restored, so that deferred placements still waiting do nothing.
    _active = false;
    hide();
    // The tab's window is closed while it still has its portrait place; the landscape place is
    // restored afterwards.
    _close_tab(_tab);
    for (const Placement& p : _saved) {
        Control* control = p.control.get();
        // A control freed in the meantime is skipped.
        if (!control) continue;
        for (int side = 0; side < 4; ++side) control->set_anchor(static_cast<engine::Side>(side), p.anchors[side]);
        // Offsets are written after all four anchors, so the saved values are the ones that
        // remain.
        for (int side = 0; side < 4; ++side) control->set_offset(static_cast<engine::Side>(side), p.offsets[side]);
        control->set_scale(p.scale);
        control->set_pivot_offset(p.pivot);
        control->set_custom_minimum_size(p.min_size);
    }
    _saved.clear();
    // Bars that were hidden before apply() stay hidden.
    if (Control* bars = _hidden_bars.get()) bars->set_visible(_bars_were_visible);
    _hidden_bars = {};
    // Docking showed only one half of the window; the landscape window has both.
    if (auto* equipment = dynamic_cast<EquipmentPanel*>(_hud_node("Control/EquipmentPanel"))) equipment->show_parts(true, true);
    if (TouchControls* touch = _hud ? _hud->touch_controls() : nullptr) {
        touch->show();
        touch->layout_arcs();
    }
    // An empty rect takes back the view set by apply().
    _set_camera_view({});
}

void PortraitLayout::_exit_tree() {
    // The rect is static and outlives this node. Left in place, it would still apply to a camera
    // created after the layout is gone.
    if (_active) GameCamera::view_rect = {};
    Control::_exit_tree();
}

void PortraitLayout::_set_camera_view(const Rect2& rect) {
    // Stored before the zoom update, and kept even when the tree has no game root or camera yet.
    GameCamera::view_rect = rect;
    GameRootLinks* root = GameRootLinks::of_tree(get_tree());
    if (GameCamera* camera = root ? root->game_camera() : nullptr) camera->update_camera_zoom();
}

void PortraitLayout::_on_stats(const engine::Value& stats) {
    // Stats may be partial: a missing key leaves its label as it was.
    if (!stats.is_object()) return;
    if (stats.contains("gold"))
        _gold->set_text(engine::TextFormat::format(engine::tr("INVENTORY_GOLD_AMOUNT"),
                                                   engine::Value(static_cast<std::int64_t>(std::llround(engine::val::get_float(stats, "gold"))))));
    if (stats.contains("carry_capacity")) {
        // Rounds to the nearest whole number, halves away from zero: 12.5 is shown as 13.
        const auto whole = [&](const char* key) {
            return engine::Value(static_cast<std::int64_t>(std::llround(engine::val::get_float(stats, key))));
        };
        engine::Value args = engine::Value::array();
        // The order matters to the translated text: first the weight carried, 0 if unknown, then
        // the capacity.
        args.push_back(stats.contains("current_weight") ? whole("current_weight") : engine::Value(std::int64_t{0}));
        args.push_back(whole("carry_capacity"));
        _weight->set_text(engine::TextFormat::format(engine::tr("INVENTORY_CARRY"), args));
    }
}

}  // namespace game
