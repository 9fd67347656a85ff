#pragma once
// The interface of one scene tree: routes window events to controls and keeps
// the pointer and keyboard state of the whole interface — the hovered control,
// the control holding the pointer during a press, the focused control, the
// open popups, a drag in progress and the tooltip. Created under the tree's
// root on first use (Gui::of_tree) and installed as the tree's GUI input hook:
//
//   window event -> nodes' _input -> popups and modal dialogs -> the control
//   under the pointer (topmost first, by mouse filter and clipping) or the
//   focused control -> nodes' _unhandled_input.
//
// Touch with the first finger is seen by controls as the left mouse button.

#include <memory>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/input/Key.h"
#include "engine/ui/Control.h"
#include "engine/ui/ControlKinds.h"
#include "engine/ui/Theme.h"

namespace engine {

class CanvasLayer;
class Clipboard;
class CursorControl;
class Popup;
class SceneTree;

class Gui : public Node {
public:
    static constexpr const char* NODE_NAME = "__gui";
    // Pointer travel (view pixels) after a press before a drag starts.
    static constexpr float DRAG_THRESHOLD = 10.0f;
    static constexpr double DEFAULT_TOOLTIP_DELAY = 0.5;
    // Canvas layer of tooltips and drag previews: above every game layer.
    static constexpr int OVERLAY_LAYER = 1024;
    // Where a tooltip opens relative to the pointer.
    static constexpr Vector2 TOOLTIP_OFFSET{12.0f, 18.0f};

    Gui();
    ~Gui() override;

    // The tree's interface, made (and hooked into the tree) on first use.
    [[nodiscard]] static Gui* of_tree(SceneTree* tree);
    [[nodiscard]] static Gui* find(const SceneTree* tree);

    // Which of the tree's nodes are controls, for walks up a control's ancestors.
    [[nodiscard]] ControlKinds& control_kinds() const { return _control_kinds; }

    // The tree's GUI hook: true when the interface used the event.
    bool process_event(InputEvent& event);

    // --- state ---
    [[nodiscard]] Control* get_focus_owner() const { return _focus.get(); }
    [[nodiscard]] Control* get_hovered_control() const { return _hover.get(); }
    [[nodiscard]] Control* get_mouse_capture() const { return _capture.get(); }
    // A handler ahead of the GUI took the release of `button` (a drag of its own): the capture
    // that button's press took ends as if the release had come here.
    void release_taken_elsewhere(MouseButton button) { _drop_stale_capture(_button_bit(button)); }
    [[nodiscard]] Vector2 get_mouse_position() const { return _mouse_pos; }
    // The topmost control under a point of the view that takes the pointer
    // (mouse filter STOP or PASS), popups first; null over no control.
    [[nodiscard]] Control* get_control_at(Vector2 view_position) const;
    [[nodiscard]] Control::CursorShape get_cursor_shape() const { return _cursor; }

    // --- themes ---
    void set_project_theme(ThemeRef theme);
    [[nodiscard]] const ThemeRef& get_project_theme() const { return _project_theme; }
    void set_default_theme(ThemeRef theme);
    [[nodiscard]] const ThemeRef& get_default_theme() const { return _default_theme; }

    // --- clipboard (a private fake until the client sets the system one) ---
    void set_clipboard(Clipboard* clipboard) { _clipboard = clipboard; }
    [[nodiscard]] Clipboard& get_clipboard();

    // --- system pointer (none until the client sets one) ---
    // Shows the current shape at once and every change after; null detaches.
    void set_cursor_control(CursorControl* control);
    [[nodiscard]] CursorControl* get_cursor_control() const { return _cursor_control; }

    // --- tooltips ---
    void set_tooltip_delay(double seconds) { _tooltip_delay = seconds < 0 ? 0 : seconds; }
    [[nodiscard]] double get_tooltip_delay() const { return _tooltip_delay; }
    // The shown tooltip's popup (theme type "TooltipPanel"), null when none.
    [[nodiscard]] Control* get_tooltip_popup() const { return _tooltip_popup.get(); }
    [[nodiscard]] Control* get_tooltip_owner() const { return _tooltip_owner.get(); }
    void hide_tooltip();

