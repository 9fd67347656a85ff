#pragma once
// An account's coins, premium time, owned outfit families and balance history, and the
// shop's offers they are bought from. Every purchase is checked here against the offer
// as it stands now, the price the player was shown, the balance and what is owned: the
// client's word is taken for nothing but which offer it means.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace lw {

class PremiumLedger {
public:
    static constexpr std::int64_t DAY_S = 86400;
    static constexpr std::size_t MAX_HISTORY = 200;  // newest kept; older entries fall off
    static constexpr std::size_t MAX_OFFERS = 200;
    static constexpr std::size_t MAX_FAMILY_CHARS = 64;

    struct Account {
        std::int64_t coins = 0;
        std::int64_t premium_until = 0;  // unix seconds; at or before now: none left
        std::vector<std::string> owned;  // outfit family names
        engine::Value history = engine::Value::array();  // newest first
    };

    // A purchase's result: an empty `error` means it was made and `account` changed.
    struct Outcome {
        int status = 200;
        std::string error;
    };

    // `premium` is the content's record: premium_offers, outfit_offers, starter_coins.
    explicit PremiumLedger(const engine::Value& premium);

    // A new account's ledger: the starter coins, written into its history as a grant.
    [[nodiscard]] Account opened(std::int64_t now_s) const;
    // The stored form and back; false for text that is not a stored ledger.
    [[nodiscard]] static bool parse(const std::string& text, Account& out);
    [[nodiscard]] static std::string stored(const Account& account);

    [[nodiscard]] engine::Value status(const Account& account, std::int64_t now_s) const;
    [[nodiscard]] static engine::Value history(const Account& account);
    // The answer of a successful purchase: the new time left and balance.
    [[nodiscard]] static engine::Value balance(const Account& account, std::int64_t now_s);

    // Bodies as the client sends them: {offer_id, price_coins} and {outfit, price_coins}.
    Outcome buy_premium(Account& account, const engine::Value& body, std::int64_t now_s) const;
    Outcome buy_outfit(Account& account, const engine::Value& body, std::int64_t now_s) const;

    // Outfit families the shop sells (so they are withheld until bought).
    [[nodiscard]] std::vector<std::string> sold_families() const;

private:
    static void record(Account& account, engine::Value entry);

    engine::Value _premium_offers = engine::Value::array();
    engine::Value _outfit_offers = engine::Value::array();
    std::int64_t _starter_coins = 0;
};

}  // namespace lw
