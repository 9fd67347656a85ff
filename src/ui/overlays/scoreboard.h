#pragma once
// A stand-in for the session scoreboard until it lands: hidden, keeping the last
// statistics and party it was given.

#include "engine/ui/Control.h"
#include "src/ui/scoreboard_links.h"

namespace game {

class Scoreboard : public engine::Control, public ScoreboardLinks {
public:
    Scoreboard() : engine::Control("Scoreboard") { hide(); }

    void update_stats(const engine::Value& stats) override { last_stats = stats; }
    void update_party(const engine::Value& party) override { last_party = party; }

    engine::Value last_stats;
    engine::Value last_party;
};

}  // namespace game
