// The menu bar's nodes, the looks of its buttons, their active states and the
// hamburger's motion.

#include "src/ui/hud/hud_menu_bar.h"
#include "src/ui/hud/quest_tracker.h"

#include <functional>

#include "engine/core/Tween.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "engine/ui/TextureRect.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_window.h"
#include "src/ui/hud/menu_plates.h"
#include "src/ui/hud/settings_window_query.h"
#include "src/ui/overlays/global_controls.h"

namespace game {

using engine::Button;
using engine::Control;
using Plate = MenuPlates::Kind;

namespace {

// Used between the buttons of the row and again between the row and the hamburger.
constexpr float BUTTON_GAP = 4.0f;
constexpr float ROW_WIDTH = 520.0f;  // every button of the row with the global controls
constexpr float EDGE = 8.0f;

// Visible on screen: itself and every parent.
bool shown(const Control* control) { return control && control->is_visible_in_tree(); }

// The tooltips of the buttons, by node name.
constexpr std::pair<std::string_view, const char*> TOOLTIPS[] = {
    {"PlayerButton", "HUD_TOOLTIP_PLAYER"},       {"EquipmentButton", "HUD_TOOLTIP_EQUIPMENT"},
    {"BattleListButton", "HUD_TOOLTIP_BATTLE"},   {"MinimapButton", "HUD_TOOLTIP_MINIMAP"},
    {"CommunityButton", "HUD_TOOLTIP_COMMUNITY"}, {"PartyButton", "HUD_TOOLTIP_PARTY"},
    {"LibraryButton", "HUD_TOOLTIP_LIBRARY"},     {"PremiumButton", "HUD_TOOLTIP_PREMIUM"},
    {"GMButton", "HUD_TOOLTIP_GM"},               {"QuestTrackerButton", "HUD_TOOLTIP_QUEST_TRACKER"},
    {"DungeonButton", "HUD_TOOLTIP_DUNGEON"},     {"LogoutButton", "HUD_TOOLTIP_LOGOUT"},
    {"HamburgerButton", "HUD_TOOLTIP_MENU"},
};

}  // namespace

HudMenuBar::HudMenuBar(HUD& hud) : _hud(hud), _fonts(SystemNotice::fonts()) {}

// Defined here, where the types of the owned members, such as MenuPlates, are complete.
HudMenuBar::~HudMenuBar() = default;

// Creates the nodes only; start() gives them their looks and signals, so it has to come
// afterwards. The HUD must already hold its "Control" node, which becomes the parent of the bar
// and of the logout dialog.
void HudMenuBar::build() {
    auto* root = _hud.get_node_as<Control>("Control");
    auto* utility = root->add_new<Control>("UtilityContainer");
    // The container also covers the empty space around the buttons; ignoring the mouse keeps that
    // space from taking presses.
    utility->set_mouse_filter(Control::MouseFilter::IGNORE);
    utility->set_anchors_preset(Control::LayoutPreset::TOP_RIGHT);
    // The right edge lies at -EDGE, so the container is as wide as the row, one gap and the
    // hamburger together. The wrapper fills the row's part from the left, which leaves exactly the
    // gap before the hamburger.
    utility->set_offset(engine::SIDE_LEFT, -(ROW_WIDTH + MENU_BUTTON_SIZE.x + BUTTON_GAP + EDGE));
    utility->set_offset(engine::SIDE_RIGHT, -EDGE);
    utility->set_offset(engine::SIDE_TOP, EDGE);
    utility->set_offset(engine::SIDE_BOTTOM, EDGE + MENU_BUTTON_SIZE.y);

    auto* hamburger_backdrop = utility->add_new<engine::TextureRect>("HamburgerBackdrop");
    hamburger_backdrop->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto* hamburger = utility->add_new<Button>("HamburgerButton");
    hamburger->set_toggle_mode(true);
    hamburger->set_anchors_preset(Control::LayoutPreset::TOP_RIGHT);
    hamburger->set_offset(engine::SIDE_LEFT, -MENU_BUTTON_SIZE.x);
    hamburger->set_offset(engine::SIDE_BOTTOM, MENU_BUTTON_SIZE.y);
    _hamburger = hamburger;

    auto* wrapper = utility->add_new<Control>("MenuWrapper");
    wrapper->set_position({0.0f, 0.0f});
    wrapper->set_size({ROW_WIDTH, MENU_BUTTON_SIZE.y});
    _wrapper = wrapper;
    auto* backdrop = wrapper->add_new<engine::TextureRect>("MenuBackdrop");
    backdrop->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto* content = wrapper->add_new<engine::HBoxContainer>("MenuContent");
    // Buttons gather at the right end beside the hamburger, so when some are hidden the free space
    // appears on the left.
    content->set_alignment(engine::BoxContainer::AlignmentMode::END);
    content->add_theme_constant_override("separation", static_cast<int>(BUTTON_GAP));
    content->set_mouse_filter(Control::MouseFilter::IGNORE);
    content->set_size({ROW_WIDTH, MENU_BUTTON_SIZE.y});
    _content = content;
    // These node names are how button(), the tooltips and the active states find the buttons. A
    // name that differs in one of those places is simply skipped there, without an error.
    for (const MenuIcon& icon : MENU_ICONS) content->add_new<Button>(std::string(icon.button));
    content->add_new<GlobalControls>();

    // A child of the root control, not of the bar, so closing the menu does not hide an open
    // dialog.
    auto* confirm = root->add_new<engine::ConfirmationDialog>("LogoutConfirm");
    confirm->hide();
    _logout_confirm = confirm;
}

// Brings the built nodes to their first state. Looks come first, and the menu is closed last and
// without motion, so that it does not slide away at the start.
void HudMenuBar::start() {
    if (auto* tracker = dynamic_cast<QuestTracker*>(window("Control/QuestTracker")))
        tracker->quest_open_requested.connect(tracker, [this](const std::string& id) { _on_quest_tracker_open_requested(id); });
    _style_menu_bar();
    _wire_buttons();
    _on_gm_player_spawned(engine::Value::object());
    _sync_dungeon_button();
    _update_menu_visibility(false, false);
}

// Active states are polled rather than reported by the windows. The wrapper stays visible until
// the closing motion ends, so the buttons remain right while they fade; a closed menu costs only
// this check.
void HudMenuBar::process() {
    if (shown(_wrapper.get())) _refresh_menu_icon_states();
}

// --- looks ---

const MenuPlates& HudMenuBar::plates() {
    // Built at the first use and then shared by all the buttons; plate_builds counts the builds.
    if (!_plates) {
        _plates = std::make_unique<MenuPlates>();
        ++plate_builds;
    }
    return *_plates;
}

std::string HudMenuBar::_fa_icon(std::string_view icon_name) const { return _fonts->glyph(icon_name); }

// Gives every button of the bar its look. Buttons that do not exist are passed over.
void HudMenuBar::_style_menu_bar() {
    for (const MenuIcon& icon : MENU_ICONS)
        if (Button* btn = button(icon.button)) _style_menu_button(btn, icon.icon);
    if (Button* hamburger = _hamburger.get()) _style_menu_button(hamburger, "chevron-down");
    for (const char* path : {"Control/UtilityContainer/MenuWrapper/MenuBackdrop", "Control/UtilityContainer/HamburgerBackdrop"})
        if (auto* backdrop = _hud.get_node_as<engine::TextureRect>(path)) {
            // Neither backdrop is drawn: the plates on the buttons are the bar's only background.
            backdrop->set_texture(nullptr);
            backdrop->hide();
        }
    _match_global_controls_to_menu(global_controls());
    _apply_tooltips();
    if (engine::ConfirmationDialog* confirm = _logout_confirm.get()) WindowSkin::style_dialog(confirm);
}

void HudMenuBar::_apply_tooltips() {
    for (const auto& [name, key] : TOOLTIPS)
        if (Button* btn = button(name)) btn->set_tooltip_text(engine::tr(key));
}

// The icon is a glyph set as the button's text, so any texture icon is cleared and size and colour
// come from font overrides. Ends in the idle look; the next refresh lights the button if its
// window is open.
void HudMenuBar::_style_menu_button(Button* btn, std::string_view icon_name) {
    if (!btn) return;
    btn->set_button_icon(nullptr);
    btn->set_text(_fa_icon(icon_name));
    btn->set_custom_minimum_size(MENU_BUTTON_SIZE);
    btn->set_expand_icon(false);
    // Without the solid font the button keeps the theme's font.
    if (_fonts->solid) btn->add_theme_font_override("font", _fonts->solid);
    btn->add_theme_font_size_override("font_size", MENU_ICON_SIZE);
    btn->add_theme_stylebox_override("focus", std::make_shared<engine::StyleBoxEmpty>());
    // Forgetting the remembered state forces the call below to paint. Otherwise a button already
    // marked idle would return early and miss its plates and colours.
    btn->remove_meta(MENU_ACTIVE_META);
    _set_menu_button_active(btn, false);
}

// The painted state is remembered in the button's metadata, so the refresh may call this on every
// pass: with true passed a hundred times in a row, only the first repaints and raises restyles. A
// button without the mark is painted whichever state is asked for.
void HudMenuBar::_set_menu_button_active(Button* btn, bool active) {
    if (!btn) return;
    const engine::Value& remembered = btn->get_meta(MENU_ACTIVE_META);
    if (remembered.is_boolean() && remembered.get<bool>() == active) return;
    btn->set_meta(MENU_ACTIVE_META, active);
    ++restyles;
    const MenuPlates& set = plates();
    btn->add_theme_stylebox_override("normal", set.plate(active ? Plate::ACTIVE : Plate::IDLE));
    btn->add_theme_stylebox_override("hover", set.plate(active ? Plate::ACTIVE_HOVER : Plate::HOVER));
    btn->add_theme_stylebox_override("pressed", set.plate(Plate::PRESSED));
    btn->add_theme_stylebox_override("hover_pressed", set.plate(Plate::PRESSED));
    // A button whose window is not there yet keeps the bar's size and look, dimmed.
    btn->add_theme_stylebox_override("disabled", set.plate(Plate::IDLE));
    // The idle colour at 45 percent opacity.
    btn->add_theme_color_override("font_disabled_color", {MENU_ICON_IDLE.r, MENU_ICON_IDLE.g, MENU_ICON_IDLE.b, 0.45f});
    const engine::Color rest = active ? MENU_ICON_ACTIVE : MENU_ICON_IDLE;
    const engine::Color lit = active ? MENU_ICON_ACTIVE_HOVER : MENU_ICON_IDLE_HOVER;
    btn->add_theme_color_override("font_color", rest);
    btn->add_theme_color_override("font_focus_color", rest);
    for (const char* name : {"font_hover_color", "font_pressed_color", "font_hover_pressed_color"})
        btn->add_theme_color_override(name, lit);
}

void HudMenuBar::_match_global_controls_to_menu(GlobalControls* controls) {
    if (!controls) return;
    // The gear opens the fourth large window, which closes the other three.
    if (!_settings_listened) {
        controls->settings_opened.connect(&_hud, [this] { _on_settings_opened(); });
        _settings_listened = true;
    }
    controls->add_theme_constant_override("separation", MENU_SEPARATION);
    _style_menu_button(controls->settings_button(), GlobalControls::SETTINGS_GLYPH);
    _style_menu_button(controls->sound_toggle(), controls->is_muted ? GlobalControls::SOUND_OFF_GLYPH
                                                                     : GlobalControls::SOUND_ON_GLYPH);
}

// Lights each button according to its window. "Open" differs by window: some only need to be
// visible, some are judged by their body, and others answer is_open themselves, where no answer
// counts as closed.
void HudMenuBar::_refresh_menu_icon_states() {
    // Asks about the body, so a window whose frame is present but whose body is hidden leaves its
    // button idle.
    const auto body_shown = [this](std::string_view path) {
        const HudWindow* w = offered(path);
        return w && shown(w->body());
    };
    const auto visible = [this](std::string_view path) { return shown(window(path)); };
    struct Row {
        std::string_view button;
        std::function<bool()> active;
    };
    const Row rows[] = {
        {"PlayerButton", [&] { return visible("Control/PlayerStatusPanel"); }},
        {"EquipmentButton", [&] { return body_shown("Control/EquipmentPanel"); }},
        {"BattleListButton", [&] { return body_shown("Control/BattleListPanel"); }},
        {"MinimapButton", [&] { const HudWindow* w = offered("Control/Minimap"); return w && w->is_open().value_or(false); }},
        {"CommunityButton", [&] { return visible("Control/CommunityPanel"); }},
        {"PartyButton", [&] { const HudWindow* w = offered("Control/PartyPanel"); return visible("Control/PartyPanel") && w && !w->is_collapsed(); }},
        {"LibraryButton", [&] { return visible("Control/LibraryPanel"); }},
        {"PremiumButton", [&] { return visible("Control/PremiumPanel"); }},
        {"GMButton", [&] { const HudWindow* w = offered("Control/GMAdminPanel"); return w && w->is_open().value_or(false); }},
        {"QuestTrackerButton", [&] { return visible("Control/QuestTracker"); }},
        {"DungeonButton", [&] { return visible("Control/DungeonTracker"); }},
    };
    for (const Row& row : rows)
        if (Button* btn = button(row.button)) _set_menu_button_active(btn, row.active());
    GlobalControls* controls = global_controls();
    if (!controls) return;
    // These two buttons belong to the global controls and not to the row's table, so they are
    // handled apart.
    _set_menu_button_active(controls->settings_button(), settings_window_visible(*controls));
    if (Button* sound = controls->sound_toggle()) {
        sound->set_button_icon(nullptr);
        const std::string glyph = _fa_icon(controls->is_muted ? GlobalControls::SOUND_OFF_GLYPH : GlobalControls::SOUND_ON_GLYPH);
        // The mute state can change outside the bar, so the glyph is compared on each pass and the
        // text set only when it differs.
        if (sound->get_text() != glyph) sound->set_text(glyph);
        // The sound button is lit while sound is on, the reverse of the flag it reads.
        _set_menu_button_active(sound, !controls->is_muted);
    }
}

// --- the hamburger ---

void HudMenuBar::_on_hamburger_toggled(bool toggled_on) { _update_menu_visibility(toggled_on, true); }

// Only the alpha is replaced, so any tint on the content survives. Children fade along with it.
void HudMenuBar::_place_content(float opacity, engine::Vector2 position) {
    Control* content = _content.get();
    if (!content) return;
    engine::Color modulate = content->get_modulate();
    modulate.a = opacity;
    content->set_modulate(modulate);
    content->set_position(position);
}

// The one place that opens or closes the menu, with motion or without. The hamburger's glyph,
// pressed state and look are set at once, even while the content is still moving.
void HudMenuBar::_update_menu_visibility(bool should_show, bool animate) {
    // A motion still running is stopped first. Left alive, a closing one would hide the wrapper at
    // its end, after the menu had been opened again.
    if (menu_tween) {
        menu_tween->kill();
        menu_tween.reset();
    }
    _menu_open = should_show;
    if (Button* hamburger = _hamburger.get()) {
        hamburger->set_text(_fa_icon(should_show ? "chevron-up" : "chevron-down"));
        // Set without a signal: the toggled signal leads back into this function.
        hamburger->set_pressed_no_signal(should_show);
        _set_menu_button_active(hamburger, should_show);
    }
    Control* wrapper = _wrapper.get();
    if (!wrapper) return;
    // When opening, the wrapper must be visible before the motion starts, or the fade would run
    // unseen. Buttons are synced first, so the row appears with the right ones.
    if (should_show) {
        _sync_offered_buttons();
        wrapper->show();
        wrapper->set_mouse_filter(Control::MouseFilter::PASS);
    }
    // Jumps to the same end state the motion would reach: opaque at the origin, or transparent at
    // the closed offset and hidden.
    if (!animate || !_content) {
        _place_content(should_show ? 1.0f : 0.0f, should_show ? engine::Vector2{} : MENU_CLOSED_OFFSET);
        wrapper->set_visible(should_show);
        wrapper->set_mouse_filter(should_show ? Control::MouseFilter::PASS : Control::MouseFilter::IGNORE);
        if (should_show) _refresh_menu_icon_states();
        return;
    }
    _animate_menu(should_show);
}

// Needs live content, which the caller has checked. Opacity and position each start from their
// present value, so reversing a half-finished motion carries on from where it stands.
void HudMenuBar::_animate_menu(bool should_show) {
    Control* content = _content.get();
    const engine::ObjectRef<Control> target(content);
    menu_tween = engine::Tween::create(content);
    menu_tween->set_parallel(true).set_trans(engine::TransitionType::CUBIC).set_ease(engine::EaseType::OUT);
    const double duration = should_show ? MENU_OPEN_DURATION : MENU_CLOSE_DURATION;
    // The opacity step passes the current position back to _place_content, so it does not undo the
    // slide that runs beside it.
    menu_tween->tween_property<float>(
        [target] { return target ? target->get_modulate().a : 0.0f; },
        [this](float a) { _place_content(a, _content ? _content->get_position() : engine::Vector2{}); },
        should_show ? 1.0f : 0.0f, duration);
    menu_tween->tween_property<engine::Vector2>(
        [target] { return target ? target->get_position() : engine::Vector2{}; },
        [target](engine::Vector2 p) { if (target) target->set_position(p); },
        should_show ? engine::Vector2{} : MENU_CLOSED_OFFSET, duration);
    if (!should_show) {
        const engine::ObjectRef<Control> wrapper = _wrapper;
        // chain() puts the callback after both parallel steps. Hiding the wrapper any sooner would
        // cut the fade short; the captured reference covers a wrapper freed in the meantime.
        menu_tween->chain().tween_callback([wrapper] {
            if (!wrapper) return;
            wrapper->hide();
            wrapper->set_mouse_filter(Control::MouseFilter::IGNORE);
        });
    }
}

// --- lookups ---

Control* HudMenuBar::window(std::string_view path) const { return _hud.get_node_as<Control>(std::string(path)); }

// Null both when there is no node at the path and when the node is not a HudWindow, so callers
// need one check for the two cases.
HudWindow* HudMenuBar::offered(std::string_view path) const { return dynamic_cast<HudWindow*>(window(path)); }

// The window's own answer wins. If it gives none, or the node is no HudWindow, being visible on
// screen decides; a missing node counts as closed.
bool HudMenuBar::window_open(std::string_view path) const {
    const Control* w = window(path);
    if (const auto* ops = dynamic_cast<const HudWindow*>(w))
        if (std::optional<bool> open = ops->is_open()) return *open;
    return shown(w);
}

Button* HudMenuBar::button(std::string_view name) const {
    // The hamburger is not a child of the row's content, so the lookup below would not find it.
    if (name == "HamburgerButton") return _hamburger.get();
    Control* content = _content.get();
    return content ? content->get_node_as<Button>(std::string(name)) : nullptr;
}

engine::ConfirmationDialog* HudMenuBar::logout_confirm() const { return _logout_confirm.get(); }

// Null until build() has created the row; callers check for it.
GlobalControls* HudMenuBar::global_controls() const {
    Control* content = _content.get();
    return content ? content->get_node_as<GlobalControls>(std::string(GlobalControls::NODE_NAME)) : nullptr;
}

}  // namespace game
