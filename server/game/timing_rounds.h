#pragma once
// The server's side of a timing minigame: the rounds of one session, each with its
// own target zone, and the judgement of a strike by where the marker stood. The
// client only shows what these answers say.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Value.h"

namespace lw {

class TimingRounds {
public:
    using Messages = std::vector<std::pair<std::string, engine::Value>>;

    static constexpr int REQUIRED_HITS = 4;
    static constexpr int MAX_MISSES = 4;
    static constexpr std::int64_t TRAVEL_MS = 1100;
    static constexpr std::int64_t TIMEOUT_MS = 6000;
    static constexpr double TARGET_WIDTH = 0.18;

    // Opens a session for the action at `now_ms`; a running one is replaced.
    engine::Value start(std::int64_t session_id, std::int64_t action_id, std::int64_t now_ms = 0);
    // A strike {"session_id", "round", "marker_position"}: the update or the close it earns.
    // Strikes for another session or round are answered with nothing.
    Messages strike(const engine::Value& data, std::int64_t now_ms = 0);
    // A round left without a strike for TIMEOUT_MS counts as a miss: its update or close, else nothing.
    Messages expire(std::int64_t now_ms);
    [[nodiscard]] bool running() const { return _session_id != 0; }
    [[nodiscard]] std::int64_t action_id() const { return _action_id; }

private:
    [[nodiscard]] double target_for_round() const;
    Messages judge(bool hit, std::int64_t now_ms);

    std::int64_t _session_id = 0;
    std::int64_t _action_id = 0;
    std::int64_t _round = 0;
    int _hits = 0;
    int _misses = 0;
    double _target_start = 0.0;
    std::int64_t _round_started_ms = 0;
};

}  // namespace lw
