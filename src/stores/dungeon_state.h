#pragma once
// The dungeon run the own character is in: the run's state as the server last
// reported it, the summary of a finished run and the end of the run. Runs the
// two clocks the interface shows between server messages (the run time and the
// countdown to the automatic return) on the monotonic millisecond clock, and
// offers the texts of durations, tracker lines and refused dungeon requests.
// The next spawn of the character clears it; the end of a session does not.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "src/services/dungeon_flags.h"

namespace game {

class WebSocketServiceNew;

class DungeonState : public engine::Node, public DungeonFlags {
public:
    using Value = engine::Value;

    DungeonState();

    [[nodiscard]] static DungeonState* get();
    // Follows `dungeon_state`, `dungeon_complete`, `dungeon_left` and every `player_spawned`.
    void connect_to_socket(WebSocketServiceNew* socket);

    void apply_state(const Value& data);
    void apply_complete(const Value& data);
    void clear();
    void reopen_summary();

    [[nodiscard]] bool is_completed() const;
    [[nodiscard]] std::int64_t elapsed_ms() const;
    [[nodiscard]] std::int64_t return_in_ms() const;
    [[nodiscard]] bool has_time_limit() const;
    [[nodiscard]] std::int64_t time_left_ms() const;

    [[nodiscard]] static std::string format_duration(std::int64_t ms);
    [[nodiscard]] static std::vector<std::string> progress_lines(const Value& state);
    [[nodiscard]] static std::string error_text(const Value& result);
    [[nodiscard]] static std::string tr_static(std::string_view key);

    // Only the store writes them.
    bool active = false;
    [[nodiscard]] bool in_dungeon_run() const override { return active; }
    Value state = Value::object();    // the last `DungeonRunState`
    Value summary = Value::object();  // the last `DungeonSummary`, {} when none

    engine::Signal<> state_changed;
    engine::Signal<const Value&> completed;
    engine::Signal<> left;

    void _ready() override;

private:
    std::int64_t _state_arrived_ms = 0;
    std::int64_t _return_at_ms = 0;
};

}  // namespace game
