#pragma once
// The pause menu's four choices as the game scene's root hears them (scene
// scenes/ui/PauseMenu, node UI/PauseMenu), and the one call the root makes on it.

#include <string_view>

#include "engine/core/Signal.h"

namespace game {

class PauseMenuLinks {
public:
    static constexpr std::string_view SCENE = "scenes/ui/PauseMenu";

    // Shows the menu with its button panel and the focus on the resume button.
    virtual void show_menu() = 0;

    engine::Signal<> resume_game;
    engine::Signal<> logout;
    engine::Signal<> character_select;
    engine::Signal<> quit_game;

protected:
    ~PauseMenuLinks() = default;
};

}  // namespace game
