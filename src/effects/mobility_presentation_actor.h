#pragma once
// What a relocation effect needs of the actor it draws: the actor hands its picture
// over by a token, lets the holder move the drawn position and end it, and says by
// a signal when it cut the showing short itself. Characters implement it; effects
// never include them.

#include "engine/core/Signal.h"
#include "engine/core/Vector2.h"

namespace game {

class MobilityPresentationActor {
public:
    // 0 when the actor cannot hand its picture over (dead, playing dead, no body sprite).
    [[nodiscard]] virtual int begin_mobility_presentation(engine::Vector2 world_position) = 0;
    virtual bool update_mobility_presentation(int token, engine::Vector2 world_position) = 0;
    virtual bool end_mobility_presentation(int token) = 0;
    // With token 0, whether any showing runs; otherwise whether that token is current.
    [[nodiscard]] virtual bool mobility_token_active(int token) const = 0;
    // Emitted with the token of a showing the actor ended itself; null when it never does.
    [[nodiscard]] virtual engine::Signal<int>* mobility_cancellation() { return nullptr; }

protected:
    ~MobilityPresentationActor() = default;
};

}  // namespace game
