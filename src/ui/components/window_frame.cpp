/*
 * Gives a borderless desktop window its own title bar, buttons and resize edges. The constructor
 * builds the controls, and _ready connects them to the platform window, which must be set by then;
 * without one, or on the web or Android, the frame hides and stays idle. Moves and resizes are
 * handed to the platform, while maximizing and restoring are spread over several frames through a
 * queue that _process counts down. Flags for those transitions keep the size and mode signals
 * arriving in between from being misread.
 */
#include "src/ui/components/window_frame.h"
#include "src/core/autoload.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/platform/WindowControl.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "src/core/web_platform.h"
#include "src/core/ui_texture.h"
#include "src/ui/components/window_close_handler.h"

namespace game {

using engine::Vector2i;
using engine::WindowEdge;
using engine::WindowMode;
using LayoutPreset = engine::Control::LayoutPreset;
using MouseFilter = engine::Control::MouseFilter;

namespace {
constexpr int EDGE = 5;        // the resize edges' thickness
constexpr int BAR_HEIGHT = 26;  // drag area, buttons and the in-game top bar

struct EdgePlace {
    const char* name;
    WindowEdge edge;
    // Anchors (left, top, right, bottom) and offsets of the edge within the window.
    float al, at, ar, ab;
    int ol, ot, orr, ob;
};
// Corners are 10 by 10 and the sides run between them: in a window 800 wide, "Top" spans x 10 to
// 790 and is 5 high. _ready finds the handles again by these names, so they must stay unique.
constexpr EdgePlace EDGES[] = {
    {"TopLeft", WindowEdge::TOP_LEFT, 0, 0, 0, 0, 0, 0, EDGE * 2, EDGE * 2},
    {"Top", WindowEdge::TOP, 0, 0, 1, 0, EDGE * 2, 0, -EDGE * 2, EDGE},
    {"TopRight", WindowEdge::TOP_RIGHT, 1, 0, 1, 0, -EDGE * 2, 0, 0, EDGE * 2},
    {"Left", WindowEdge::LEFT, 0, 0, 0, 1, 0, EDGE * 2, EDGE, -EDGE * 2},
    {"Right", WindowEdge::RIGHT, 1, 0, 1, 1, -EDGE, EDGE * 2, 0, -EDGE * 2},
    {"BottomLeft", WindowEdge::BOTTOM_LEFT, 0, 1, 0, 1, 0, -EDGE * 2, EDGE * 2, 0},
    {"Bottom", WindowEdge::BOTTOM, 0, 1, 1, 1, EDGE * 2, -EDGE, -EDGE * 2, 0},
    {"BottomRight", WindowEdge::BOTTOM_RIGHT, 1, 1, 1, 1, -EDGE * 2, -EDGE * 2, 0, 0},
};

// Any other platform, Windows included, answers "Linux"; the code here compares the name with
// "macOS" and "Android" alone.
std::string default_system_name() {
#if defined(__APPLE__)
    return "macOS";
#elif defined(__ANDROID__)
    return "Android";
#else
    return "Linux";
#endif
}

void place(engine::Control* c, float al, float at, float ar, float ab, int ol, int ot, int orr, int ob) {
    // Far sides first, so that no anchor crosses its opposite on the way.
    c->set_anchor(engine::SIDE_RIGHT, ar, true);
    c->set_anchor(engine::SIDE_BOTTOM, ab, true);
    c->set_anchor(engine::SIDE_LEFT, al, true);
    c->set_anchor(engine::SIDE_TOP, at, true);
    // Offsets follow the anchors, so whatever an anchor change did to them is overwritten.
    c->set_offset(engine::SIDE_LEFT, static_cast<float>(ol));
    c->set_offset(engine::SIDE_TOP, static_cast<float>(ot));
    c->set_offset(engine::SIDE_RIGHT, static_cast<float>(orr));
    c->set_offset(engine::SIDE_BOTTOM, static_cast<float>(ob));
}

// Visits a node before its children. The child count is read again at each step because a handler
// may change the tree.
void tell_close(engine::Node* node) {
    if (auto* handler = dynamic_cast<WindowCloseHandler*>(node)) handler->_on_window_close_request();
    for (int i = 0; i < node->get_child_count(); ++i) tell_close(node->get_child(i));
}
}  // namespace

WindowFrame::WindowFrame() : engine::CanvasLayer(std::string(NODE_NAME)), system_name(default_system_name()) {
    set_layer(BASE_LAYER);
    _root = add_new<engine::Control>("Chrome");
    _root->set_anchors_preset(LayoutPreset::FULL_RECT);
    _root->set_mouse_filter(MouseFilter::IGNORE);

    _game_frame = _root->add_new<engine::Panel>("GameFrame");
    _game_frame->set_anchors_preset(LayoutPreset::FULL_RECT);
    _game_frame->set_mouse_filter(MouseFilter::IGNORE);
    auto frame_style = std::make_shared<engine::StyleBoxFlat>();
    frame_style->set_bg_color({0, 0, 0, 0});
    frame_style->set_border_width_all(2);
    frame_style->set_border_color({0.35f, 0.28f, 0.18f, 1});
    _game_frame->add_theme_stylebox_override("panel", frame_style);

    _top_bar = _root->add_new<engine::PanelContainer>("GameTopBar");
    place(_top_bar, 0, 0, 1, 0, 0, 0, 0, BAR_HEIGHT);
    _top_bar->set_mouse_filter(MouseFilter::IGNORE);
    auto bar_style = std::make_shared<engine::StyleBoxFlat>();
    bar_style->set_bg_color({0.12f, 0.10f, 0.08f, 0.95f});
    bar_style->set_border_width(engine::SIDE_BOTTOM, 1);
    bar_style->set_border_color({0.35f, 0.28f, 0.18f, 1});
    _top_bar->add_theme_stylebox_override("panel", bar_style);

    _drag_area = _root->add_new<engine::Control>("DragArea");
    // In a window 1000 wide the drag area covers x 5 to 887 and the buttons start at 892, so a
    // press on a button never begins a move. It starts at y 5, below the top resize edge.
    place(_drag_area, 0, 0, 1, 0, EDGE, EDGE, -3 * (BAR_HEIGHT + 10) - EDGE, BAR_HEIGHT);
    _drag_area->set_mouse_filter(MouseFilter::STOP);

    auto* buttons = _root->add_new<engine::HBoxContainer>("WindowButtons");
    place(buttons, 1, 0, 1, 0, -3 * (BAR_HEIGHT + 10), 2, -4, BAR_HEIGHT - 2);
    buttons->set_alignment(engine::BoxContainer::AlignmentMode::END);
    buttons->add_theme_constant_override("separation", 2);
    _minimize = buttons->add_new<engine::Button>("MinimizeButton");
    _minimize->set_text("_");
    _maximize = buttons->add_new<engine::Button>("MaximizeButton");
    _maximize->set_icon_alignment(engine::HorizontalAlignment::CENTER);
    _close = buttons->add_new<engine::Button>("CloseButton");
    _close->set_text("X");
    for (engine::Button* b : {_minimize, _maximize, _close}) {
        b->set_custom_minimum_size({BAR_HEIGHT, BAR_HEIGHT - 4});
        b->set_focus_mode(engine::Control::FocusMode::NONE);
    }

    _resize_handles = _root->add_new<engine::Control>("ResizeHandles");
    _resize_handles->set_anchors_preset(LayoutPreset::FULL_RECT);
    _resize_handles->set_mouse_filter(MouseFilter::IGNORE);
    for (const EdgePlace& e : EDGES) {
        auto* handle = _resize_handles->add_new<engine::Control>(e.name);
        place(handle, e.al, e.at, e.ar, e.ab, e.ol, e.ot, e.orr, e.ob);
        handle->set_mouse_filter(MouseFilter::STOP);
    }
}

WindowFrame::~WindowFrame() = default;

WindowFrame* WindowFrame::get() { return autoload_as<WindowFrame>(NODE_NAME); }

void WindowFrame::_ready() {
    // Leaving here means no signal is connected and borderless is never set. With processing off,
    // steps queued by _after_frames would not run either.
    if (!_window || WebPlatform::is_web() || system_name == "Android") {
        _inactive = true;
        hide();
        set_process(false);
        return;
    }
    set_process(true);
    // The system draws no decorations: this frame stands in for them.
    _window->set_borderless(true);
    _close->pressed.connect(this, &WindowFrame::_on_close_pressed);
    _minimize->pressed.connect(this, &WindowFrame::_on_minimize_pressed);
    _maximize->pressed.connect(this, &WindowFrame::_toggle_maximize);
    _drag_area->gui_input.connect(this, &WindowFrame::_on_drag_input);
    for (const EdgePlace& e : EDGES) {
        auto* handle = dynamic_cast<engine::Control*>(_resize_handles->find_child(e.name, false));
        // Captured by value, since the signal fires long after this loop has ended.
        const WindowEdge edge = e.edge;
        handle->gui_input.connect(this, [this, edge](engine::InputEvent* event) { _on_edge_input(event, edge); });
    }
    _window->size_changed.connect(this, [this](Vector2i) { _on_size_changed(); });
    _window->mode_changed.connect(this, [this](WindowMode) { _on_size_changed(); });
    // Second half of minimizing on macOS: once the window has focus again, the borderless flag is
    // put back. Clearing the request first keeps later focus changes from queueing it again.
    _window->focus_entered.connect(this, [this] {
        if (!_restore_borderless_on_focus) return;
        _restore_borderless_on_focus = false;
        _after_frames(0, [this] { _restore_borderless(); });
    });
    // A window that starts maximized records nothing here, and _restore then falls back to the
    // default size, centred.
    _remember_windowed_rect();
    _sync_icon();
    _after_frames(0, [this] { _sync_scene_chrome(); });
}

void WindowFrame::_process(double) {
    if (_inactive) return;
    const engine::SceneTree* tree = get_tree();
    const engine::Node* scene = tree ? tree->get_current_scene() : nullptr;
    if (scene != _last_scene) _sync_scene_chrome();
    // Steps that wait for frames: each runs once its count reaches zero.
    std::vector<Pending> due;
    // Due steps are moved out before any runs, because a step may call _after_frames and the push
    // would invalidate the iterator.
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (--it->frames <= 0) {
            due.push_back(std::move(*it));
            it = _pending.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : due) p.step();
}

// Counts of 0 and 1 both run in the next _process pass, and 2 runs in the one after. A step queued
// by a running step begins counting in the following pass.
void WindowFrame::_after_frames(int frames, std::function<void()> step) { _pending.push_back({frames, std::move(step)}); }

// A cover on layer 50 puts the frame on 51, so its buttons stay above the menu; zero or less
// returns it to the base layer.
void WindowFrame::set_menu_cover(int cover_layer) {
    _menu_cover = cover_layer > 0;
    set_layer(_menu_cover ? cover_layer + 1 : BASE_LAYER);
    _sync_scene_chrome();
}

void WindowFrame::_sync_scene_chrome() {
    const engine::SceneTree* tree = get_tree();
    const engine::Node* scene = tree ? tree->get_current_scene() : nullptr;
    _last_scene = scene;
    _last_scene_path = scene ? scene->get_name() : std::string();
    // Concerns just the in-game bar and border. The buttons and the drag area are left alone and
    // keep working in menus.
    const bool in_game = !_inactive && _last_scene_path == GAME_SCENE_NAME && !_menu_cover;
    _top_bar->set_visible(in_game);
    _game_frame->set_visible(in_game);
}

bool WindowFrame::game_chrome_visible() const { return _top_bar->is_visible() && _game_frame->is_visible(); }
bool WindowFrame::resize_edges_visible() const { return _resize_handles->is_visible(); }

void WindowFrame::_on_drag_input(engine::InputEvent* event) {
    auto* button = dynamic_cast<engine::InputEventMouseButton*>(event);
    if (!button || button->button != engine::MouseButton::LEFT || !button->pressed) return;
    _drag_area->accept_event();
    if (button->double_click) {
        _toggle_maximize();
        return;
    }
    _window->begin_move();
}

void WindowFrame::_on_edge_input(engine::InputEvent* event, WindowEdge edge) {
    auto* button = dynamic_cast<engine::InputEventMouseButton*>(event);
    if (!button || button->button != engine::MouseButton::LEFT || !button->pressed) return;
    if (_window_looks_maximized()) return;
    _window->begin_resize(edge);
    _root->accept_event();
}

// Handlers run while the tree still stands, and quit follows at once. They return no answer, so
// none of them can hold the exit back.
void WindowFrame::_on_close_pressed() {
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    tell_close(tree->get_root());
    tree->quit();
}

void WindowFrame::_on_minimize_pressed() {
    // On macOS a borderless window cannot be minimized: the flag goes off for a frame.
    if (system_name == "macOS") {
        _restore_borderless_on_focus = true;
        _window->set_borderless(false);
        _after_frames(1, [this] { _window->set_mode(WindowMode::MINIMIZED); });
        return;
    }
    _window->set_mode(WindowMode::MINIMIZED);
}

void WindowFrame::_restore_borderless() { _window->set_borderless(true); }

void WindowFrame::_toggle_maximize() {
    if (_restore_in_progress) return;
    if (_window_looks_maximized()) {
        _restore();
    } else {
        // Must precede the flag below: with _maximized_by_chrome set, the window counts as
        // maximized and its rectangle would not be stored.
        _remember_windowed_rect();
        _maximized_by_chrome = true;
        // The mode can still read WINDOWED while the change is under way. Without this flag
        // _on_size_changed could take that for the user leaving the maximized state.
        _maximize_transition_in_progress = true;
        _window->set_mode(WindowMode::MAXIMIZED);
        _after_frames(2, [this] {
            _maximize_transition_in_progress = false;
            _sync_icon();
        });
    }
    _after_frames(0, [this] { _sync_icon(); });
}

void WindowFrame::_remember_windowed_rect() {
    if (_window->get_mode() != WindowMode::WINDOWED || _window_looks_maximized()) return;
    _windowed_position = _window->get_position();
    _windowed_size = _window->get_size();
    _has_windowed_rect = true;
}

// Works in three stages: the rectangle is applied at once with decorations on, again without them
// two passes later, and a last time one pass after that. Size and position are kept in members
// because the later stages need them after this call has returned.
void WindowFrame::_restore() {
    if (_restore_in_progress) return;
    _restore_in_progress = true;
    _maximize_transition_in_progress = false;
    const engine::Rect2i usable = _window->get_usable_rect();
    Vector2i size = _has_windowed_rect ? _windowed_size : DEFAULT_WINDOWED_SIZE;
    // The lower limit is capped by the usable area, as std::clamp needs its low bound not to
    // exceed the high one.
    size.x = std::clamp(size.x, std::min(SMALLEST_RESTORE.x, usable.size.x), usable.size.x);
    size.y = std::clamp(size.y, std::min(SMALLEST_RESTORE.y, usable.size.y), usable.size.y);
    Vector2i position = _has_windowed_rect
                            ? _windowed_position
                            : Vector2i{usable.position.x + (usable.size.x - size.x) / 2,
                                       usable.position.y + (usable.size.y - size.y) / 2};
    // Relies on the size being clamped already. With a usable width of 1366, a window 1000 wide
    // remembered at x 900 moves to x 366.
    position.x = std::clamp(position.x, usable.position.x, usable.position.x + usable.size.x - size.x);
    position.y = std::clamp(position.y, usable.position.y, usable.position.y + usable.size.y - size.y);
    _restore_size = size;
    _restore_position = position;
    _apply_restore_rect(false);
    _after_frames(2, [this] {
        _apply_restore_rect(true);
        _after_frames(1, [this] {
            _window->set_mode(WindowMode::WINDOWED);
            _window->set_size(_restore_size);
            _window->set_position(_restore_position);
            _maximized_by_chrome = false;
            // Cleared before _sync_icon, which keeps the resize handles hidden as long as a
            // restore is running.
            _restore_in_progress = false;
            _sync_icon();
        });
    });
    _sync_icon();
}

void WindowFrame::_apply_restore_rect(bool borderless) {
    _window->set_borderless(borderless);
    _window->set_mode(WindowMode::WINDOWED);
    _window->set_size(_restore_size);
    _window->set_position(_restore_position);
}

// Notices when a window maximized by the button was shrunk by other means. If the usable area is
// 1920 by 1040 and the window now measures 1200 by 800, the flag is dropped first, so that
// _remember_windowed_rect accepts the new rectangle. A window in windowed mode that still fills
// the area exactly keeps the flag.
void WindowFrame::_on_size_changed() {
    if (_maximized_by_chrome && !_maximize_transition_in_progress && !_restore_in_progress &&
        _window->get_mode() == WindowMode::WINDOWED) {
        const engine::Rect2i usable = _window->get_usable_rect();
        const bool fills = _window->get_position() == usable.position && _window->get_size() == usable.size;
        if (!fills) {
            _maximized_by_chrome = false;
            _remember_windowed_rect();
        }
    }
    _sync_icon();
}

// The reported mode is not enough, since a window may fill the usable area while in windowed mode.
// Position and size must then all match within the tolerance. An unset fullscreen_setting is
// skipped.
bool WindowFrame::_window_looks_maximized() const {
    if (_maximized_by_chrome) return true;
    const WindowMode mode = _window->get_mode();
    if (mode == WindowMode::MAXIMIZED || mode == WindowMode::FULLSCREEN || mode == WindowMode::EXCLUSIVE_FULLSCREEN)
        return true;
    if (fullscreen_setting && fullscreen_setting()) return true;
    const engine::Rect2i usable = _window->get_usable_rect();
    const Vector2i p = _window->get_position();
    const Vector2i s = _window->get_size();
    const auto near = [](int a, int b) { return std::abs(a - b) <= MAXIMIZED_GEOMETRY_TOLERANCE; };
    return near(p.x, usable.position.x) && near(p.y, usable.position.y) && near(s.x, usable.size.x) &&
           near(s.y, usable.size.y);
}

// Also hides the resize handles while the window looks maximized, so its edges cannot be dragged;
// _on_edge_input tests the same state again at the press.
void WindowFrame::_sync_icon() {
    if (!_maximize || !_window) return;
    _shows_restore_icon = _window_looks_maximized();
    _maximize->set_button_icon(UiTexture::get(_shows_restore_icon ? RESTORE_ICON : MAXIMIZE_ICON));
    _resize_handles->set_visible(!_shows_restore_icon && !_restore_in_progress);
}

}  // namespace game
