#pragma once
// What the registry needs of the hover card layer (scene scenes/ui/InteractiveObjectTooltip):
// the target, pointer and frame time every frame in which hovering is possible, and an
// immediate clear whenever hovering is suppressed.

#include <string_view>

#include "engine/core/Vector2.h"
#include "src/systems/hover_card_target.h"

namespace game {

class HoverCardView {
public:
    static constexpr std::string_view SCENE = "scenes/ui/InteractiveObjectTooltip";

    // `cursor` in screen pixels; an empty target hides the card.
    virtual void track(const HoverCardTarget& target, engine::Vector2 cursor, double frame_seconds) = 0;
    virtual void clear() = 0;

protected:
    ~HoverCardView() = default;
};

}  // namespace game
