#pragma once
// The base of every interface element: a rectangle placed by anchors and
// offsets inside its parent (or the view), a minimum size that containers
// respect, size flags, a pivot for scale and rotation, clipping, how it takes
// the pointer and the keyboard focus, its tooltip, drag and drop, and the
// theme it is drawn with. Controls are canvas items: they record their drawing
// and need no GL, so whole interfaces are laid out and driven headless.
//
// Input reaches controls through the tree's Gui (Gui.h): the pointer goes to
// the topmost control under it (children above parents, later siblings above
// earlier ones), then bubbles to parents while the mouse filter says PASS.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/platform/CursorControl.h"
#include "engine/render/CanvasItem.h"
#include "engine/ui/StyleBox.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Gui;
class InputEvent;

class Control : public CanvasItem {
public:
    enum class MouseFilter { STOP, PASS, IGNORE };
    enum class FocusMode { NONE, CLICK, ALL };
    enum SizeFlags : int {
        SIZE_SHRINK_BEGIN = 0,
        SIZE_FILL = 1,
        SIZE_EXPAND = 2,
        SIZE_EXPAND_FILL = 3,
        SIZE_SHRINK_CENTER = 4,
        SIZE_SHRINK_END = 8,
    };
    enum class LayoutPreset {
        TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT, CENTER_LEFT, CENTER_TOP, CENTER_RIGHT, CENTER_BOTTOM,
        CENTER, LEFT_WIDE, TOP_WIDE, RIGHT_WIDE, BOTTOM_WIDE, VCENTER_WIDE, HCENTER_WIDE, FULL_RECT,
    };
    enum class LayoutPresetMode { MINSIZE, KEEP_WIDTH, KEEP_HEIGHT, KEEP_SIZE };
    enum class GrowDirection { BEGIN, END, BOTH };
    using CursorShape = engine::CursorShape;  // the platform shows it (Gui::set_cursor_control)

    explicit Control(std::string name = "");
    ~Control() override;

    // The parent when it is a control (a canvas layer or plain node above starts a new root).
    [[nodiscard]] Control* get_parent_control() const;
    [[nodiscard]] Gui* get_gui() const;

    // --- rectangle (position relative to the parent control, or the canvas) ---
    [[nodiscard]] Vector2 get_position() const { return _pos; }
    [[nodiscard]] Vector2 get_size() const { return _size; }
    [[nodiscard]] Vector2 get_end() const { return _pos + _size; }
    [[nodiscard]] Rect2 get_rect() const { return {_pos, _size}; }
    void set_position(Vector2 position);
    void set_size(Vector2 size);  // never below the combined minimum size
    void set_rect(const Rect2& rect);
    // Canvas coordinates (through every parent item's transform).
    [[nodiscard]] Vector2 get_global_position() const;
    void set_global_position(Vector2 position);
    [[nodiscard]] Rect2 get_global_rect() const;
    // View pixels (the canvas or layer transform applied too).
    [[nodiscard]] Rect2 get_screen_rect() const;
    [[nodiscard]] Vector2 get_screen_position() const { return get_screen_rect().position; }

    [[nodiscard]] float get_anchor(Side side) const { return _anchor[side]; }
    // Moves one anchor; the offsets follow so the control stays where it is unless `keep_offset`.
    void set_anchor(Side side, float anchor, bool keep_offset = false, bool push_opposite_anchor = true);
    [[nodiscard]] float get_offset(Side side) const { return _offset[side]; }
    void set_offset(Side side, float offset);
    void set_anchor_and_offset(Side side, float anchor, float offset);
    void set_anchors_preset(LayoutPreset preset, bool keep_offsets = false);
    void set_offsets_preset(LayoutPreset preset, LayoutPresetMode mode = LayoutPresetMode::MINSIZE, int margin = 0);
    void set_anchors_and_offsets_preset(LayoutPreset preset, LayoutPresetMode mode = LayoutPresetMode::MINSIZE,
                                        int margin = 0);
    // Where the control grows when its minimum size exceeds the anchored rectangle.
    void set_h_grow_direction(GrowDirection d) { _grow_h = d; _size_changed(); }
    void set_v_grow_direction(GrowDirection d) { _grow_v = d; _size_changed(); }
    [[nodiscard]] GrowDirection get_h_grow_direction() const { return _grow_h; }
    [[nodiscard]] GrowDirection get_v_grow_direction() const { return _grow_v; }

