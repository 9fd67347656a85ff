#pragma once
// Root calls of the scenario scene that show planned navigation for a capture: a
// walk clicked to the far side of the nearest wall (the path preview bends around
// it), and following the first other player.

namespace game {

class GameRoot;

class NavigationShowcase {
public:
    static void walk_around_wall(GameRoot& root);
    static void follow_first_player(GameRoot& root);
};

}  // namespace game
