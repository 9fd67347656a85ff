#pragma once
// The premium shop's wording: numbers and the service's codes turned into translated
// texts. Pure; the character-select screen reads the account line from here too.

#include <cstdint>
#include <string>

namespace game {

class PremiumText {
public:
    static constexpr std::int64_t DAY_S = 86400;

    // Whole days of premium left; any started day counts as one, none for 0 or less.
    [[nodiscard]] static std::int64_t days_left(std::int64_t seconds_left);
    [[nodiscard]] static std::string account_status(std::int64_t seconds_left);
    [[nodiscard]] static std::string offer_name(std::int64_t days);
    [[nodiscard]] static std::string price(std::int64_t amount);
    [[nodiscard]] static std::string coins(std::int64_t amount);
    [[nodiscard]] static std::string purchase_refusal(const std::string& code);
    [[nodiscard]] static std::string history_operation(const std::string& kind, std::int64_t coins_delta,
                                                       std::int64_t premium_days, const std::string& outfit_name = "");
    // "+25" for a gain, the plain number otherwise.
    [[nodiscard]] static std::string coins_delta(std::int64_t amount);
};

}  // namespace game
