/*
 * Picks a translation key from a number's range or sign, or from a code the service sent, and
 * fills the number or name into the translated pattern. Nothing is kept between calls.
 * account_status words the days that days_left counts, and history_operation reuses offer_name for
 * spans of days.
 */
#include "src/ui/hud/premium_text.h"

#include <string_view>

#include "engine/core/Value.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"

namespace game {

namespace {

// The name goes in as a value, never as part of the pattern.
std::string fill(std::string_view key, const engine::Value& arg) {
    return engine::TextFormat::format(engine::tr(key), engine::Value::array({arg}));
}

struct Refusal {
    std::string_view code;
    std::string_view key;
};

constexpr Refusal REFUSALS[] = {
    {"insufficient_coins", "PREMIUM_ERR_INSUFFICIENT_COINS"},
    {"already_owned", "PREMIUM_ERR_ALREADY_OWNED"},
    {"offer_changed", "PREMIUM_ERR_OFFER_CHANGED"},
    // The offer is gone: to the player, the same as a changed one.
    {"offer_not_found", "PREMIUM_ERR_OFFER_CHANGED"},
};

}  // namespace

std::int64_t PremiumText::days_left(std::int64_t seconds_left) {
    if (seconds_left <= 0) return 0;
    // Rounds up without adding to seconds_left first, so a huge value can't overflow: 86400 gives
    // 1, 86401 gives 2.
    return seconds_left / DAY_S + (seconds_left % DAY_S != 0 ? 1 : 0);
}

std::string PremiumText::account_status(std::int64_t seconds_left) {
    const std::int64_t days = days_left(seconds_left);
    if (days == 0) return engine::tr("PREMIUM_ACCOUNT_FREE");
    if (days == 1) return engine::tr("PREMIUM_ACCOUNT_ONE_DAY");
    return fill("PREMIUM_ACCOUNT_DAYS", days);
}

std::string PremiumText::offer_name(std::int64_t days) {
    return days == 1 ? engine::tr("PREMIUM_OFFER_ONE_DAY") : fill("PREMIUM_OFFER_DAYS", days);
}

std::string PremiumText::price(std::int64_t amount) { return fill("PREMIUM_PRICE", std::to_string(amount)); }

std::string PremiumText::coins(std::int64_t amount) { return fill("PREMIUM_COINS", std::to_string(amount)); }

std::string PremiumText::purchase_refusal(const std::string& code) {
    // A code that isn't in the table, an empty one included, falls through to the general failure
    // text.
    for (const Refusal& r : REFUSALS)
        if (r.code == code) return engine::tr(r.key);
    return engine::tr("PREMIUM_ERR_BUY_FAILED");
}

std::string PremiumText::history_operation(const std::string& kind, std::int64_t coins_delta, std::int64_t premium_days,
                                           const std::string& outfit_name) {
    // The kind decides first. Other entries go by the sign of the days, and by the coins when no
    // days changed. For -3 days offer_name gets 3, since the chosen key already tells that they
    // were removed.
    if (kind == "purchase")
        return fill("PREMIUM_HISTORY_PURCHASE", outfit_name.empty() ? offer_name(premium_days) : outfit_name);
    if (premium_days > 0) return fill("PREMIUM_HISTORY_DAYS_ADDED", offer_name(premium_days));
    if (premium_days < 0) return fill("PREMIUM_HISTORY_DAYS_REMOVED", offer_name(-premium_days));
    return engine::tr(coins_delta >= 0 ? "PREMIUM_HISTORY_COINS_ADDED" : "PREMIUM_HISTORY_COINS_REMOVED");
}

std::string PremiumText::coins_delta(std::int64_t amount) {
    // std::to_string writes the minus itself: -25 gives "-25", 0 gives "0".
    return amount > 0 ? "+" + std::to_string(amount) : std::to_string(amount);
}

}  // namespace game
