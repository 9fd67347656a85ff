#pragma once
// Root calls of the combat scenarios. `start`: from now on the first picture of each
// combat kind the world's fight makes is held where it is (a swing at half its life,
// a dissolve a little past its flash, a whirl in its train, a cooldown puff
// swelling, a chain spark before it re-forms), so the capture at the end of the run
// shows them as the fight drew them. `press_skill`: the hotbar button of a skill is
// pressed as a player would press it.

#include <string_view>

namespace game {

class GameRoot;

struct CombatPictureHold {
    static constexpr double SWING_SHARE = 0.5;
    static constexpr double DISSOLVE_SECONDS = 0.09;
    static constexpr double WHIRL_SECONDS = 0.36;
    static constexpr double PUFF_SECONDS = 0.15;
    static constexpr double SPARK_SHARE = 0.3;
    static void start(GameRoot& root);
    static void press_skill(GameRoot& root, std::string_view skill_id);
};

}  // namespace game
