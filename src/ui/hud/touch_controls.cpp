/*
 * Builds and lays out the touch layer: joystick, round hotbar buttons, zoom pair and movement
 * buttons. setup() has to come first, since it creates or adopts the controls; it ends in the
 * landscape layout. layout_arcs() and layout_portrait() then move the same controls between two
 * arrangements, both through place(), which pins a control to a corner. The zoom pair is handled
 * apart by place_zoom(), which follows the minimap given to attach_zoom(). Hiding the layer lets
 * go of whatever the joystick and movement buttons hold.
 */
#include "src/ui/hud/touch_controls.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "engine/i18n/TranslationServer.h"
#include "engine/io/ProjectSettings.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/StyleBoxFlat.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/hud/touch_action_button.h"
#include "src/ui/hud/touch_joystick.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"

namespace game {

using engine::Vector2;

namespace {

constexpr int CORNER_DETAIL = 16;
constexpr int MOVE_FONT_SIZE = 28;
constexpr float ZOOM_RIGHT_INSET = 28.0f;  // the pair's centres from the layer's right edge
constexpr float MINIMAP_REACH = 48.0f;     // a minimap ending this close to the right edge pushes the pair down
// A button draws a different box in each state, so rounding just one would bring the old corners
// back on a press.
constexpr std::array<const char*, 5> BUTTON_STATES{"normal", "hover", "pressed", "focus", "disabled"};

// "sprint" -> "Sprint", "move_up" -> "MoveUp".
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

void add_arc(std::vector<Vector2>& out, const TouchControls::Arc& arc) {
    for (int i = 0; i < arc.slots; ++i) {
        // Slots are spread evenly with both ends used: 4 slots from 180 to 270 degrees sit at 180,
        // 210, 240 and 270. A lone slot takes the start angle, which also avoids dividing by zero.
        const float t = arc.slots > 1 ? static_cast<float>(i) / static_cast<float>(arc.slots - 1) : 0.0f;
        const float degrees = arc.from_degrees + (arc.to_degrees - arc.from_degrees) * t;
        out.push_back(TouchControls::MAIN_CENTER +
                      Vector2::from_angle(degrees * std::numbers::pi_v<float> / 180.0f) * arc.radius);
    }
}

// The button becomes a circle: round copies of its flat boxes, its children clipped, no focus.
void round_off(engine::BaseButton* button) {
    for (const char* state : BUTTON_STATES) {
        auto flat = std::dynamic_pointer_cast<engine::StyleBoxFlat>(button->get_theme_stylebox(state));
        if (!flat) continue;
        auto round = std::static_pointer_cast<engine::StyleBoxFlat>(flat->duplicate());
        round->set_corner_radius_all(static_cast<int>(TouchControls::MAIN_SIZE / 2.0f));
        round->set_corner_detail(CORNER_DETAIL);
        round->set_anti_aliased(true);
        button->add_theme_stylebox_override(state, round);
    }
    button->set_clip_contents(true);
    button->set_focus_mode(engine::Control::FocusMode::NONE);
    if (auto* key = button->get_node_as<engine::Label>("HotkeyLabel")) key->hide();
}

}  // namespace

TouchControls::TouchControls() : Control("TouchControls") {}

TouchControls::~TouchControls() = default;

bool TouchControls::is_touch() {
#ifdef __ANDROID__
    return true;
#else
    const engine::Value forced = engine::ProjectSettings::get().get_setting(FORCE_TOUCH_SETTING, false);
    return forced.is_boolean() && forced.get<bool>();
#endif
}

void TouchControls::allow_portrait(bool /*on*/) {
    // A desktop window has no sensor and no lock: its shape is the player's to choose.
}

std::pair<float, float> TouchControls::chat_box(Vector2 screen, float desktop_half) {
    // Below twice the clearance the kept width shrinks so the chat keeps a usable half width.
    const float clearance = screen.x < 2.0f * RIGHT_CLEARANCE
                                ? std::min(RIGHT_CLEARANCE, std::max(0.0f, screen.x / 2.0f - MIN_CHAT_HALF))
                                : RIGHT_CLEARANCE;
    // On a narrow screen whose half is at least MIN_CHAT_HALF, half the screen minus the clearance
    // is still MIN_CHAT_HALF or more; desktop_half caps the result.
    return {std::max(0.0f, std::min(desktop_half, screen.x / 2.0f - clearance)), LANDSCAPE_CHAT_BOTTOM};
}

// The order is a contract with layout_arcs(): index 0 is the main button, then come the inner and
// the outer arc.
std::vector<Vector2> TouchControls::arc_centres() {
    std::vector<Vector2> out{MAIN_CENTER};
    add_arc(out, INNER_ARC);
    add_arc(out, OUTER_ARC);
    return out;
}

float TouchControls::zoom_top(float layer_right, const engine::Rect2* minimap) {
    // On a layer 800 wide, a minimap whose right edge passes 752 pushes the pair below it; one
    // ending at 752 or less leaves ZOOM_TOP.
    if (minimap && minimap->end().x > layer_right - MINIMAP_REACH) return minimap->end().y + ZOOM_GAP;
    return ZOOM_TOP;
}

// The centre is measured from the chosen corner, so right and bottom corners take negative values.
// For BOTTOM_RIGHT, centre (-100, -80) and diameter 60, the offsets are -130 and -70 across, -110
// and -50 down; as the anchors sit on the corner, the control follows it when the parent is
// resized.
void TouchControls::place(engine::Control* control, Corner corner, Vector2 centre, float diameter) {
    const float ax = corner == Corner::TOP_RIGHT || corner == Corner::BOTTOM_RIGHT ? 1.0f : 0.0f;
    const float ay = corner == Corner::BOTTOM_LEFT || corner == Corner::BOTTOM_RIGHT ? 1.0f : 0.0f;
    control->set_custom_minimum_size({diameter, diameter});
    control->set_anchor(engine::SIDE_LEFT, ax);
    control->set_anchor(engine::SIDE_RIGHT, ax);
    control->set_anchor(engine::SIDE_TOP, ay);
    control->set_anchor(engine::SIDE_BOTTOM, ay);
    const float half = diameter / 2.0f;
    control->set_offset(engine::SIDE_LEFT, centre.x - half);
    control->set_offset(engine::SIDE_RIGHT, centre.x + half);
    control->set_offset(engine::SIDE_TOP, centre.y - half);
    control->set_offset(engine::SIDE_BOTTOM, centre.y + half);
}

void TouchControls::_place_hotbar(engine::BaseButton* button, Corner corner, Vector2 centre, float diameter) {
    place(button, corner, centre, diameter);
    // A main button scaled down in portrait falls below ROW_MAIN and gets the smaller icon rules:
    // at diameter 36 the icon may be 24 wide, from 48 up it is capped at 32.
    const bool big = diameter >= ROW_MAIN;
    if (auto* plain = dynamic_cast<engine::Button*>(button)) plain->set_expand_icon(big);
    // A button scaled below the row's size shrinks its icon with it, so it keeps its diameter.
    button->add_theme_constant_override("icon_max_width", big ? 64 : static_cast<int>(std::min(32.0f, diameter * 2.0f / 3.0f)));
}

void TouchControls::setup(const std::vector<engine::BaseButton*>& buttons) {
    set_anchors_preset(LayoutPreset::FULL_RECT);
    set_offsets_preset(LayoutPreset::FULL_RECT);
    set_mouse_filter(MouseFilter::IGNORE);
    joystick = add_new<TouchJoystick>();
    for (engine::BaseButton* button : buttons) {
        // Null entries are dropped and later ones move up, so the first button present becomes the
        // main one.
        if (!button) continue;
        button->reparent(this);
        round_off(button);
        hotbar_buttons.emplace_back(button);
    }
    zoom_in = add_new<engine::Button>("ZoomIn");
    zoom_out = add_new<engine::Button>("ZoomOut");
    WindowSkin::style_touch_button(zoom_in, "zoom_in");
    WindowSkin::style_touch_button(zoom_out, "zoom_out");
    for (engine::Button* zoom : {zoom_in, zoom_out}) zoom->set_focus_mode(FocusMode::NONE);
    _fonts = SystemNotice::fonts();
    for (std::size_t i = 0; i < MOVES.size(); ++i) {
        const Move& move = MOVES[i];
        auto* button = add_new<TouchActionButton>("Move" + pascal_case(move.action), std::string(move.action));
        WindowSkin::style_button(button);
        button->set_text(_fonts->glyph(move.icon));
        if (_fonts->solid) button->add_theme_font_override("font", _fonts->solid);
        button->add_theme_font_size_override("font_size", MOVE_FONT_SIZE);
        button->set_tooltip_text(engine::tr(move.tooltip));
        move_buttons[i] = button;
    }
    // The movement buttons ignore touches while hidden and would miss the finger lifting, so held
    // input is let go here.
    visibility_changed.connect(this, [this] {
        if (!is_visible()) _release_all();
    });
    layout_arcs();
    place_zoom();
}

void TouchControls::layout_arcs() {
    if (joystick) place(joystick, Corner::BOTTOM_LEFT, JOYSTICK_CENTER, TouchJoystick::RADIUS * 2.0f);
    const std::vector<Vector2> centres = arc_centres();
    for (std::size_t i = 0; i < hotbar_buttons.size() && i < centres.size(); ++i)
        if (engine::BaseButton* button = hotbar_buttons[i].get())
            _place_hotbar(button, Corner::BOTTOM_RIGHT, centres[i], i == 0 ? MAIN_SIZE : SLOT_SIZE);
    // The movement buttons belong to portrait; hiding one also releases it if a finger still holds
    // it.
    for (TouchActionButton* button : move_buttons)
        if (button) button->hide();
}

void TouchControls::layout_portrait(const engine::Rect2& row, const engine::Rect2& deck) {
    // One line through the row's middle, the main button in the middle of it.
    std::vector<engine::BaseButton*> line;
    for (std::size_t i = 1; i < hotbar_buttons.size(); ++i) line.push_back(hotbar_buttons[i].get());
    // The slots are lined up without the main button, which then goes in at the half: with 6 slots
    // the order is 1, 2, 3, main, 4, 5, 6.
    const std::size_t main_at = line.size() / 2;
    if (!hotbar_buttons.empty()) line.insert(line.begin() + static_cast<std::ptrdiff_t>(main_at), hotbar_buttons[0].get());
    float width = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) width += (i == main_at ? ROW_MAIN : ROW_SLOT + ROW_GAP);
    // A narrow screen scales the line so every button stays on it.
    const float scale = width > row.size.x - 12.0f && width > 0.0f ? std::max(0.0f, row.size.x - 12.0f) / width : 1.0f;
    // A line of 400 in a row 360 wide is scaled by 348 / 400 = 0.87 and starts 6 inside the row's
    // left edge.
    float x = row.position.x + (row.size.x - width * scale) / 2.0f;
    const float mid_y = row.position.y + row.size.y / 2.0f;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool main = i == main_at;
        const float diameter = (main ? ROW_MAIN : ROW_SLOT) * scale;
        const float step = (main ? ROW_MAIN : ROW_SLOT + ROW_GAP) * scale;
        // A slot's gap sits on its right; the main button has none of its own.
        if (line[i]) _place_hotbar(line[i], Corner::TOP_LEFT, {x + diameter / 2.0f, mid_y}, diameter);
        // A button that no longer exists still takes up its step, so the others keep their places.
        x += step;
    }
    const float deck_mid = deck.position.y + deck.size.y / 2.0f;
    if (joystick)
        place(joystick, Corner::TOP_LEFT, {deck.position.x + TouchJoystick::RADIUS + 20.0f, deck_mid},
              TouchJoystick::RADIUS * 2.0f);
    const Vector2 grid{deck.end().x - 186.0f, deck_mid - 85.0f};
    for (std::size_t i = 0; i < move_buttons.size(); ++i) {
        if (!move_buttons[i]) continue;
        // Buttons fill two columns row by row: index 0 is top left, 1 top right, 2 begins the next
        // row.
        const Vector2 cell{static_cast<float>(i % 2), static_cast<float>(i / 2)};
        place(move_buttons[i], Corner::TOP_LEFT, grid + cell * (MOVE_SIZE + MOVE_GAP) + Vector2{MOVE_SIZE, MOVE_SIZE} / 2.0f,
              MOVE_SIZE);
        move_buttons[i]->show();
    }
}

