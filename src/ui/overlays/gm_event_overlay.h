#pragma once
// A stand-in for the game-master tools' overlay until they land: an empty control
// in the HUD's Control, made by the game scene's root.

#include "engine/ui/Control.h"

namespace game {

class GMEventOverlay : public engine::Control {
public:
    static constexpr std::string_view SCENE = "scenes/ui/GMEventOverlay";

    GMEventOverlay() : engine::Control("GMEventOverlay") { set_mouse_filter(MouseFilter::IGNORE); }
};

}  // namespace game
