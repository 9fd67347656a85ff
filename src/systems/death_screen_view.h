#pragma once
// What the registry and the map follower need of the death screen (scene
// scenes/ui/DeathScreen): showing it, calling it off when the character lives
// again, and its two signals.

#include <string>
#include <string_view>

#include "engine/core/Signal.h"

namespace game {

class DeathScreenView {
public:
    static constexpr std::string_view SCENE = "scenes/ui/DeathScreen";

    // Shows the screen with the seconds until the automatic respawn (-1: unknown).
    virtual void show_death(int respawn_in_seconds) = 0;
    // The character lives again (raised by another player): the countdown stops,
    // the screen hides and no respawn is asked for; a later death shows it again.
    virtual void cancel_death() = 0;
    [[nodiscard]] virtual bool is_death_shown() const = 0;

    engine::Signal<const std::string&> respawn_requested;  // the option chosen
    engine::Signal<int> countdown_changed;                 // whole seconds left, 0 when it ends

protected:
    ~DeathScreenView() = default;
};

}  // namespace game
