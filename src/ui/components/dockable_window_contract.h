#pragma once
// How a floating HUD window of any subsystem takes part in the window system,
// as one helper the window owns: attach() runs the entry steps (register for
// docking, skin, title bar wired to the collapse controller, the optional
// height grip, an instant conceal when it starts closed, the clamp on
// viewport and interface-scale changes), set_open() opens with the reveal and
// closes with the conceal, and handle_body_input() gives body drags that dock
// only after a real drag.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Vector2.h"
#include "src/ui/components/hud_window_collapse.h"

namespace engine {
class Control;
class InputEvent;
}  // namespace engine

namespace game {

class PanelTitleBar;
class VerticalResizeHandle;

class DockableWindowContract {
public:
    enum class Skin { DOCK, SOLID, CENTRAL, NONE };

    struct Parts {
        engine::Control* window = nullptr;
        engine::Control* content = nullptr;                // hidden when collapsed
        std::vector<engine::Control*> auxiliaries;         // further parts hidden when collapsed
        engine::Control* height_source = nullptr;          // normally the title bar
        PanelTitleBar* title_bar = nullptr;                // its close and drag input are wired here
        VerticalResizeHandle* grip = nullptr;              // optional
        engine::Control* motion_target = nullptr;          // the window itself when null
        Skin skin = Skin::DOCK;
        bool starts_closed = true;
        bool clamp_on_scale_change = true;
    };

    DockableWindowContract();
    ~DockableWindowContract();
    DockableWindowContract(const DockableWindowContract&) = delete;
    DockableWindowContract& operator=(const DockableWindowContract&) = delete;

    // The entry steps, in order; the window must be in the tree. False when the
    // collapse controller refused the parts (logged by it).
    bool attach(const Parts& parts);

    void set_open(bool open, bool instant = false);
    [[nodiscard]] bool is_open() const { return _open; }
    bool set_collapsed(bool collapsed) { return _collapse.set_collapsed(collapsed); }
    [[nodiscard]] bool is_collapsed() const { return _collapse.is_collapsed(); }
    [[nodiscard]] HudWindowCollapse& collapse() { return _collapse; }
    // Fits the grip (when not collapsed), then keeps the window in the safe area.
    void clamp();
    // A drag by the window's body: ignored while collapsed, moves after 5 px of
    // travel, keeps the window on screen and docks it on release after a real drag.
    bool handle_body_input(engine::InputEvent* event);

    engine::Signal<> closed;  // after a close has finished (at once for an instant one)

private:
    [[nodiscard]] engine::Control* window() const { return _window.get(); }
    void _clamp_at_end_of_frame();

    engine::ObjectRef<engine::Control> _window;
    engine::ObjectRef<engine::Control> _motion_target;
    engine::ObjectRef<VerticalResizeHandle> _grip;
    HudWindowCollapse _collapse;
    bool _open = false;
    bool _body_down = false;
    bool _body_dragging = false;
    engine::Vector2 _body_press;
    engine::Vector2 _body_offset;
    std::shared_ptr<DockableWindowContract*> _self;
};

}  // namespace game
