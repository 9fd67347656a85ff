#pragma once
// A thin grip on the top or bottom edge of a HUD window: dragging it changes
// the window's height while the opposite edge stays put, never past the safe
// lines of the HUD. Windows also set a height from code and re-fit it when
// the viewport changes.

#include <string>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/ui/Control.h"

namespace game {

class VerticalResizeHandle : public engine::Control {
public:
    enum class ResizeEdge { TOP, BOTTOM };

    static constexpr engine::Color DEFAULT_GRIP_COLOR{0.784f, 0.627f, 0.29f, 0.58f};
    static constexpr engine::Color HOVER_GRIP_COLOR{0.941f, 0.863f, 0.651f, 0.9f};

    explicit VerticalResizeHandle(std::string name = "BottomResizeHandle");

    ResizeEdge resize_edge = ResizeEdge::BOTTOM;
    float minimum_height = 112.0f;
    std::string target_path = "..";
    float grip_width = 28.0f;
    float grip_height = 2.0f;

    void begin_resize(float pointer_global_y);
    float resize_from_pointer(float pointer_global_y);
    void end_resize();
    float resize_to_height(float requested_height);
    float fit_to_safe_area();
    [[nodiscard]] bool is_resizing() const { return _resizing; }
    [[nodiscard]] engine::Control* target();

    engine::Signal<> resize_started;
    engine::Signal<float> height_changed;
    engine::Signal<float> resize_finished;

    void _enter_tree() override;
    void _draw() override;
    void _gui_input(engine::InputEvent& event) override;
    void _on_mouse_enter() override;
    void _on_mouse_exit() override;

private:
    [[nodiscard]] float _fixed_edge_now(engine::Control* target) const;
    float _apply_height(engine::Control* target, float requested, float fixed_edge);

    engine::ObjectRef<engine::Control> _target;
    std::string _resolved_path;
    bool _resizing = false;
    bool _hovered = false;
    float _start_pointer_y = 0.0f;
    float _start_height = 0.0f;
    float _fixed_edge_y = 0.0f;
};

}  // namespace game
