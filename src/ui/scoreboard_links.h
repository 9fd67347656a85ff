#pragma once
// What the game scene's root gives the session scoreboard (scene
// scenes/ui/Scoreboard, node UI/Scoreboard): the own statistics and the party.

#include <string_view>

#include "engine/core/Value.h"

namespace game {

class ScoreboardLinks {
public:
    static constexpr std::string_view SCENE = "scenes/ui/Scoreboard";

    virtual void update_stats(const engine::Value& stats) = 0;
    virtual void update_party(const engine::Value& party) = 0;

protected:
    ~ScoreboardLinks() = default;
};

}  // namespace game
