/*
 * Builds a floating window around a log view and feeds it from a GmConsoleReader. The constructor
 * lays out the nodes hidden, _ready connects the signals and sets the first geometry, and set_open
 * switches frame and input processing on and off. While open, _process times _poll, which asks the
 * reader for new lines and notifies the view. Dragging and folding go through HudWindowCollapse,
 * while a resize starts on the grip and is followed in _input through the shared _resizing flag.
 */
#include "src/ui/hud/gm_console.h"

#include <algorithm>

#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/io/Paths.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/CursorControl.h"
#include "engine/render/Viewport.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Gui.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/components/hud_window_collapse.h"
#include "src/ui/components/log_view.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/hud/gm_console_reader.h"

namespace game {

using engine::Vector2;

namespace {

std::filesystem::path client_log() { return engine::Paths::user_data_dir() / "logs" / "client.log"; }

}  // namespace

GmConsole::GmConsole(std::optional<std::filesystem::path> file)
    : engine::Panel(NODE_NAME),
      _reader(std::make_unique<GmConsoleReader>(file.value_or(client_log()))),
      _collapse(std::make_unique<HudWindowCollapse>()) {
    _build();
    hide();
}

// Defaulted here because the header only forward declares the reader and the collapse helper, and
// unique_ptr needs their full types to delete them.
GmConsole::~GmConsole() = default;

void GmConsole::_build() {
    WindowSkin::solid(this);
    set_mouse_filter(MouseFilter::STOP);
    auto* column = add_new<engine::VBoxContainer>("Column");
    column->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    column->add_theme_constant_override("separation", 0);
    _title_bar = column->add_new<PanelTitleBar>("TitleBar");
    _body = column->add_new<engine::MarginContainer>("Body");
    _body->set_v_size_flags(SIZE_EXPAND_FILL);
    _body->add_theme_constant_override("margin_left", 6);
    _body->add_theme_constant_override("margin_top", 2);
    _body->add_theme_constant_override("margin_right", 6);
    _body->add_theme_constant_override("margin_bottom", 6);
    _view = _body->add_new<LogView>("Log");
    // The view gets the address of the reader's line list, so the reader has to exist before
    // _build runs; changes to the list are announced through lines_changed.
    _view->set_source(&_reader->lines());
    auto* grip = add_new<engine::ColorRect>("Grabber", GRIP_COLOR);
    grip->set_anchors_and_offsets_preset(LayoutPreset::BOTTOM_RIGHT);
    // The offsets count from the bottom-right corner, so these four make a square of GRAB_SIZE, 14
    // by 14, inside it.
    grip->set_offset(engine::SIDE_LEFT, -GRAB_SIZE);
    grip->set_offset(engine::SIDE_TOP, -GRAB_SIZE);
    grip->set_offset(engine::SIDE_RIGHT, 0.0f);
    grip->set_offset(engine::SIDE_BOTTOM, 0.0f);
    grip->set_default_cursor_shape(engine::CursorShape::FDIAGSIZE);
    grip->set_mouse_filter(MouseFilter::STOP);
    grip->gui_input.connect(this, [this, grip](engine::InputEvent* event) {
        if (event && _handle_grip(*event)) grip->accept_event();
    });
    _grip = grip;
    _title_bar->close_requested.connect(this, [this] { toggle_open(); });
    _title_bar->drag_input.connect(this, [this](engine::InputEvent* event) { _collapse->handle_title_bar_input(event); });
}

void GmConsole::_ready() {
    _collapse->configure(this, _body, {_grip}, _title_bar);
    // Its own clamp after each drag step and at the drag's end: the console never docks.
    _collapse->set_clamp_callback([this] { _clamp_to_screen(); });
    _collapse->set_finish_drag_callback([this] { _clamp_to_screen(); });
    // Title bar input goes straight to the helper without passing set_collapsed, so a running
    // resize is ended here as well.
    _collapse->collapsed_changed.connect(this, [this](bool collapsed) {
        if (collapsed) _resizing = false;
    });
    _title_bar->set_title(engine::tr("GM_CONSOLE_TITLE"));
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) { _title_bar->set_title(engine::tr("GM_CONSOLE_TITLE")); });
    // A spawn without the right closes the console.
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get())
        ws->player_spawned.connect(this, [this](const engine::Value& spawn) {
            if (!engine::val::get_bool(spawn, "is_gm")) set_open(false);
        });
    if (engine::Viewport* view = get_viewport()) view->size_changed.connect(this, [this] { _clamp_to_screen(); });
    // Applied once, so that the default geometry cannot overwrite a place and size chosen later.
    if (!_geometry_applied) {
        _geometry_applied = true;
        const Geometry geometry = default_geometry(_viewport_size());
        set_position(geometry.position);
        set_size(geometry.size);
    }
    set_process(false);
    set_process_input(false);
}

GmConsole::Geometry GmConsole::default_geometry(Vector2 viewport) {
    Geometry out;
    // In a 1280x720 viewport this gives 640x230.4 at (320, 57.6); at 400x300 the ratios give
    // 200x96 and the minimum raises it to 260x130. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp requires.
    out.size.x = std::clamp(viewport.x * DEFAULT_W_RATIO, MIN_SIZE.x, std::max(MIN_SIZE.x, viewport.x));
    out.size.y = std::clamp(viewport.y * DEFAULT_H_RATIO, MIN_SIZE.y, std::max(MIN_SIZE.y, viewport.y));
    out.position = {(viewport.x - out.size.x) / 2.0f, viewport.y * TOP_MARGIN_RATIO};
    return out;
}