    // --- drag and drop ---
    [[nodiscard]] bool is_dragging() const { return _drag_active; }
    [[nodiscard]] const Value& get_drag_data() const { return _drag_data; }
    [[nodiscard]] Control* get_drag_source() const { return _drag_source.get(); }
    [[nodiscard]] Control* get_drag_preview() const { return _drag_preview.get(); }
    // The control that accepts the drag at the pointer now (null when none).
    [[nodiscard]] Control* get_drop_target() const { return _drop_target.get(); }
    // Whether the last drag ended in a drop.
    [[nodiscard]] bool is_drag_successful() const { return _drag_successful; }
    // Only while a control answers _get_drag_data (or during a drag: replaces the preview).
    void set_drag_preview(std::unique_ptr<Control> preview);
    void force_drag(Control* source, Value data, std::unique_ptr<Control> preview);
    void cancel_drag();

    // --- popups ---
    [[nodiscard]] Popup* get_top_popup() const;
    [[nodiscard]] std::size_t get_popup_count() const { return _popups.size(); }
    // Closes every open popup (a scene change, the pause menu).
    void close_all_popups();

    Signal<Control*> focus_changed;
    Signal<Control::CursorShape> cursor_shape_changed;
    Signal<> drag_started;
    Signal<bool> drag_ended;  // successful

    // --- for controls ---
    void _register_root(Control* control);
    void _unregister_root(Control* control);
    void _control_exited(Control* control);
    void _control_hidden(Control* control);
    void _set_focus(Control* control);
    void _accept_event() { _accepted = true; }
    void _push_popup(Popup* popup);
    void _remove_popup(Popup* popup);
    [[nodiscard]] CanvasLayer* _get_overlay() const { return _overlay; }

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double delta) override;

private:
    bool _mouse_button(InputEvent& event, int button, bool pressed, Vector2 pos);
    bool _mouse_motion(InputEvent& event, Vector2 pos);
    bool _mouse_wheel(InputEvent& event, Vector2 pos);
    bool _key_event(InputEvent& event);
    // Delivers to `target` and bubbles up; true when consumed.
    bool _deliver(Control* target, InputEvent& event, bool is_mouse);
    // The control that gets a pointer event at `pos`; `blocked` when a popup keeps it from what is below.
    [[nodiscard]] Control* _pick(Vector2 pos, bool& blocked) const;
    [[nodiscard]] std::vector<Control*> _sorted_roots() const;
    void _set_hover(Control* control);
    void _update_cursor(Control* over, Vector2 pos);
    [[nodiscard]] Vector2 _to_view(Vector2 window_pos) const;
    void _on_view_resized();

    // Forgets the captured buttons whose release went elsewhere; the capture ends with the last.
    void _drop_stale_capture(unsigned buttons);
    [[nodiscard]] static unsigned _button_bit(MouseButton button) {
        const int b = static_cast<int>(button);
        return b > 0 && b < 32 ? (1u << (b - 1)) : 0u;
    }
    void _try_begin_drag(Vector2 pos);
    void _begin_drag(Control* source, Value data);
    void _update_drag(Vector2 pos);
    void _finish_drag(Vector2 pos);
    void _end_drag(bool successful);

    void _tooltip_motion(Control* over, Vector2 pos);
    void _show_tooltip();

    std::vector<ObjectRef<Control>> _roots;
    std::vector<ObjectRef<Popup>> _popups;
    ObjectRef<Control> _focus;
    ObjectRef<Control> _hover;
    ObjectRef<Control> _capture;
    unsigned _capture_mask = 0;
    Vector2 _mouse_pos;
    bool _accepted = false;
    Control::CursorShape _cursor = Control::CursorShape::ARROW;

    mutable ControlKinds _control_kinds;
    ThemeRef _project_theme;
    ThemeRef _default_theme;
    ConnectionId _project_theme_connection = 0;
    Clipboard* _clipboard = nullptr;
    std::unique_ptr<Clipboard> _own_clipboard;
    CursorControl* _cursor_control = nullptr;
    CanvasLayer* _overlay = nullptr;

    // drag
    bool _drag_armed = false;
    Vector2 _drag_from;
    ObjectRef<Control> _drag_press_source;
    bool _drag_active = false;
    bool _drag_forced = false;
    bool _drag_successful = false;
    bool _answering_drag = false;
    Value _drag_data;
    ObjectRef<Control> _drag_source;
    ObjectRef<Control> _drop_target;
    ObjectRef<Control> _drag_preview;
    std::unique_ptr<Control> _pending_preview;

    // tooltip
    double _tooltip_delay = DEFAULT_TOOLTIP_DELAY;
    double _tooltip_timer = -1.0;
    ObjectRef<Control> _tooltip_owner;
    std::string _tooltip_text;
    ObjectRef<Control> _tooltip_popup;
};

}  // namespace engine