    // --- minimum size ---
    // The control's own minimum (subclasses compute it in _get_minimum_size).
    [[nodiscard]] Vector2 get_minimum_size() const { return _get_minimum_size(); }
    void set_custom_minimum_size(Vector2 size);
    [[nodiscard]] Vector2 get_custom_minimum_size() const { return _custom_min; }
    // Larger of the own and the custom minimum, per axis.
    [[nodiscard]] Vector2 get_combined_minimum_size() const;
    // Call when what the minimum depends on changed; the new size is applied
    // (and parents re-laid out) with the deferred calls of the frame.
    void update_minimum_size();

    // --- how containers size it ---
    void set_h_size_flags(int flags);
    void set_v_size_flags(int flags);
    [[nodiscard]] int get_h_size_flags() const { return _h_flags; }
    [[nodiscard]] int get_v_size_flags() const { return _v_flags; }
    void set_stretch_ratio(float ratio);
    [[nodiscard]] float get_stretch_ratio() const { return _stretch_ratio; }

    // --- transform about the pivot ---
    void set_pivot_offset(Vector2 pivot) { _pivot = pivot; }
    [[nodiscard]] Vector2 get_pivot_offset() const { return _pivot; }
    void set_scale(Vector2 scale) { _scale = scale; }
    [[nodiscard]] Vector2 get_scale() const { return _scale; }
    void set_rotation(float radians) { _rotation = radians; }
    [[nodiscard]] float get_rotation() const { return _rotation; }
    [[nodiscard]] Transform2D get_transform() const override;

    // Positioned on the canvas itself, not by its parent (popups, previews).
    void set_as_top_level(bool top_level);
    [[nodiscard]] bool is_set_as_top_level() const { return _top_level; }
    [[nodiscard]] bool escapes_parent_clip() const override { return _top_level; }

    // Children (and this control's own drawing) are cut to its rectangle, and
    // the pointer outside it reaches none of them.
    void set_clip_contents(bool clip);
    [[nodiscard]] bool is_clipping_contents() const { return _clip_contents; }
    [[nodiscard]] std::optional<Rect2> get_children_clip_rect() const override;

    // Draws this control above its siblings.
    void move_to_front();

    // --- pointer ---
    void set_mouse_filter(MouseFilter filter) { _mouse_filter = filter; }
    [[nodiscard]] MouseFilter get_mouse_filter() const { return _mouse_filter; }
    void set_default_cursor_shape(CursorShape shape) { _cursor = shape; }
    [[nodiscard]] CursorShape get_default_cursor_shape() const { return _cursor; }
    // The cursor over a point of the control (local coordinates).
    [[nodiscard]] virtual CursorShape get_cursor_shape(Vector2 /*at*/) const { return _cursor; }
    // Whether a local point is part of the control (its rectangle by default).
    [[nodiscard]] virtual bool has_point(Vector2 local) const;
    // Marks the event being delivered as used: it reaches no parent and no _unhandled_input.
    void accept_event();

    // --- keyboard focus ---
    void set_focus_mode(FocusMode mode);
    [[nodiscard]] FocusMode get_focus_mode() const { return _focus_mode; }
    void grab_focus();
    void release_focus();
    [[nodiscard]] bool has_focus() const;
    // Paths (relative to this control) of the controls the arrows and Tab move to.
    void set_focus_neighbor(Side side, std::string path) { _focus_neighbor[side] = std::move(path); }
    [[nodiscard]] const std::string& get_focus_neighbor(Side side) const { return _focus_neighbor[side]; }
    void set_focus_next(std::string path) { _focus_next = std::move(path); }
    void set_focus_previous(std::string path) { _focus_prev = std::move(path); }
    [[nodiscard]] const std::string& get_focus_next() const { return _focus_next; }
    [[nodiscard]] const std::string& get_focus_previous() const { return _focus_prev; }
    // The control Tab (or Shift+Tab) moves to from here (null when none).
    [[nodiscard]] Control* find_next_valid_focus() const;
    [[nodiscard]] Control* find_prev_valid_focus() const;
    // The control an arrow moves to: the neighbour path, else the nearest focusable that way.
    [[nodiscard]] Control* find_valid_focus_neighbor(Side side) const;
    // Focusable now: focus mode ALL (or CLICK when `by_click`), visible and in a tree.
    [[nodiscard]] bool is_focusable(bool by_click = false) const;