Vector2 GmConsole::_viewport_size() const {
    const engine::Viewport* view = get_viewport();
    return view ? view->get_visible_rect().size : Vector2{1280.0f, 720.0f};
}

bool GmConsole::is_collapsed() const { return _collapse->is_collapsed(); }

bool GmConsole::set_collapsed(bool collapsed) {
    if (collapsed) _resizing = false;
    return _collapse->set_collapsed(collapsed);
}

// Asking for the state it is already in changes nothing and still returns true.
bool GmConsole::set_open(bool open, bool /*instant*/) {
    if (open == _open) return true;
    _open = open;
    if (open) {
        if (_collapse->is_collapsed()) _collapse->expand();
        show();
        _clamp_to_screen();
        // The tail is loaded on the first opening only; later openings keep the lines already read
        // and go on from the reader's position.
        if (!_primed) {
            _primed = true;
            if (_reader->prime()) _view->lines_changed(true);
        }
        // Catches up at once with what was logged while the console was closed, instead of waiting
        // for the first interval.
        _poll();
    } else {
        // Input processing stops below, so a button release after closing would not be seen here;
        // both gestures are ended now.
        _collapse->cancel_gesture();
        _resizing = false;
        hide();
    }
    _since_poll = 0.0;
    set_process(open);
    set_process_input(open);
    return true;
}

void GmConsole::_process(double delta) {
    if (!_open) return;
    _since_poll += std::max(0.0, delta);
    if (_since_poll < POLL_INTERVAL) return;
    // Reset to zero rather than reduced by the interval: a frame of 1.0 s causes one poll, not
    // four.
    _since_poll = 0.0;
    _poll();
}

void GmConsole::_poll() {
    const std::size_t before = _reader->lines().size();
    // A copy, because the poll may remove the front line and leave a reference dangling.
    const std::string first = before ? _reader->lines().front() : std::string();
    if (!_reader->poll()) return;
    // A full list loses a line for each one added, even when the new front has the same text;
    // below the limit, a changed front shows that old lines went.
    const bool dropped = before == GmConsoleReader::MAX_LINES || (before && _reader->lines().front() != first);
    _view->lines_changed(dropped);
}

void GmConsole::_clamp_to_screen() {
    const Vector2 screen = _viewport_size();
    Vector2 size = get_size();
    // The size is fitted first because the position limits depend on it: a 640 wide window on a
    // 1280 wide screen may start at x = 640 at most. A small screen can push the size below
    // MIN_SIZE.
    size.x = std::min(size.x, screen.x);
    size.y = std::min(size.y, screen.y);
    if (size != get_size()) set_size(size);
    Vector2 at = get_position();
    at.x = std::clamp(at.x, 0.0f, std::max(0.0f, screen.x - size.x));
    at.y = std::clamp(at.y, 0.0f, std::max(0.0f, screen.y - size.y));
    set_position(at);
}

bool GmConsole::_handle_grip(engine::InputEvent& event) {
    if (auto* button = dynamic_cast<engine::InputEventMouseButton*>(&event); button && button->button == engine::MouseButton::LEFT) {
        // A press on a folded console starts no resize, yet it still counts as handled, as does
        // the release.
        _resizing = button->pressed && !is_collapsed();
        return true;
    }
    return false;
}

void GmConsole::_input(engine::InputEvent& event) {
    if (!is_visible()) return;
    if (auto* key = dynamic_cast<engine::InputEventKey*>(&event)) {
        if (key->pressed && !key->echo && key->keycode == engine::Key::C && key->ctrl()) {
            // Consumed with or without a selection: the copy key must not reach the game's controls.
            if (_view->has_selection())
                if (engine::Gui* gui = engine::Gui::of_tree(get_tree())) gui->get_clipboard().set_text(_view->get_selected_text());
            event.set_handled();
        }
        return;
    }
    if (auto* wheel = dynamic_cast<engine::InputEventMouseWheel*>(&event)) {
        // A wheel turn outside the window, or a purely horizontal one, is left for others to
        // handle.
        if (!get_global_rect().has_point(wheel->position) || wheel->delta.y == 0.0f) return;
        _view->scroll_by(wheel->delta.y > 0.0f ? -SCROLL_STEP_PX : SCROLL_STEP_PX);
        event.set_handled();
        return;
    }
    if (!_resizing) return;
    if (auto* motion = dynamic_cast<engine::InputEventMouseMotion*>(&event)) {
        const Vector2 screen = _viewport_size();
        const Vector2 at = get_global_position();
        const engine::Viewport* view = get_viewport();
        const Vector2 pointer = view ? view->get_mouse_position() : motion->position;
        // The top-left corner stays put while the size follows the pointer. With the window at x =
        // 320 on a 1280 wide screen, the width stays within 260 to 960, so a pointer at x = 1300
        // gives 960.
        set_size({std::clamp(pointer.x - at.x, MIN_SIZE.x, std::max(MIN_SIZE.x, screen.x - at.x)),
                  std::clamp(pointer.y - at.y, MIN_SIZE.y, std::max(MIN_SIZE.y, screen.y - at.y))});
        event.set_handled();
    } else if (auto* release = dynamic_cast<engine::InputEventMouseButton*>(&event);
               release && release->button == engine::MouseButton::LEFT && !release->pressed) {
        // The release is caught here too, since the pointer may have left the small grip when the
        // size reached a limit.
        _resizing = false;
        event.set_handled();
    }
}

}  // namespace game
