/*
 * Opens, closes and animates a ring-shaped context menu and turns pointer events into a pick.
 * show_menu stores the target and options and starts a timed opening; _process advances _progress,
 * which scales the drawing and which _input checks before it reacts. Motion keeps the hovered
 * option up to date, and a left click inside the ring picks that stored option, not one worked out
 * from the click. hide_menu stops input at once but only starts the closing run; _process hides
 * the menu and clears its data at the end.
 */
#include "src/ui/overlays/radial_menu.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Easing.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/text/IconFont.h"
#include "engine/ui/Label.h"
#include "src/core/log.h"
#include "src/core/packaged_asset.h"
#include "src/core/ui_fonts.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"

namespace game {

using engine::Vector2;

namespace {

constexpr float TAU = 2.0f * std::numbers::pi_v<float>;

}  // namespace

RadialMenu::RadialMenu(std::string name) : engine::Control(std::move(name)) {
    hide();
    set_mouse_filter(MouseFilter::STOP);
    set_size({SIZE, SIZE});
    auto* label = add_new<engine::Label>("CenterLabel");
    label->set_mouse_filter(MouseFilter::IGNORE);
    label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    label->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    // Centres a 24-unit strip for the label: with SIZE at 200 it runs from y 88 to y 112, around
    // the ring's middle at 100.
    label->set_position({0, SIZE / 2 - 12});
    label->set_size({SIZE, 24});
}

RadialMenu::~RadialMenu() = default;

engine::Label* RadialMenu::center_label() const { return get_node_as<engine::Label>("CenterLabel"); }

void RadialMenu::_ready() {
    hide();
    set_size({SIZE, SIZE});
    set_process(true);
    set_process_input(false);
    _bold = UiFonts::get(UiFonts::BOLD);
    if (engine::Label* label = center_label()) {
        if (_bold) label->add_theme_font_override("font", _bold);
        label->add_theme_font_size_override("font_size", 12);
    }
    // The icons are read on the next frame, or when the menu first opens: the frame that makes
    // the game scene, this menu with it, is long enough already.
}

void RadialMenu::_load_icons() {
    Log* log = Log::get();
    for (std::string_view path : ICON_PATHS) {
        engine::TextureRef picture = PackagedAsset::load_texture(path);
        if (picture) _icon_cache.emplace(std::string(path), picture);
        else if (log) log->warn_once("radial_icon:" + std::string(path), "asset_missing", {{"path", path}});
    }
    _fonts = SystemNotice::fonts();
    // A plain pointer into what _fonts owns, so it is valid only while _fonts is held; set the two
    // together.
    _icons = _fonts ? _fonts->icons.get() : nullptr;
    if (log && _icons) {
        for (const auto& problem : _icons->problems()) {
            if (problem.path.ends_with(".json")) log->warn_once("radial_font:" + problem.path, problem.kind, {{"asset", problem.path}});
            else log->warn_once("radial_font:" + problem.path, problem.kind, {{"path", problem.path}});
        }
    }
    // close_icon is a public member, so a picture set from outside before this load is kept.
    if (!close_icon) {
        close_icon = PackagedAsset::load_texture(CLOSE_ICON_PATH);
        if (!close_icon && log)
            log->warn_once("radial_icon:" + std::string(CLOSE_ICON_PATH), "asset_missing", {{"path", CLOSE_ICON_PATH}});
    }
}

// --- opening and closing ---

void RadialMenu::show_menu(Vector2 menu_position, RadialMenuTarget target, std::vector<RadialMenuOption> options) {
    // _fonts doubles as the mark that the icons were loaded; while it is null, this and _process
    // both try the load.
    if (!_fonts) _load_icons();
    _target = std::move(target);
    if (options.size() > MAX_OPTIONS) options.resize(MAX_OPTIONS);
    _options = std::move(options);
    set_size({SIZE, SIZE});
    // The menu is placed where it opened even next to the screen's edge.
    const Vector2 in_canvas = get_canvas_transform().affine_inverse().xform(menu_position);
    const engine::CanvasItem* parent = get_parent_item();
    const Vector2 in_parent = parent ? parent->get_global_transform().affine_inverse().xform(in_canvas) : in_canvas;
    // The position is the control's top left corner, so half its size comes off: a point at (300,
    // 200) gives (200, 100), which puts the ring's centre on the point.
    set_position(in_parent - Vector2{SIZE / 2, SIZE / 2});
    // Reset before the label is updated, because the label reads the hover and an old index would
    // name an option of the new list.
    _hovered_option = -1;
    _hovered_close = false;
    _update_center_label();
    show();
    _input_on = true;
    set_process_input(true);
    _opening = true;
    _from = 0.0;
    _progress = 0.0;
    _elapsed = 0.0;
    queue_redraw();
}

void RadialMenu::hide_menu() {
    _input_on = false;
    set_process_input(false);
    _just_closed_left = JUST_CLOSED_S;
    _opening = false;
    // Closing shrinks from the progress reached so far, so a menu dismissed halfway through
    // opening does not jump to full size first.
    _from = _progress;
    _elapsed = 0.0;
}

void RadialMenu::_process(double delta) {
    if (!_fonts) _load_icons();
    // Counted before the idle return below, because JUST_CLOSED_S (0.2) outlasts the closing
    // animation (0.15) and must still run down once the menu is hidden.
    if (_just_closed_left > 0.0) _just_closed_left = std::max(0.0, _just_closed_left - delta);
    if (_elapsed < 0.0) return;
    _elapsed += delta;
    const double t = std::min(1.0, _elapsed / ANIMATION_DURATION);
    if (_opening) {
        _progress = engine::Easing::apply(engine::TransitionType::BACK, engine::EaseType::OUT, t);
    } else {
        _progress = _from * (1.0 - engine::Easing::apply(engine::TransitionType::BACK, engine::EaseType::IN, t));
    }
    queue_redraw();
    if (t < 1.0) return;
    _elapsed = -1.0;
    if (_opening) {
        _progress = 1.0;
        return;
    }
    _progress = 0.0;
    hide();
    // Dropped here and not in hide_menu, since the frames of the closing animation still draw the
    // options.
    _options.clear();
    _target = {};
}

// --- the pointer ---

Vector2 RadialMenu::_local(Vector2 screen) const { return get_global_transform_with_canvas().affine_inverse().xform(screen); }

Vector2 RadialMenu::screen_centre() const { return get_global_transform_with_canvas().xform({SIZE / 2, SIZE / 2}); }

std::optional<int> RadialMenu::option_at(Vector2 from_centre, int option_count) {
    const float r = from_centre.length();
    if (r < INNER_RADIUS) return std::nullopt;
    // The reach is 85 units for hovered and plain segments alike, so a segment does not lose the
    // pointer by shrinking under it. The visible gap between radius 32 and 38 counts as part of
    // the segment too.
    if (r > RADIUS + HOVER_EXPAND || option_count <= 0) return -1;
    // Clockwise from straight up: screen y grows downward.
    float angle = std::atan2(from_centre.y, from_centre.x) + std::numbers::pi_v<float> / 2.0f;
    angle = std::fmod(angle, TAU);
    // fmod keeps the sign, and points up and to the left are still negative here: (-1, -1) gives
    // -135 + 90 = -45 degrees, which becomes 315.
    if (angle < 0.0f) angle += TAU;
    const float span = TAU / static_cast<float>(std::max(1, option_count));
    // With 4 options a span is 90 degrees; a point down and to the right is at 135 degrees, 1.5
    // spans, so it falls in option 1.
    const int index = static_cast<int>(std::floor(angle / span));
    // Rounding can bring an angle just left of the top up to a full turn, which would index one
    // past the end; it goes to option 0.
    return index >= option_count ? 0 : index;
}

void RadialMenu::_input(engine::InputEvent& event) {
    if (!_input_on || !is_visible() || _progress < INPUT_PROGRESS) return;
    if (const auto* motion = dynamic_cast<const engine::InputEventMouseMotion*>(&event)) {
        _update_hover(_local(motion->position));
        return;
    }
    const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event);
    if (!button || !button->pressed) return;
    if (button->button == engine::MouseButton::LEFT) {
        event.set_handled(true);
        _handle_click(_local(button->position));
    } else if (button->button == engine::MouseButton::RIGHT) {
        event.set_handled(true);
        hide_menu();
    }
}