    // --- tooltip ---
    void set_tooltip_text(std::string text) { _tooltip = std::move(text); }
    [[nodiscard]] const std::string& get_tooltip_text() const { return _tooltip; }
    // The tooltip at a local point (the tooltip text by default).
    [[nodiscard]] virtual std::string get_tooltip(Vector2 /*at*/) const { return _tooltip; }
    // A control shown as the tooltip instead of the plain text; built anew each
    // time the tooltip opens. Null: the plain text shows.
    using TooltipBuilder = std::function<std::unique_ptr<Control>(const std::string&)>;
    void set_custom_tooltip_builder(TooltipBuilder builder) { _tooltip_builder = std::move(builder); }
    [[nodiscard]] virtual std::unique_ptr<Control> _make_custom_tooltip(const std::string& text);

    // --- drag and drop ---
    // Data to drag from a local point; null refuses (the parent may be asked next when PASS).
    [[nodiscard]] virtual Value _get_drag_data(Vector2 at);
    [[nodiscard]] virtual bool _can_drop_data(Vector2 at, const Value& data);
    virtual void _drop_data(Vector2 at, const Value& data);
    // Lets another object answer the three drag questions for this control.
    using DragGetter = std::function<Value(Vector2)>;
    using DropTester = std::function<bool(Vector2, const Value&)>;
    using DropTaker = std::function<void(Vector2, const Value&)>;
    void set_drag_forwarding(DragGetter get, DropTester can_drop, DropTaker drop);
    // While answering _get_drag_data: the control shown under the pointer during the drag.
    void set_drag_preview(std::unique_ptr<Control> preview);
    // Starts a drag now, without a press and travel.
    void force_drag(Value data, std::unique_ptr<Control> preview = nullptr);
    [[nodiscard]] bool is_drag_successful() const;

    // --- theme ---
    void set_theme(ThemeRef theme);
    [[nodiscard]] const ThemeRef& get_theme() const { return _theme; }
    void set_theme_type_variation(std::string variation);
    [[nodiscard]] const std::string& get_theme_type_variation() const { return _type_variation; }
    // Theme types of this kind of control, most specific first ("CheckBox", "Button").
    [[nodiscard]] virtual std::vector<std::string_view> get_theme_class_types() const { return {"Control"}; }

    // Lookups: own overrides (when `type` is empty), then the themes in force.
    [[nodiscard]] Color get_theme_color(std::string_view name, std::string_view type = {}) const;
    [[nodiscard]] int get_theme_constant(std::string_view name, std::string_view type = {}) const;
    [[nodiscard]] std::shared_ptr<Font> get_theme_font(std::string_view name, std::string_view type = {}) const;
    [[nodiscard]] int get_theme_font_size(std::string_view name, std::string_view type = {}) const;
    [[nodiscard]] TextureRef get_theme_icon(std::string_view name, std::string_view type = {}) const;
    // Never null: an empty box when no theme has it.
    [[nodiscard]] StyleBoxRef get_theme_stylebox(std::string_view name, std::string_view type = {}) const;
    [[nodiscard]] bool has_theme_color(std::string_view name, std::string_view type = {}) const;
    [[nodiscard]] bool has_theme_constant(std::string_view name, std::string_view type = {}) const;
    [[nodiscard]] bool has_theme_stylebox(std::string_view name, std::string_view type = {}) const;
    [[nodiscard]] bool has_theme_icon(std::string_view name, std::string_view type = {}) const;
    [[nodiscard]] std::shared_ptr<Font> get_theme_default_font() const;
    [[nodiscard]] int get_theme_default_font_size() const;

