#pragma once
// A debugging aid: the five docking lanes drawn over the whole HUD, shown
// while the test setting show_hud_panel_grid is on. It never takes the pointer.

#include <array>

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"
#include "engine/ui/Control.h"

namespace game {

class DockingGridOverlay : public engine::Control {
public:
    static constexpr const char* GROUP = "hud_docking_grid";
    static constexpr engine::Color FILL{1.0f, 0.08f, 0.08f, 0.08f};
    static constexpr engine::Color STROKE{1.0f, 0.12f, 0.12f, 0.7f};
    static constexpr float CENTER_WIDTH = 600.0f;
    static constexpr int DRAW_ORDER = 1000;

    explicit DockingGridOverlay(std::string name = "DockingGridOverlay");

    void set_grid_visible(bool enabled);
    [[nodiscard]] static std::array<engine::Rect2, 5> guide_rects(engine::Vector2 viewport_size);

    void _enter_tree() override;
    void _exit_tree() override;
    void _draw() override;

private:
    engine::ConnectionId _view_connection = 0;
    bool _settings_connected = false;
};

}  // namespace game
