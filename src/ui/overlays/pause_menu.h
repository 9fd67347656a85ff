#pragma once
// A stand-in for the pause menu until it lands: hidden, with the four choices the
// game scene's root listens to.

#include "engine/ui/Control.h"
#include "src/game/pause_menu_links.h"

namespace game {

class PauseMenu : public engine::Control, public PauseMenuLinks {
public:
    PauseMenu() : engine::Control("PauseMenu") { hide(); }
};

}  // namespace game
