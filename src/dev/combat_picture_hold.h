#pragma once
// A root call of the fight scenarios: from now on the first swing and the first death
// dissolve the world's fight makes are held where they are (a swing at half its
// life, a dissolve a little past its flash), so the capture at the end of the run
// shows both as the fight drew them.

namespace game {

class GameRoot;

struct CombatPictureHold {
    static constexpr double SWING_SHARE = 0.5;
    static constexpr double DISSOLVE_SECONDS = 0.09;
    static void start(GameRoot& root);
};

}  // namespace game
