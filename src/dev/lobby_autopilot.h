#pragma once
// Takes the lobby's road with no clicks: logs an account in, connects the game socket,
// picks the account's first character and the first channel, and asks for the spawn.
// The demo run and the scenario scene both walk it; what they do at each milestone,
// and on a failure, is theirs.

#include <cstdint>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace game {

class LobbyAutopilot : public engine::Node {
public:
    LobbyAutopilot(std::string username, std::string password);

    engine::Signal<> logged_in;
    engine::Signal<const engine::Value&> character_picked;  // the character's summary, as the list gave it
    engine::Signal<std::int64_t> channel_chosen;           // confirmed by the server
    engine::Signal<const engine::Value&> spawned;          // the spawn answer
    engine::Signal<const std::string&> failed;             // one line naming the step and why; the road stops

    void _ready() override;

private:
    void fail(const std::string& reason);
    void on_logged_in();
    void on_players(const engine::Value& players);

    std::string _username;
    std::string _password;
    std::int64_t _channel_id = 0;
    bool _failed = false;
    bool _spawned = false;
};

}  // namespace game
