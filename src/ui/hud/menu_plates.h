#pragma once
// The five round plates behind the menu bar's buttons: 64 x 64 radial gradients
// (dark centre, a glow ring at 0.58 of the radius fading out at the edge), built
// once and shared by every button of the bar.

#include <memory>

#include "engine/core/Color.h"

namespace engine {
class StyleBox;
}

namespace game {

class MenuPlates {
public:
    enum class Kind { IDLE, ACTIVE, HOVER, ACTIVE_HOVER, PRESSED, COUNT };
    static constexpr int PLATE_SIZE = 64;
    static constexpr float GLOW_STOP = 0.58f;
    static constexpr engine::Color MENU_GLOW{0.784f, 0.627f, 0.29f};

    MenuPlates();

    [[nodiscard]] const std::shared_ptr<engine::StyleBox>& plate(Kind kind) const {
        return _plates[static_cast<int>(kind)];
    }
    // The gradient's colour at `t` (0 centre, 1 the middle of the top edge) for a plate's alphas.
    [[nodiscard]] static engine::Color gradient_at(float t, float centre_alpha, float glow_alpha);

private:
    std::shared_ptr<engine::StyleBox> _plates[static_cast<int>(Kind::COUNT)];
};

}  // namespace game
