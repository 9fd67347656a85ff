#pragma once
// What the exchange windows (trade, stall) read from typed text and from the
// server's reason codes. Amounts: the trimmed text, "," and spaces skipped, a
// decimal point ends the number, a minus before the first digit makes it
// negative, no digit reads 0; any other character refuses the whole text, and a
// number past the wire's largest integer stays at it. Reasons: a key is built
// only from a code of [a-z0-9_]{1,64}; any other code, and a key without a
// translation, give the generic line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game::exchange_text {

inline constexpr std::size_t MAX_REASON_CHARS = 64;

// The amount typed, or none when the text holds a character that is no part of a number.
[[nodiscard]] std::optional<std::int64_t> read_amount(std::string_view text);
[[nodiscard]] bool plain_reason(std::string_view reason);
// `prefix` + the reason in upper case; `prefix` + `generic` when the reason is blank or not plain.
[[nodiscard]] std::string reason_key(std::string_view prefix, std::string_view reason, std::string_view generic);
// The translated line of that key; the generic key's translation when the key has none.
[[nodiscard]] std::string reason_line(std::string_view prefix, std::string_view reason, std::string_view generic);

}  // namespace game::exchange_text
