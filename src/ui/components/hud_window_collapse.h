#pragma once
// The two gestures of a HUD window's title bar: a click folds the window to
// its title bar or unfolds it, a press that travels 5 px drags it (kept in
// the safe area) and docks it on release. One plain object per window, owned
// by it; the window forwards its title bar's input to handle_title_bar_input.
// Folding keeps the top-left corner; unfolding docks the window again.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Vector2.h"

namespace engine {
class Control;
class InputEvent;
}  // namespace engine

namespace game {

class HudWindowCollapse {
public:
    static constexpr float DRAG_THRESHOLD = 5.0f;
    static constexpr float DRAG_THRESHOLD_SQUARED = 25.0f;
    static constexpr float DEFAULT_TITLE_BAR_HEIGHT = 24.0f;

    HudWindowCollapse();
    ~HudWindowCollapse();
    HudWindowCollapse(const HudWindowCollapse&) = delete;
    HudWindowCollapse& operator=(const HudWindowCollapse&) = delete;

    // False (and "hud_collapse_misconfigured" logged) when the window or wrapper is
    // missing or a part lies outside the window; a refused binding changes nothing.
    bool configure(engine::Control* window, engine::Control* content_wrapper,
                   const std::vector<engine::Control*>& auxiliary_controls = {},
                   engine::Control* collapsed_height_source = nullptr);
    void set_clamp_callback(std::function<void()> callback) { _clamp = std::move(callback); }
    void set_finish_drag_callback(std::function<void()> callback) { _finish_drag = std::move(callback); }

    [[nodiscard]] bool is_configured() const;
    [[nodiscard]] bool is_collapsed() const { return _collapsed; }
    [[nodiscard]] bool is_dragging() const { return _dragging; }
    bool set_collapsed(bool value);
    bool toggle_collapsed() { return set_collapsed(!_collapsed); }
    bool expand() { return set_collapsed(false); }
    bool collapse() { return set_collapsed(true); }
    bool handle_title_bar_input(engine::InputEvent* event);
    // Forgets a press or drag in progress: no toggle, no drag end, no signal.
    void cancel_gesture();

    engine::Signal<bool> collapsed_changed;
    engine::Signal<> drag_started;
    engine::Signal<> drag_finished;

private:
    [[nodiscard]] engine::Control* window() const { return _window.get(); }
    [[nodiscard]] engine::Control* wrapper() const { return _wrapper.get(); }
    void _apply_geometry(engine::Vector2 top_left);
    void _clamp_window();
    void _run_finish_step();
    void _restore_silently();

    engine::ObjectRef<engine::Control> _window;
    engine::ObjectRef<engine::Control> _wrapper;
    engine::ObjectRef<engine::Control> _height_source;
    bool _has_height_source = false;
    std::vector<engine::ObjectRef<engine::Control>> _auxiliaries;
    std::function<void()> _clamp;
    std::function<void()> _finish_drag;

    bool _collapsed = false;
    bool _expanded_content_visible = true;
    float _expanded_minimum_height = 0.0f;
    float _expanded_height = 0.0f;
    std::vector<bool> _auxiliary_visibility;
    int _geometry_generation = 0;

    bool _pointer_down = false;
    bool _dragging = false;
    engine::Vector2 _press_point;
    engine::Vector2 _drag_offset;

    // Expires with the controller, so a settle queued for the frame's end does nothing after it.
    std::shared_ptr<HudWindowCollapse*> _self;
};

}  // namespace game
