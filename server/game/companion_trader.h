#pragma once
// How a scripted companion trades. It answers an invitation after ACCEPT_MS, offers its
// stock as soon as a trade opens, and confirms CONFIRM_MS after its partner confirmed.
// On every SWAP_EVERY-th trade with the same player during its visit it changes one
// offered item instead, once, after the partner confirmed (which withdraws that
// confirmation), so the player sees an offer change under them. A player standing within
// trading reach for INVITE_AFTER_MS is invited once per visit. It decides only; the world acts.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace lw {

class CompanionTrader {
public:
    static constexpr std::int64_t ACCEPT_MS = 1000;
    static constexpr std::int64_t CONFIRM_MS = 1000;
    static constexpr std::int64_t INVITE_AFTER_MS = 3000;
    static constexpr int SWAP_EVERY = 3;
    // Players remembered at once (visits counted, invitations made); past it the oldest go.
    static constexpr std::size_t MAX_REMEMBERED = 256;

    // What the world says about the companion at a tick.
    struct Facts {
        std::optional<std::int64_t> invited_by;  // a player's invitation waiting for its answer
        std::optional<std::int64_t> partner;     // the player of its open trade
        bool partner_confirmed = false;
        bool own_confirmed = false;
        std::vector<std::int64_t> beside;  // players within trading reach that trade with no one
    };
    enum class Act { accept, offer, confirm, swap, invite };
    struct Action {
        Act act;
        std::int64_t player;
    };

    [[nodiscard]] std::vector<Action> tick(const Facts& facts, std::int64_t now_ms);
    // The player left the world: its next visit counts afresh.
    void forget(std::int64_t player);

private:
    void remember(std::int64_t player);

    std::int64_t _invite_from = 0;
    std::int64_t _invite_seen_ms = 0;
    std::int64_t _partner = 0;
    bool _swap_due = false;
    std::int64_t _confirm_seen_ms = -1;  // when the partner's confirmation was first seen, -1 for none
    std::map<std::int64_t, int> _trades;  // player -> trades opened during its visit
    std::set<std::int64_t> _invited;
    std::map<std::int64_t, std::int64_t> _beside_since;
    std::vector<std::int64_t> _order;  // remembered players, oldest first
};

}  // namespace lw
