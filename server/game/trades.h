#pragma once
// The trades between players as the local world keeps them: invitations waiting
// for an answer, and the open trades, each with both sides' offers (items of the
// offerer's backpack by instance id in offer slots 0..SLOTS-1, an amount of gold)
// and their confirmations. Any change of either offer withdraws both
// confirmations, so nobody confirms what they did not see. Items stay in the
// backpacks until the exchange; the exchange itself is planned here and carried
// out by the caller. Every refusal is a reason code that `trade_result` carries.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "server/game/backpack.h"

namespace lw {

class Trades {
public:
    static constexpr int SLOTS = 12;
    // Partners farther apart than this (cells, either axis) cannot start or keep a trade.
    static constexpr int MAX_DISTANCE = 3;
    static constexpr std::int64_t MAX_GOLD = 1'000'000'000;
    // An invitation not answered within this is void.
    static constexpr std::int64_t INVITE_MS = 30'000;

    struct Offer {
        std::map<int, std::int64_t> items;  // offer slot -> instance id
        std::int64_t gold = 0;
        bool confirmed = false;
    };

    [[nodiscard]] static bool within_reach(int ax, int ay, int az, int bx, int by, int bz);

    // An invitation from `from` to `to` (the latest one to `to` replaces an earlier one).
    // "busy" when either already trades; empty when recorded.
    [[nodiscard]] std::string invite(std::int64_t from, std::int64_t to, std::int64_t now_ms);
    // `to`'s answer to `from`'s invitation. On accept the trade opens; the refusal
    // ("not_invited", "expired", "busy") otherwise. A decline answers empty and opens nothing.
    [[nodiscard]] std::string respond(std::int64_t to, std::int64_t from, bool accept, std::int64_t now_ms);

    [[nodiscard]] std::optional<std::int64_t> partner_of(std::int64_t id) const;
    [[nodiscard]] const Offer* offer_of(std::int64_t id) const;

    // Each returns the refusal's reason code, empty when the offer changed.
    [[nodiscard]] std::string offer_item(std::int64_t id, const Backpack& bag, std::int64_t iid, std::int64_t slot);
    [[nodiscard]] std::string remove_item(std::int64_t id, std::int64_t slot);
    [[nodiscard]] std::string set_gold(std::int64_t id, std::int64_t amount, std::int64_t carried);
    // The own confirmation; true in `both` when the partner had confirmed too.
    [[nodiscard]] std::string confirm(std::int64_t id, bool& both);
    // Both confirmations withdrawn (the exchange could not be made).
    void withdraw(std::int64_t id);
    // Drops the offered items that left the backpack; true when the offer changed.
    bool prune(std::int64_t id, const Backpack& bag);
    // Ends the trade of `id` and forgets invitations from and to it; the partner, if it traded.
    std::optional<std::int64_t> close(std::int64_t id);
    // Invitations waiting to `id` (tests).
    [[nodiscard]] std::optional<std::int64_t> invitation_to(std::int64_t id) const;
    // Every open trade once, as (one side, the other).
    [[nodiscard]] std::vector<std::pair<std::int64_t, std::int64_t>> pairs() const;

    // The side's offer as `TradeOffer` carries it, items described from the bag.
    [[nodiscard]] static engine::Value offer_record(const Offer& offer, const Backpack& bag);

    // Whether a bag has room for `receiving` items once its own offer has left it.
    [[nodiscard]] static bool fits(std::size_t receiving, const Offer& own, const Backpack& bag);

private:
    struct Invitation {
        std::int64_t from = 0;
        std::int64_t at_ms = 0;
    };
    struct Open {
        std::int64_t partner = 0;
        Offer offer;
    };
    void changed(std::int64_t id);

    std::map<std::int64_t, Invitation> _invites;  // invited -> the latest invitation
    std::map<std::int64_t, Open> _open;           // each side of an open trade
};

}  // namespace lw