    void add_theme_color_override(std::string_view name, const Color& color);
    void add_theme_constant_override(std::string_view name, int value);
    void add_theme_font_override(std::string_view name, std::shared_ptr<Font> font);
    void add_theme_font_size_override(std::string_view name, int size);
    void add_theme_icon_override(std::string_view name, TextureRef icon);
    void add_theme_stylebox_override(std::string_view name, StyleBoxRef style);
    void remove_theme_color_override(std::string_view name);
    void remove_theme_constant_override(std::string_view name);
    void remove_theme_font_override(std::string_view name);
    void remove_theme_font_size_override(std::string_view name);
    void remove_theme_icon_override(std::string_view name);
    void remove_theme_stylebox_override(std::string_view name);
    [[nodiscard]] bool has_theme_color_override(std::string_view name) const;
    [[nodiscard]] bool has_theme_stylebox_override(std::string_view name) const;
    [[nodiscard]] bool has_theme_constant_override(std::string_view name) const;
    [[nodiscard]] bool has_theme_font_size_override(std::string_view name) const;

    // --- signals ---
    Signal<> resized;
    Signal<> minimum_size_changed;
    Signal<> size_flags_changed;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<> theme_changed;
    // Every event the control receives, after _gui_input.
    Signal<InputEvent*> gui_input;

    // --- for subclasses ---
    // Pointer events arrive in local coordinates.
    virtual void _gui_input(InputEvent& /*event*/) {}
    [[nodiscard]] virtual Vector2 _get_minimum_size() const { return {}; }
    // After the theme in force (or an override) changed; refresh caches here.
    virtual void _theme_changed() {}
    virtual void _on_resized() {}
    virtual void _on_mouse_enter() {}
    virtual void _on_mouse_exit() {}
    virtual void _on_focus_enter() {}
    virtual void _on_focus_exit() {}
    // A child control's minimum size or visibility changed (containers re-lay out).
    virtual void _child_minimum_size_changed(Control* /*child*/) {}
    virtual void _child_visibility_changed(Control* /*child*/) {}
    // A drag that started here ended (dropped or not); buttons forget their press.
    virtual void _on_drag_end(bool /*successful*/) {}
    // The press was taken over by a drag or capture was lost.
    virtual void _on_mouse_capture_lost() {}

    // --- used by the Gui and containers ---
    void _propagate_theme_changed();
    void _size_changed();
    [[nodiscard]] bool _is_gui_root() const { return _top_level || !get_parent_control(); }
    void _set_hovered(bool hovered);
    [[nodiscard]] bool _is_hovered() const { return _hovered; }

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _on_parent_changed() override;

private:
    struct Overrides;
    void _apply_minimum_size_change();
    void _compute_offsets(const Rect2& rect);
    [[nodiscard]] Rect2 _parent_anchorable_rect() const;
    void _on_visibility_changed();
    void _notify_theme_changed();
    template <class T, class Find>
    [[nodiscard]] const T* _lookup(std::string_view name, std::string_view type, Find find) const;
    Overrides& _overrides();

    Vector2 _pos;
    Vector2 _size;
    std::array<float, 4> _anchor{0, 0, 0, 0};
    std::array<float, 4> _offset{0, 0, 0, 0};
    GrowDirection _grow_h = GrowDirection::END;
    GrowDirection _grow_v = GrowDirection::END;
    Vector2 _custom_min;
    mutable Vector2 _min_cache;
    mutable bool _min_valid = false;
    Vector2 _last_min{-1, -1};
    bool _min_update_queued = false;
    int _h_flags = SIZE_FILL;
    int _v_flags = SIZE_FILL;
    float _stretch_ratio = 1.0f;
    Vector2 _pivot;
    Vector2 _scale{1, 1};
    float _rotation = 0.0f;
    bool _top_level = false;
    bool _clip_contents = false;
    bool _hovered = false;
    MouseFilter _mouse_filter = MouseFilter::STOP;
    FocusMode _focus_mode = FocusMode::NONE;
    CursorShape _cursor = CursorShape::ARROW;
    std::array<std::string, 4> _focus_neighbor;
    std::string _focus_next;
    std::string _focus_prev;
    std::string _tooltip;
    TooltipBuilder _tooltip_builder;
    DragGetter _drag_get;
    DropTester _drop_test;
    DropTaker _drop_take;
    ThemeRef _theme;
    ConnectionId _theme_connection = 0;
    std::string _type_variation;
    std::unique_ptr<Overrides> _theme_overrides;
    ObjectRef<Gui> _gui;
};

}  // namespace engine
