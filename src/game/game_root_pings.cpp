// The scene's controller of team pings: made last, so it is the root's last child
// and sees every input event before the interface and the world.

#include "src/game/game_root.h"
#include "src/systems/team_ping_controller.h"

namespace game {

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
    _team_pings = add_child(std::move(controller));
}

}  // namespace game
