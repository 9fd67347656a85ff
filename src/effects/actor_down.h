#pragma once
// Whether an actor lies on the ground, dead or playing dead: the effects that ride on
// an actor end then, and the requests for them refuse it. A node that is no actor never is.

#include "engine/core/Node.h"
#include "src/effects/effect_target.h"
#include "src/effects/lasting_effect_actor.h"

namespace game {

[[nodiscard]] inline bool actor_lies_down(const engine::Node& node) {
    if (const auto* target = dynamic_cast<const EffectTarget*>(&node); target && (target->is_dead() || target->is_playing_dead()))
        return true;
    const auto* lasting = dynamic_cast<const LastingEffectActor*>(&node);
    return lasting && lasting->is_playing_dead();
}

}  // namespace game