void TouchControls::attach_zoom(engine::Control* minimap) {
    _minimap = minimap;
    if (minimap) {
        minimap->resized.connect(this, [this] { place_zoom(); });
        minimap->visibility_changed.connect(this, [this] { place_zoom(); });
    }
    // Without a minimap the per-frame check is switched off and the pair goes to its fixed top.
    set_process(minimap != nullptr);
    place_zoom();
}

void TouchControls::_process(double) {
    const engine::Control* minimap = _minimap.get();
    // Catches a minimap that moved without changing size or visibility, which the two connected
    // signals do not cover. place_zoom() stores the new rectangle, so the work is not repeated
    // next frame.
    if (minimap && minimap->is_visible_in_tree() && minimap->get_global_rect() != _minimap_seen) place_zoom();
}

void TouchControls::place_zoom() {
    // Can be reached from a resize before setup() has made the buttons.
    if (!zoom_in || !zoom_out) return;
    const engine::Control* minimap = _minimap.get();
    engine::Rect2 rect;
    if (minimap && minimap->is_visible_in_tree()) {
        // The minimap's rectangle in the layer's frame.
        const auto to_layer = get_global_transform_with_canvas().affine_inverse();
        const engine::Rect2 global = minimap->get_global_rect();
        _minimap_seen = global;
        rect = {to_layer.xform(global.position), global.size};
    }
    const float top = zoom_top(get_size().x, minimap && minimap->is_visible_in_tree() ? &rect : nullptr);
    place(zoom_in, Corner::TOP_RIGHT, {-ZOOM_RIGHT_INSET, top + ZOOM_SIZE / 2.0f}, ZOOM_SIZE);
    place(zoom_out, Corner::TOP_RIGHT, {-ZOOM_RIGHT_INSET, top + ZOOM_SIZE + ZOOM_GAP + ZOOM_SIZE / 2.0f}, ZOOM_SIZE);
}

// The zoom pair's top depends on the layer's width; the other controls are not placed again here.
void TouchControls::_on_resized() { place_zoom(); }

void TouchControls::_release_all() {
    if (joystick) joystick->release();
    for (TouchActionButton* button : move_buttons)
        if (button) button->release();
}

}  // namespace game
