#pragma once
// What the registry and the map follower need of the death screen (scene
// scenes/ui/DeathScreen): showing and hiding it, and its two signals.

#include <string>
#include <string_view>

#include "engine/core/Signal.h"

namespace game {

class DeathScreenView {
public:
    static constexpr std::string_view SCENE = "scenes/ui/DeathScreen";

    // Shows the screen with the seconds until the automatic respawn (-1: unknown).
    virtual void show_death(int respawn_in_seconds) = 0;
    virtual void hide_death() = 0;
    [[nodiscard]] virtual bool is_death_shown() const = 0;

    engine::Signal<const std::string&> respawn_requested;  // the option chosen
    engine::Signal<int> countdown_changed;                 // whole seconds left, 0 on a choice

protected:
    ~DeathScreenView() = default;
};

}  // namespace game
