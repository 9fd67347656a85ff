/*
 * Turns typed amounts into integers and reason codes into translated lines. Parsing keeps no state
 * and reports bad text by an empty result. A reason passes the character check before it becomes
 * part of a translation key, and the generic reason stands in when the check or the translation
 * fails.
 */
#include "src/ui/components/exchange_text.h"

#include <cctype>
#include <limits>

#include "engine/i18n/TranslationServer.h"

namespace game::exchange_text {

std::optional<std::int64_t> read_amount(std::string_view text) {
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    std::int64_t value = 0;
    bool negative = false;
    bool seen_digit = false;
    for (const char c : text) {
        // "1,250.75" reads 1250; whatever follows the point is not examined.
        if (c == '.') break;
        if (c == ',' || c == ' ') continue;
        if (c == '-' && !seen_digit && !negative) {
            negative = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        seen_digit = true;
        const int digit = c - '0';
        // Tests before multiplying, so the value never overflows. With 922337203685477580 so far,
        // a 7 gives exactly the maximum, while an 8 is held at it. Further digits leave it there.
        value = value > (MAX - digit) / 10 ? MAX : value * 10 + digit;
    }
    // The value is at most the maximum, so its negative always fits.
    return negative ? -value : value;
}

bool plain_reason(std::string_view reason) {
    if (reason.empty() || reason.size() > MAX_REASON_CHARS) return false;
    for (const char c : reason)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

std::string reason_key(std::string_view prefix, std::string_view reason, std::string_view generic) {
    std::string key(prefix);
    // Only the reason is checked; generic is used as the caller gave it. "TRADE_" with "not_found"
    // gives "TRADE_NOT_FOUND".
    for (const char c : plain_reason(reason) ? reason : generic)
        key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return key;
}

std::string reason_line(std::string_view prefix, std::string_view reason, std::string_view generic) {
    const std::string key = reason_key(prefix, reason, generic);
    std::string line = engine::tr(key);
    // A key without a translation comes back unchanged, which is how it is recognised.
    if (line == key) line = engine::tr(reason_key(prefix, generic, generic));
    return line;
}

}  // namespace game::exchange_text
