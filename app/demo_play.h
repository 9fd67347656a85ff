#pragma once
// --play-demo: the road a player's clicks take, with no clicks. Logs the demo account
// of the local world in (its name and password from the user data folder), picks its
// first character and the first channel, enters the world and reports the entry's
// timing once the first world update arrives.

#include <cstdint>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Value.h"
#include "src/game/warm_up_wait.h"

namespace client {

class DemoPlay : public engine::Node {
public:
    static constexpr const char* ACCOUNT_FILE = "demo_account.json";

    DemoPlay();
    void _ready() override;
    void _process(double delta) override;

private:
    void fail(const std::string& reason);
    void on_spawned(const engine::Value& spawn);
    void on_first_update();
    // Milliseconds since the previous mark.
    std::int64_t lap();

    std::uint64_t _started_usec = 0;
    std::uint64_t _lap_usec = 0;
    engine::Value _timing = engine::Value::object();
    std::string _player_name;
    bool _entered = false;
    bool _waiting_warm_up = false;
    // After the spawn answer the world waits for the renderer's warm-up, as character select does.
    game::WarmUpWait _warm_up;
};

}  // namespace client
