#pragma once
// Holds a scripted scene's timeline until the in-process world has caught up with the client:
// the world has handled every request the client sent, run a tick over those whose answer waits
// for one (a step, a skill), and the client has handled every frame the world sent back by then
// (answers, scripted messages, that tick's updates) and decoded and placed the outfit sheets they
// named. A ping marks the point: the world answers a connection in order, so its pong comes after
// everything it sent that connection before. Waited for on the calling thread, the clock
// standing: a loaded machine that holds the world's threads (or the sheets' decoders) back makes
// the run slower, never different.

#include <string>

namespace lw {
class LocalWorld;
}

namespace game {

class WorldCatchUp {
public:
    // Empty once caught up (or with no live game connection to catch up on); else what was still
    // unanswered when `timeout_s` of real time ran out.
    [[nodiscard]] static std::string wait(lw::LocalWorld& world, double timeout_s);
    // A run's clock moves on its own frames, faster than a held-back world answers pings: before
    // a ping would go out with too many unanswered (which ends the connection), this waits for the
    // pong. Empty when none was due or it came.
    [[nodiscard]] static std::string keep_pings_answered(double timeout_s);
};

}  // namespace game
