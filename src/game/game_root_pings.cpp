// The scene's controller of team pings: made last, so it is the root's last child
// and sees every input event before the interface and the world.

#include "src/game/game_root.h"
#include "src/ui/drag_manager.h"
#include "src/game/team_ping_controller.h"
#include "src/ui/overlays/radial_menu.h"

namespace game {

bool GameRoot::world_drag_running() {
    const DragManager* drags = DragManager::get();
    return drags && drags->is_dragging();
}

TeamPingController* GameRoot::team_ping_controller() const {
    return dynamic_cast<TeamPingController*>(_team_pings.get());
}

void GameRoot::_add_team_ping_controller() {
    auto controller = std::make_unique<TeamPingController>();
    controller->game = this;
    // The press that opened the wheel is no walk: its release must not walk either.
    controller->gesture_started.connect(this, [this] {
        lmb_started_on_world = false;
        _world_drag.reset();
    });
    controller->is_world_dragging = world_drag_running;
    controller->is_radial_menu_shown = [this] {
        const RadialMenu* menu = radial_menu();
        return menu && (menu->is_visible() || menu->just_closed());
    };
    _team_pings = add_child(std::move(controller));
}

}  // namespace game
