#pragma once
// SpectateOverlay: the overlay through which staff watch another player. A stand-in
// until the game-master tools land: an empty control in the HUD's Control, made by
// the game scene's root.

#include "engine/ui/Control.h"

namespace game {

class SpectateOverlay : public engine::Control {
public:
    static constexpr std::string_view SCENE = "scenes/ui/SpectateOverlay";

    SpectateOverlay() : engine::Control("SpectateOverlay") { set_mouse_filter(MouseFilter::IGNORE); }
};

}  // namespace game
