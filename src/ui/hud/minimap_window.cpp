// The minimap window's frame: its tree, opening and closing with the shared
// motion, collapse and drag, the height grip, the counters row and the input
// that zooms and pans the map.

#include "src/ui/hud/minimap_window.h"

#include <algorithm>
#include <cmath>

#include "engine/core/InputEvent.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuButton.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/core/packaged_asset.h"
#include "src/core/ui_texture.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/components/minimap_ping_overlay.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_docking.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"

namespace game {

using engine::Vector2;

namespace {

constexpr engine::Color TEXT_COLOR{0.851f, 0.808f, 0.729f};  // #d9ceba
constexpr engine::Color FLOOR_OUTLINE{0.063f, 0.071f, 0.067f};
constexpr engine::Color MAP_BACKDROP{0.063f, 0.071f, 0.067f, 1.0f};
constexpr const char* QUEST_TARGET = "map";

// One row of a button table. The art stem gets the BUTTON_ART prefix and "_normal.png" for the
// lookup, an empty tooltip means none is set, and the action is a member pointer so that a single
// loop can wire all the buttons.
struct MapButton {
    const char* name;
    const char* art;
    const char* glyph;  // shown when the art is not packaged
    const char* tooltip;
    void (MinimapWindow::*action)();
};
// Table order is the order from top to bottom in the column. The names become node names, and
// button() finds the buttons by them.
constexpr MapButton ZOOM_BUTTONS[] = {
    {"ZoomInButton", "zoom_in", "plus", "", &MinimapWindow::_on_zoom_in},
    {"ZoomOutButton", "zoom_out", "minus", "", &MinimapWindow::_on_zoom_out},
    {"FitMapButton", "world_map", "expand", "MINIMAP_FIT_MAP", &MinimapWindow::_on_fit_map},
    {"RecenterButton", "recenter", "crosshairs", "MINIMAP_RECENTER", &MinimapWindow::_on_recenter},
};
// These two must stay the first children of their column: the floor label is moved to index 1,
// between them.
constexpr MapButton FLOOR_BUTTONS[] = {
    {"FloorUpButton", "floor_up", "caret-up", "MINIMAP_FLOOR_UP", &MinimapWindow::_on_floor_up},
    {"FloorDownButton", "floor_down", "caret-down", "MINIMAP_FLOOR_DOWN", &MinimapWindow::_on_floor_down},
};

// Shared look of the small readouts. The IGNORE filter keeps the text from catching presses and
// wheel turns meant for the window or the map beneath it.
void small_label(engine::Label* label) {
    label->add_theme_font_size_override("font_size", 10);
    label->add_theme_color_override("font_color", TEXT_COLOR);
    label->add_theme_constant_override("shadow_offset_x", 0);
    label->add_theme_constant_override("shadow_offset_y", 0);
    label->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
}

// Without a socket service the event is dropped silently; opening and closing do not depend on it.
void send_quest_event(const char* event) {
    if (WebSocketServiceNew* socket = WebSocketServiceNew::get()) socket->send_quest_event(event, QUEST_TARGET);
}

// Only a stored boolean false turns a flag off. A missing Global, a missing key or a value of
// another type all count as true, so the counters show by default.
bool graphics_flag(std::string_view key) {
    const Global* global = Global::get();
    const engine::Value v = global ? global->graphics_setting(key) : engine::Value();
    return v.is_boolean() ? v.get<bool>() : true;
}

}  // namespace

MinimapWindow::MinimapWindow() : engine::PanelContainer("Minimap") {
    // Turns on the per-frame _process call, which polls the counter settings and runs
    // update_frame.
    set_process(true);
    _build();
}

MinimapWindow::~MinimapWindow() = default;

// Null before the map area is built, when no child has that name, or when the child found is not a
// Button, so callers have to check the result.
engine::Button* MinimapWindow::button(std::string_view name) const {
    return _map_container ? dynamic_cast<engine::Button*>(_map_container->find_child(name)) : nullptr;
}

// Builds the tree only; signals and the window contract are wired in _ready. The rows are stacked
// in the order they are added: title bar, header, channel bar, map area, footer. _main has to be
// set before _build_map_area, which adds its control to it.
void MinimapWindow::_build() {
    set_custom_minimum_size(PANEL_SIZE);
    set_size(PANEL_SIZE);
    auto* main = add_new<engine::VBoxContainer>("Main");
    main->add_theme_constant_override("separation", 0);
    _main = main;
    _title_bar = main->add_new<PanelTitleBar>("TitleBar");
    // The clock labels are created only if the title bar has this row. Moving the icon to 1 and
    // then the text to 2 puts both right after the row's first child, the icon leading.
    if (engine::Node* row = _title_bar->get_node("Bar/Row")) {
        _time_icon = row->add_new<engine::Label>("TimeIcon");
        _time_label = row->add_new<engine::Label>("TimeLabel");
        row->move_child(_time_icon, 1);
        row->move_child(_time_label, 2);
        small_label(_time_label);
        small_label(_time_icon);
        if (const auto fonts = SystemNotice::fonts(); fonts && fonts->solid)
            _time_icon->add_theme_font_override("font", fonts->solid);
    }
    auto* header = main->add_new<engine::HBoxContainer>("Header");
    _header = header;
    auto* content = header->add_new<engine::HBoxContainer>("HeaderContent");
    content->set_h_size_flags(SIZE_EXPAND_FILL);
    content->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    _fps_label = content->add_new<engine::Label>("FPSLabel");
    _ping_label = content->add_new<engine::Label>("PingLabel");
    for (engine::Label* label : {_fps_label, _ping_label}) {
        small_label(label);
        // A dark rim keeps the coloured ping legible on any ground, green on grass too.
        label->add_theme_constant_override("outline_size", 3);
        label->add_theme_color_override("font_outline_color", engine::Color{0.0f, 0.0f, 0.0f, 0.9f});
    }
    auto* channel_bar = main->add_new<engine::HBoxContainer>("ChannelBar");
    _channel_bar = channel_bar;
    _channel_button = channel_bar->add_new<engine::MenuButton>("ChannelButton");
    _channel_button->set_custom_minimum_size({0.0f, 20.0f});
    _channel_button->set_h_size_flags(SIZE_EXPAND_FILL);
    _channel_button->add_theme_font_size_override("font_size", 11);
    _channel_button->add_theme_color_override("font_color", engine::Color{0.898f, 0.843f, 0.753f});
    _build_map_area();
    auto* footer = main->add_new<engine::HBoxContainer>("Footer");
    _footer = footer;
    _coord_label = footer->add_new<engine::Label>("CoordLabel");
    small_label(_coord_label);
}

void MinimapWindow::_build_map_area() {
    auto* area = _main->add_new<engine::Control>("MapContainer");
    _map_container = area;
    // The map area takes the height the other rows leave over, so pulling the window taller
    // enlarges the map and not the rows.
    area->set_v_size_flags(SIZE_EXPAND_FILL);
    // Cuts off markers and pings that lie partly or wholly outside the area.
    area->set_clip_contents(true);
    area->set_default_cursor_shape(CursorShape::MOVE);
    area->gui_input.connect(this, [this](engine::InputEvent* event) { _on_map_input(event); });
    // Dark under the view: where neither the overview nor the mirror draws, the world does not show through.
    auto* backdrop = area->add_new<engine::ColorRect>("MapBackdrop");
    backdrop->set_color(MAP_BACKDROP);
    backdrop->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    backdrop->set_mouse_filter(MouseFilter::IGNORE);
    _map_view = area->add_new<engine::TextureRect>("MapView");
    _map_view->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    // The picture's own size must not count as the view's minimum, or a large map texture would
    // push the window wider; SCALE then stretches it over the whole area.
    _map_view->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    _map_view->set_stretch_mode(engine::TextureRect::StretchMode::SCALE);
    _map_view->set_mouse_filter(MouseFilter::IGNORE);
    _entities_container = area->add_new<engine::Control>("EntitiesContainer");
    _entities_container->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    _entities_container->set_mouse_filter(MouseFilter::IGNORE);
    _player_marker = area->add_new<engine::Label>("PlayerMarker");
    _style_marker(_player_marker, "local_player");
    // Drawn in child order, within the window only (no z index: another window or card over the
    // minimap stays over all of it): markers, the own arrow, pings, then the buttons.
    _ping_overlay = area->add_new<MinimapPingOverlay>();
    _ping_overlay->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    const auto fonts = SystemNotice::fonts();
    // The rows are taken as a generic reference because the two tables are arrays of different
    // length (4 and 2), hence of different types, and the reference keeps the length for the loop.
    const auto add_buttons = [&](engine::Control* box, const auto& rows) {
        for (const MapButton& row : rows) {
            auto* b = box->add_new<engine::Button>(row.name);
            b->set_custom_minimum_size({20.0f, 20.0f});
            b->set_h_size_flags(engine::Control::SIZE_SHRINK_BEGIN);  // the picture keeps its 20 px, not the column's width
            b->set_default_cursor_shape(CursorShape::POINTING_HAND);
            b->set_texture_filter(engine::TextureFilter::NEAREST);
            b->set_focus_mode(FocusMode::NONE);
            if (*row.tooltip) b->set_tooltip_text(engine::tr(row.tooltip));
            // The packaged art where it exists, one picture per state; the icon font's glyph otherwise.
            if (const engine::TextureRef normal = UiTexture::get(std::string(WindowSkin::BUTTON_ART) + row.art + "_normal.png")) {
                WindowSkin::style_pixel_button(b, row.art);
            } else if (fonts && fonts->solid) {
                b->add_theme_font_override("font", fonts->solid);
                b->add_theme_font_size_override("font_size", 10);
                b->set_text(fonts->glyph(row.glyph));
            }
            // The member pointer is copied into the handler, so each button calls its own row's
            // action: ZoomInButton ends up in _on_zoom_in.
            b->pressed.connect(this, [this, action = row.action] { (this->*action)(); });
        }
    };
    auto* zoom = area->add_new<engine::VBoxContainer>("ZoomControls");
    zoom->set_anchors_preset(LayoutPreset::TOP_RIGHT, true);
    // Offsets of -24 and -4 from the right edge make a column 20 px wide, the buttons' minimum
    // width, with a 4 px gap to the edge.
    zoom->set_offset(engine::SIDE_LEFT, -24.0f);
    zoom->set_offset(engine::SIDE_TOP, 4.0f);
    zoom->set_offset(engine::SIDE_RIGHT, -4.0f);
    zoom->set_h_grow_direction(GrowDirection::BEGIN);  // a wider button skin grows into the map, not past its edge
    zoom->add_theme_constant_override("separation", 2);
    add_buttons(zoom, ZOOM_BUTTONS);
    auto* floors = area->add_new<engine::VBoxContainer>("FloorControls");
    floors->set_anchors_preset(LayoutPreset::TOP_LEFT, true);
    floors->set_offset(engine::SIDE_LEFT, 4.0f);
    floors->set_offset(engine::SIDE_TOP, 4.0f);
    floors->set_offset(engine::SIDE_RIGHT, 40.0f);  // room for "Z -10"
    floors->add_theme_constant_override("separation", 2);
    add_buttons(floors, FLOOR_BUTTONS);
    _floor_label = floors->add_new<engine::Label>("FloorLabel");
    floors->move_child(_floor_label, 1);
    small_label(_floor_label);
    _floor_label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _floor_label->add_theme_constant_override("outline_size", 2);
    _floor_label->add_theme_color_override("font_outline_color", FLOOR_OUTLINE);
    _map_name_label = area->add_new<engine::Label>("MapNameLabel");
    _map_name_label->set_anchors_preset(LayoutPreset::BOTTOM_WIDE, true);
    // A strip 16 px high along the lower edge, from 18 px to 2 px above it.
    _map_name_label->set_offset(engine::SIDE_TOP, -18.0f);
    _map_name_label->set_offset(engine::SIDE_BOTTOM, -2.0f);
    _map_name_label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _map_name_label->set_vertical_alignment(engine::VerticalAlignment::BOTTOM);
    _map_name_label->set_clip_text(true);  // a long name from the server stays in the area
    _map_name_label->add_theme_constant_override("outline_size", 4);
    _map_name_label->add_theme_color_override("font_outline_color", engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
    _map_name_label->add_theme_font_size_override("font_size", 10);
    _map_name_label->set_mouse_filter(MouseFilter::IGNORE);
    _map_name_label->set_text("Unknown Region");
}

// Wires the window once; the _started check keeps a second call from connecting every signal
// twice. The contract is attached first because the handlers below use its collapse controller.
void MinimapWindow::_ready() {
    if (_started) return;
    _started = true;
    DockableWindowContract::Parts parts;
    parts.window = this;
    parts.content = _map_container;
    // The rows around the map, handed over separately from the content so that collapsing can
    // treat them along with it.
    parts.auxiliaries = {_channel_bar, _header, _footer};
    parts.height_source = _title_bar;
    parts.motion_target = _main;
    parts.starts_closed = false;
    _contract.attach(parts);
    // The title bar's close and its drag and collapse gestures.
    _title_bar->close_requested.connect(this, [this] { _on_close_pressed(); });
    _title_bar->drag_input.connect(this, [this](engine::InputEvent* event) { _contract.collapse().handle_title_bar_input(event); });
    // This connection names no receiver, so the handler holds an ObjectRef and does nothing once
    // the window is gone.
    _contract.collapse().collapsed_changed.connect([self = engine::ObjectRef<MinimapWindow>(this)](bool collapsed) {
        if (!self) return;
        if (!collapsed) self->_apply_counter_visibility();
        // Collapsing or expanding ends any gesture in progress; otherwise the next mouse motion
        // would go on with a pan, drag or resize begun in the other state.
        self->_map_panning = self->_dragging = self->_resizing = false;
        // The grip is drawn only while expanded, so the change of state needs a repaint.
        self->queue_redraw();
    });
    _title_bar->set_title(engine::tr("HUD_TOOLTIP_MINIMAP"));
    if (Global* global = Global::get())
        global->graphics_settings_changed.connect(this, [this](const std::string& key, const engine::Value&) {
            if (key == "show_fps" || key == "show_ping") _apply_counter_visibility();
        });
    _apply_counter_visibility();
    _setup_channel_selector();
    _set_selected_floor(selected_floor);
    _refresh_buttons();
    // Open from the start: it takes the top right as an opening does, before any
    // other window's opening layout sees it lying at the origin over theirs.
    if (_is_open) _place_at_opening();
}

// --- opening and closing ---

bool MinimapWindow::_on_open_pressed() {
    // Opening an open window counts as success: no second quest event is sent, and its place and
    // size stay as they are.
    if (_is_open) return true;
    _is_open = true;
    send_quest_event("ui.panel_opened");
    ++_motion_generation;
    show();
    _contract.collapse().expand();
    // _after_motion_closed sets the minimum and the size to zero, so both are restored here. A
    // height pulled with the grip is therefore not kept over closing and reopening.
    set_custom_minimum_size(PANEL_SIZE);
    set_size(PANEL_SIZE);
    _place_at_opening();
    _reset_preview_floor();
    _contract.set_open(true);
    return true;
}

// Uses the position saved by _close, or a default near the top right, and keeps the window at its
// standard size inside the view. _ready and _on_open_pressed both place it through here.
void MinimapWindow::_place_at_opening() {
    const engine::Viewport* view = get_viewport();
    const Vector2 screen = view ? view->get_visible_rect().size : Vector2{};
    // A saved position of exactly (0, 0) is read as none saved. On a view 1920 wide the default is
    // then x = 1700, y = 20, before clamping.
    Vector2 at = (last_map_pos.x != 0.0f || last_map_pos.y != 0.0f) ? last_map_pos : Vector2{screen.x - 220.0f, 20.0f};
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    // With a view narrower than the window, or no viewport at all, x becomes 0.
    at.x = std::clamp(at.x, 0.0f, std::max(0.0f, screen.x - PANEL_SIZE.x));
    at.y = std::clamp(at.y, 0.0f, std::max(0.0f, screen.y - PANEL_SIZE.y));
    set_position(at);
}

bool MinimapWindow::_on_close_pressed() { return _close(false); }

// Ends the gestures, saves the position and starts the closing motion; hiding is left to
// _after_motion_closed. Closing a closed window returns true without another event.
bool MinimapWindow::_close(bool instant) {
    if (!_is_open) return true;
    _map_panning = _dragging = _resizing = false;
    _contract.collapse().cancel_gesture();
    _is_open = false;
    send_quest_event("ui.panel_closed");
    // The number ties the callback to this one close. If closing makes it 5 and reopening 6, the
    // callback still carrying 5 finds a mismatch and leaves the window alone.
    const int generation = ++_motion_generation;
    last_map_pos = get_position();
    // Removes the handler of an earlier close, so handlers do not pile up. The new one is
    // connected before set_open, so that a signal sent during that call, as an instant close may
    // do, is not missed.
    _contract.closed.disconnect_all();
    _contract.closed.connect([self = engine::ObjectRef<MinimapWindow>(this), generation] {
        if (self) self->_after_motion_closed(generation);
    });
    _contract.set_open(false, instant);
    return true;
}

void MinimapWindow::_after_motion_closed(int generation) {
    // A reopen during the motion bumped the generation: the window stays.
    if (generation != _motion_generation || _is_open) return;
    hide();
    // The minimum is cleared before the size, since a control's minimum would otherwise hold the
    // size up.
    set_custom_minimum_size({});
    set_size({});
}

// --- counters ---

void MinimapWindow::_apply_counter_visibility() {
    const bool fps = graphics_flag("show_fps");
    const bool ping = graphics_flag("show_ping");
    // Each label follows its own flag, and the row goes only when both are off: with show_fps
    // false and show_ping true the row stays, with the ping alone.
    _fps_label->set_visible(fps);
    _ping_label->set_visible(ping);
    // Collapsed, the collapse controller hides the row and restores it on expanding.
    if (!is_collapsed()) _header->set_visible(fps || ping);
}

void MinimapWindow::_process(double /*delta*/) {
    // Settings written without a change signal (a settings file, the console) are followed too.
    _apply_counter_visibility();
    update_frame();
}

// --- input ---

bool MinimapWindow::_handle_wheel(engine::InputEvent& event) {
    auto* wheel = dynamic_cast<engine::InputEventMouseWheel*>(&event);
    // A purely sideways turn has delta.y 0 and is left unhandled for others. A positive delta.y
    // zooms in, a negative one out, one step per event whatever its size.
    if (!wheel || wheel->delta.y == 0.0f) return false;
    if (wheel->delta.y > 0.0f) _on_zoom_in();
    else _on_zoom_out();
    // Both the map area and the window frame pass wheel events here; marking the event keeps later
    // receivers from acting on the same turn.
    event.set_handled();
    return true;
}

void MinimapWindow::pan_by(Vector2 screen_delta) {
    // Guards the division below against a zoom of zero.
    const float z = std::max(zoom_level, 0.000001f);
    // Screen pixels become map units, and the minus sign makes the map follow the pointer: at zoom
    // 4 a move of 20 px to the right lowers the x offset by 5. _clamp_pan then limits the result.
    map_pan_offset = map_pan_offset - screen_delta / z;
    _clamp_pan();
}

void MinimapWindow::_on_map_input(engine::InputEvent* event) {
    if (!event || is_collapsed()) return;
    // A right press starts a pan only when no left-button drag or resize is running, so two
    // gestures never move things at once. Other events fall through to the wheel check.
    if (auto* press = dynamic_cast<engine::InputEventMouseButton*>(event);
        press && press->button == engine::MouseButton::RIGHT && press->pressed && !_dragging && !_resizing) {
        _map_panning = true;
        set_process_input(true);  // the pan goes on outside the map area
        _map_container->set_default_cursor_shape(CursorShape::DRAG);
        event->set_handled();
        return;
    }
    _handle_wheel(*event);
}

void MinimapWindow::_input(engine::InputEvent& event) {
    // Closing and collapsing clear _map_panning without switching input processing off, so events
    // can still arrive here with no pan running.
    if (!_map_panning) return;
    const auto end_pan = [this] {
        _map_panning = false;
        set_process_input(false);
        _map_container->set_default_cursor_shape(CursorShape::MOVE);
    };
    if (auto* motion = dynamic_cast<engine::InputEventMouseMotion*>(&event)) {
        // Button n is bit n - 1 of the mask, so button 2 would be 1 << 1. A motion without the
        // right button held means that its release was not seen here; the pan ends without moving
        // the map.
        if ((motion->button_mask & (1u << (static_cast<unsigned>(engine::MouseButton::RIGHT) - 1))) == 0) return end_pan();
        pan_by(motion->relative);
        event.set_handled();
    } else if (auto* release = dynamic_cast<engine::InputEventMouseButton*>(&event);
               release && release->button == engine::MouseButton::RIGHT && !release->pressed) {
        end_pan();
        event.set_handled();
    }
}

// Handles the window frame: a left press starts a resize in the bottom strip or a drag elsewhere,
// motion carries it on, and release ends it. The wheel is tried first, and a running map pan
// blocks the rest.
void MinimapWindow::_gui_input(engine::InputEvent& event) {
    if (is_collapsed()) return;
    if (_handle_wheel(event) || _map_panning) return;
    const engine::Viewport* view = get_viewport();
    const Vector2 pointer = view ? view->get_mouse_position() : Vector2{};
    if (auto* button = dynamic_cast<engine::InputEventMouseButton*>(&event)) {
        if (button->button != engine::MouseButton::LEFT) return;
        if (button->pressed && _is_open) {
            // Distance from the pointer up to the bottom edge: with the window at y = 20 and 200
            // high, a pointer at 217 is 3 px away, and it is a resize if the handle is at least
            // that high.
            if (get_global_position().y + get_size().y - pointer.y <= RESIZE_HANDLE_HEIGHT) {
                _resizing = true;
                // Height and pointer are stored at the press, and each motion computes from them,
                // so rounding does not add up over a long pull.
                _resize_start_height = get_size().y;
                _resize_start_mouse = pointer.y;
            } else {
                _dragging = true;
                // The grabbed point stays under the pointer: a window at (100, 50) grabbed at
                // (110, 60) stores (10, 10), and a pointer at (300, 200) later puts it at (290,
                // 190).
                _drag_offset = pointer - get_global_position();
                move_to_front();
            }
        } else if (!button->pressed) {
            // Read before the flags are cleared. Docking is finished after a drag, even one that
            // never moved, but not after a resize.
            const bool was_drag = _dragging;
            _dragging = _resizing = false;
            if (was_drag) window_docking::finish_drag(this);
        }
        accept_event();
    } else if (dynamic_cast<engine::InputEventMouseMotion*>(&event)) {
        if (_resizing) {
            // Starting 200 high with the pointer at 220, a pointer at 250.6 gives 230.6, floored
            // to 230 to stay on whole pixels; MIN_HEIGHT is the lower limit.
            const float height = std::floor(std::max(MIN_HEIGHT, _resize_start_height + pointer.y - _resize_start_mouse));
            // The minimum follows the height, so that layout neither shrinks the window back nor
            // stops it from getting smaller than before.
            set_custom_minimum_size({PANEL_SIZE.x, height});
            set_size({get_size().x, height});
            accept_event();
        } else if (_dragging) {
            const Vector2 screen = view ? view->get_visible_rect().size : Vector2{};
            const Vector2 at = pointer - _drag_offset;
            // Keeps the whole window inside the view. Should it be larger than the view, the upper
            // bound becomes 0 and the window stays at the left or top edge.
            set_global_position({std::clamp(at.x, 0.0f, std::max(0.0f, screen.x - get_size().x)),
                                 std::clamp(at.y, 0.0f, std::max(0.0f, screen.y - get_size().y))});
            accept_event();
        } else {
            // With no gesture running, motion only changes the cursor, using the same strip test
            // as the press, so the resize cursor shows exactly where a press would resize.
            const bool near_bottom = get_global_position().y + get_size().y - pointer.y <= RESIZE_HANDLE_HEIGHT;
            set_default_cursor_shape(near_bottom ? CursorShape::VSIZE : CursorShape::ARROW);
        }
    }
}

void MinimapWindow::_draw() {
    // The panel is drawn first so that the grip lies on top of it. _close clears _is_open before
    // the motion starts, so a repaint during the motion leaves the grip out.
    engine::PanelContainer::_draw();
    if (!_is_open || is_collapsed()) return;
    // Looked up at the first draw that gets this far and kept from then on; if the picture is
    // missing then, no grip is drawn later either.
    static const engine::TextureRef grip = UiTexture::get("assets/images/ui/minimap_refined/resize_grip.png");
    // Centred for a picture 12 px wide, with its top 6 px above the lower edge: a width of 200
    // gives x = 94. Flooring keeps it on whole pixels.
    if (grip) draw_texture(grip, {std::floor((get_size().x - 12.0f) / 2.0f), std::floor(get_size().y) - 6.0f});
}

}  // namespace game
