#pragma once
// The pause menu's four choices as the game scene's root hears them (scene
// scenes/ui/PauseMenu, node UI/PauseMenu).

#include <string_view>

#include "engine/core/Signal.h"

namespace game {

class PauseMenuLinks {
public:
    static constexpr std::string_view SCENE = "scenes/ui/PauseMenu";

    engine::Signal<> resume_game;
    engine::Signal<> logout;
    engine::Signal<> character_select;
    engine::Signal<> quit_game;

protected:
    ~PauseMenuLinks() = default;
};

}  // namespace game
