#pragma once
// What the lasting overlays (stunned stars, frozen ice, the swift-foot trail) read
// of an entity beyond `EffectTarget`: whether it plays dead, walks in its regular
// gait or is shown away from its node, and the parts of its overhead display.
// Characters implement it; effects never include them.

#include <array>

#include "engine/core/ObjectRef.h"

namespace engine {
class Control;
}

namespace game {

// The overhead display as the stars read it: its root and the parts they lay out around.
struct OverheadUIView {
    // "badge", "hp", "hp_ghost", "shield", "mana", "action_bar", in this order.
    static constexpr std::size_t BAR_COUNT = 6;
    engine::ObjectRef<engine::Control> instance;
    std::array<engine::ObjectRef<engine::Control>, BAR_COUNT> bars;
    engine::ObjectRef<engine::Control> name;
    engine::ObjectRef<engine::Control> party_name;
};

class LastingEffectActor {
public:
    [[nodiscard]] virtual bool is_playing_dead() const = 0;
    [[nodiscard]] virtual bool is_regular_locomotion_active() const = 0;
    // Any relocation being shown for token 0.
    [[nodiscard]] virtual bool is_mobility_presentation_active(int token = 0) const = 0;
    [[nodiscard]] virtual OverheadUIView overhead_ui() const = 0;

protected:
    ~LastingEffectActor() = default;
};

}  // namespace game