void RadialMenu::_update_hover(Vector2 local) {
    const std::optional<int> at = option_at(local - Vector2{SIZE / 2, SIZE / 2}, static_cast<int>(_options.size()));
    const bool close = !at.has_value();
    const int option = at.value_or(-1);
    if (option == _hovered_option && close == _hovered_close) return;
    _hovered_option = option;
    _hovered_close = close;
    _update_center_label();
    queue_redraw();
}

void RadialMenu::_handle_click(Vector2 local) {
    const float r = (local - Vector2{SIZE / 2, SIZE / 2}).length();
    if (r > RADIUS + HOVER_EXPAND || r < INNER_RADIUS) {
        hide_menu();
        return;
    }
    if (_hovered_option < 0 || _hovered_option >= static_cast<int>(_options.size())) return;
    // Both are copies, so they stay valid if a listener replaces _options or _target during the
    // emit.
    const RadialMenuOption chosen = _options[static_cast<std::size_t>(_hovered_option)];
    const RadialMenuTarget target = chosen.target ? *chosen.target : _target;
    option_selected.emit(chosen.action, target);
    hide_menu();
}

void RadialMenu::_update_center_label() {
    engine::Label* label = center_label();
    if (!label) return;
    if (_hovered_close) {
        label->set_text("");
    } else if (_hovered_option >= 0 && _hovered_option < static_cast<int>(_options.size())) {
        label->set_text(engine::tr(_options[static_cast<std::size_t>(_hovered_option)].label));
        label->add_theme_color_override("font_color", COLOR_LABEL_OPTION);
    } else {
        label->set_text(engine::tr(PROMPT_KEY));
        label->add_theme_color_override("font_color", COLOR_LABEL_PROMPT);
    }
}

// --- pictures ---

bool RadialMenu::is_picture_reference(std::string_view icon) {
    return icon.starts_with("res://") || icon.ends_with(".png") || icon.ends_with(".jpg");
}

engine::TextureRef RadialMenu::_picture(const std::string& path) {
    if (auto found = _icon_cache.find(path); found != _icon_cache.end()) return found->second;
    // Only packaged files inside the data root, never a path that leads elsewhere.
    std::string_view relative = path;
    if (relative.starts_with("res://")) relative.remove_prefix(6);
    engine::TextureRef picture = PackagedAsset::load_texture(relative);
    if (picture && _icon_cache.size() < MAX_ICON_CACHE) _icon_cache.emplace(path, picture);
    return picture;
}

}  // namespace game
