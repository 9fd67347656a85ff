#pragma once
// Plays a scenario: starts the local world in this process on ephemeral loopback
// ports (a fresh store, the scenario's map and spawn), points the client's services
// at it, logs a throwaway account in through the real socket, walks the lobby to the
// spawn and enters the game scene's root staged. From the moment the entry finished
// it plays the timeline: messages the world pushes to the character, input actions
// pressed and released, and named calls on the root. Lives under the tree's root so
// it outlives the scene changes it makes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Value.h"
#include "src/dev/scenario.h"

namespace lw {
class LocalWorld;
}

namespace game {

class GameRoot;

class ScenarioRunner : public engine::Node {
public:
    static constexpr const char* NODE_NAME = "ScenarioRunner";
    // Each frame before the timeline ends waits this long for socket work, so a run on
    // a fixed frame step gives the servers' threads their time.
    static constexpr int NETWORK_WAIT_MS = 15;
    // The timeline starts once the chat link is up (its "connected" line then always stands at
    // the same moment of a run), or after this long in real time without it.
    static constexpr double CHAT_WAIT_S = 10.0;
    // The longest real time a step waits for the world to answer the steps before it.
    static constexpr double WORLD_WAIT_S = 30.0;
    static constexpr int WOUNDED_MANA = 90;  // a wounded character still has its mana to spend

    ScenarioRunner(Scenario scenario, std::string scenario_name);
    ~ScenarioRunner() override;

    // The named calls a step may make on the root; false for an unknown name.
    [[nodiscard]] static bool is_root_call(const std::string& name);
    // Why the scenario cannot be played (an unknown message or call, named with its step), or empty.
    [[nodiscard]] static std::string check(const Scenario& scenario);

    [[nodiscard]] bool entry_finished() const { return _entry_finished; }
    [[nodiscard]] bool timeline_done() const { return _next_step >= _scenario.steps.size(); }
    [[nodiscard]] std::size_t steps_played() const { return _next_step; }
    [[nodiscard]] double timeline_ms() const { return _elapsed_ms; }
    [[nodiscard]] const std::string& failure() const { return _failure; }
    [[nodiscard]] lw::LocalWorld* world() const { return _world.get(); }

    void _ready() override;
    void _process(double delta) override;

private:
    void fail(const std::string& reason);
    bool start_world();
    bool store_wounds(int hp);
    void enter_game();
    void play_step(const Scenario::Step& step);
    [[nodiscard]] GameRoot* game_root() const;

    Scenario _scenario;
    std::string _name;
    std::unique_ptr<lw::LocalWorld> _world;
    std::filesystem::path _database;
    std::string _password;
    bool _entering = false;
    bool _watching = false;
    bool _entry_finished = false;
    bool _chat_waited = false;
    bool _world_asked = false;  // steps that reach the world were played since it last caught up
    std::uint64_t _entry_finished_usec = 0;
    std::size_t _next_step = 0;
    double _elapsed_ms = 0.0;
    std::string _failure;
};

}  // namespace game
