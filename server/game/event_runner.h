#pragma once
// A monster-wave event as the world runs it: the plan a member of staff sends is checked
// against the limits (each refusal is the code the staff window reads), then its waves
// run one after the other. A wave is announced with its delay, its monsters appear at
// their cells when the delay has passed, and the next wave comes when they are all dead
// or staff asks for it. The end ("end", or "stopped" on staff's word or when the one who
// started it leaves) is announced too, and no monster of the event is left standing.
//
// The runner keeps no world of its own: it spawns, watches and removes monsters and tells
// the players of its channel through the `World` it is given. One event at a time; not
// locked, its owner serialises every call.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Value.h"
#include "server/world/world_map.h"

namespace lw {

class EventRunner {
public:
    // The limits of a plan.
    static constexpr std::size_t MAX_WAVES = 20;
    static constexpr std::size_t MAX_WAVE_MONSTERS = 100;
    static constexpr std::size_t MAX_MESSAGE = 160;  // characters of a wave's text and of the end text
    static constexpr std::size_t MAX_NAME = 48;
    static constexpr std::int64_t MAX_DELAY_S = 600;
    static constexpr std::int64_t DEFAULT_DELAY_S = 5;
    // Event monsters standing at once, survivors of waves that staff moved past included:
    // a next wave that would pass it is refused ("queue_full").
    static constexpr std::size_t MAX_STANDING = 2 * MAX_WAVE_MONSTERS;

    struct Placement {
        std::string monster_id;
        Cell cell;
    };
    struct Wave {
        std::string message;
        std::int64_t delay_s = DEFAULT_DELAY_S;
        std::vector<Placement> monsters;
    };
    struct Plan {
        std::string name;
        std::int64_t map_id = 0;
        std::string end_message;
        std::vector<Wave> waves;
    };
    // What the world says of the one who starts an event, and of its plan's content.
    struct Caller {
        bool in_world = false;
        bool in_dungeon = false;
        std::int64_t map_id = 0;
    };
    struct Checks {
        std::function<bool(const std::string&)> known_monster;
        std::function<bool(Cell)> on_map;  // a cell of the caller's map
    };

    // The plan of a start command in its wire form, or the refusal code. Checked in order:
    // "no_waves", "too_many_waves", "bad_name", "message_too_long", "empty_wave",
    // "too_many_monsters", "bad_delay", "unknown_monster", "wrong_map".
    [[nodiscard]] static std::variant<Plan, std::string> read_plan(const engine::Value& wire, std::int64_t caller_map,
                                                                   const Checks& checks);
    // The `action` an answer names: the command less its "event_" ("event_start" -> "start").
    [[nodiscard]] static std::string action_of(std::string_view command);
    // Characters of UTF-8 text; none when it is no valid UTF-8.
    [[nodiscard]] static std::optional<std::size_t> characters(std::string_view text);

    class World {
    public:
        enum class Presence { ALIVE, DEAD, GONE };
        virtual ~World() = default;
        // A monster of that kind on the cell (or the nearest free one beside it) that does not
        // come back after its death; none when there is no room.
        virtual std::optional<std::int64_t> spawn(const std::string& monster_id, Cell at) = 0;
        [[nodiscard]] virtual Presence presence(std::int64_t monster) const = 0;
        // Takes a monster out of the world at once.
        virtual void remove(std::int64_t monster) = 0;
        // One message to every player of the channel.
        virtual void tell(std::int64_t channel, const std::string& message, const engine::Value& body) = 0;
    };

    explicit EventRunner(World& world) : _world(world) {}
    EventRunner(const EventRunner&) = delete;
    EventRunner& operator=(const EventRunner&) = delete;
    ~EventRunner() = default;

    // Each answers "" when done, else the refusal code.
    // "no_character", "dungeon", "already_running", then the plan's codes (read_plan).
    std::string start(const engine::Value& wire_plan, const Caller& caller, const Checks& checks,
                      std::int64_t owner, std::int64_t channel, std::int64_t now_ms);
    // In a countdown the wave comes at once; in a fight the next wave is announced (or, after
    // the last, the event ends). "no_event"; "queue_full" when the survivors and the next wave
    // would pass MAX_STANDING.
    std::string next_wave(std::int64_t now_ms);
    // Every monster of the event is taken away and "stopped" announced. "no_event".
    std::string stop();
    // Due waves appear, deaths are counted, a cleared wave gives way to the next.
    void tick(std::int64_t now_ms);
    // A character left the world: the event it started stops.
    void left(std::int64_t character);

    [[nodiscard]] bool running() const { return _phase != Phase::IDLE; }
    [[nodiscard]] std::int64_t channel() const { return _channel; }
    // The state as `gm_event_state` carries it now (the seconds left of a countdown).
    [[nodiscard]] engine::Value state(std::int64_t now_ms) const;
    // Monsters of the event still in the world (living or lying dead).
    [[nodiscard]] std::size_t monsters_out() const { return _out.size(); }

private:
    enum class Phase { IDLE, COUNTDOWN, FIGHT };
    void announce_wave(std::size_t index, std::int64_t now_ms);
    void bring_wave(std::int64_t now_ms);
    void finish(const char* kind);
    void forget_gone();
    [[nodiscard]] std::size_t standing() const;
    [[nodiscard]] std::size_t alive_of_wave() const;
    void tell_state(std::int64_t now_ms);
    void tell(const std::string& message, const engine::Value& body) { _world.tell(_channel, message, body); }

    World& _world;
    Phase _phase = Phase::IDLE;
    Plan _plan;
    std::size_t _wave = 0;  // the wave announced or fighting, 0-based
    std::int64_t _due_ms = 0;  // when the announced wave's monsters come
    std::int64_t _owner = 0;
    std::int64_t _channel = 0;
    // The event's monsters in the world: (id, wave index).
    std::vector<std::pair<std::int64_t, std::size_t>> _out;
    std::size_t _total = 0;     // monsters the fighting wave brought
    std::size_t _alive = 0;     // of them, alive when the players were last told
};

}  // namespace lw
