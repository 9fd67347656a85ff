#pragma once
// The draft of attribute points on the character page, committed one point at a
// time. The server is the only judge: a drafted point leaves the draft only when a
// statistics update shows the attribute at the value the point should give, since
// the server sends no other answer to an `upgrade_stat`. No timer, no socket: the
// window feeds statistics in, sends what `next_request` hands out and runs the timeout.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace game {

class CharacterAllocationState {
public:
    using Value = engine::Value;

    // A save run sends points in this order, whatever order they were drafted in.
    static constexpr std::array<std::string_view, 6> ATTRIBUTE_KEYS{"strength", "agility",   "vitality",
                                                                    "intelligence", "dexterity", "luck"};
    // Outside input: points past this are not believed.
    static constexpr std::int64_t MAX_POINTS = 10'000;

    // The draft: attribute -> points added and not yet confirmed (only keys with at least one point).
    // One object for the state's whole life: emptied, never replaced, since the window keeps a reference.
    std::map<std::string, std::int64_t> allocations;
    // "", "saving", "saved", "interrupted", "budget_changed", "send_failed", "uncertain", "disconnected".
    std::string result_code;
    std::int64_t saved_points = 0;
    std::int64_t save_total = 0;
    // Requests handed out so far; never lowered, so a stale timeout can be told apart.
    std::int64_t request_id = 0;

    [[nodiscard]] static bool is_attribute(std::string_view key);

    // Merges statistics (the whole player record, or any record with some of `id`, the six
    // attributes and `stat_points`), confirms the point in flight, ends the wait for a fresh
    // session, checks the budget.
    void sync(const Value& stats, bool fresh_session = false);
    bool allocate(std::string_view stat, std::int64_t delta = 1);
    bool clear_draft();
    [[nodiscard]] std::int64_t remaining_points() const;
    [[nodiscard]] std::int64_t total_allocated() const;
    [[nodiscard]] bool is_locked() const { return _saving || !_in_flight_stat.empty() || _awaiting_session; }
    [[nodiscard]] bool is_saving() const { return _saving; }
    [[nodiscard]] bool is_uncertain() const { return !_in_flight_stat.empty() && !_saving; }
    [[nodiscard]] bool is_waiting() const { return !_in_flight_stat.empty(); }
    bool begin_save();
    // The attribute of the next request, or "".
    [[nodiscard]] std::string next_request();
    void request_failed();
    // -1: whatever request is in flight.
    void timeout(std::int64_t expected_request_id = -1);
    void disconnected();
    // After "uncertain" the player may give the point up: it leaves the draft, is never sent
    // again, and the lock ends (otherwise it lasts until a confirmation or a fresh session).
    bool discard_pending();

    [[nodiscard]] std::int64_t server_value(std::string_view stat) const;
    [[nodiscard]] std::int64_t server_points() const { return _server_points; }
    [[nodiscard]] const std::string& in_flight_stat() const { return _in_flight_stat; }

private:
    void _reset();
    void _take_one(const std::string& stat);

    std::int64_t _player_id = 0;
    std::map<std::string, std::int64_t, std::less<>> _server_stats;
    std::int64_t _server_points = 0;
    bool _saving = false;
    std::string _in_flight_stat;
    std::int64_t _in_flight_target = 0;
    bool _awaiting_session = false;
};

}  // namespace game
