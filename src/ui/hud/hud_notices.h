#pragma once
// What the HUD tells the player outside the world view: server notices (a kind gives
// its card, a key alone an info line of the game log; notices that came before the
// HUD existed are replayed last at start), the first kill of a monster, one card each
// for waiting guild invitations and friend requests per HUD, experience rewards,
// quest progress, and carrying too much (warned below 100 free, re-armed at 150).

#include <cstdint>
#include <string>

#include "engine/core/Value.h"

namespace game {

class HudChat;

class HudNotices {
public:
    using Value = engine::Value;

    static constexpr double CARRY_WARN_FREE = 100.0;
    static constexpr double CARRY_REARM_FREE = 150.0;

    explicit HudNotices(HudChat& chat);

    // Connects the game socket, the session and the stores, runs the two once-only checks
    // and replays the notices kept before the HUD existed.
    void start();

    void _on_notice_received(const std::string& key, const std::string& kind, const Value& params);
    void _on_bestiary_updated_notice(const Value& data);
    void _on_guild_invites_notice();
    void _on_friend_requests_notice();
    void _on_exp_reward(std::int64_t base_exp, std::int64_t job_exp);
    void _on_quest_line(const char* key, const Value& quest, const char* log_type);
    void _on_quest_completed(const Value& quest);
    void _check_overweight_notice(const Value& stats);

    bool _pending_invites_announced = false;
    bool _pending_friends_announced = false;
    bool _overweight_announced = false;

private:
    static void _card(std::string_view kind, const Value& params);

    HudChat& _chat;
};

}  // namespace game
