#pragma once
// Small conversions the readers and writers share: truth and text of a value,
// whole-number checks with the 64-bit range, UTF-8 repair, log hooks.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace game::wire {

using engine::Value;

// Falsy: null, false, 0, empty text, empty list or dictionary.
[[nodiscard]] bool truthy(const Value& v);
// The value as text: texts as they are, numbers in decimal, others as JSON.
[[nodiscard]] std::string as_text(const Value& v);
// The name of a value's type in failure texts ("float", "string", ...).
[[nodiscard]] const char* type_name(const Value& v);
// Text bytes as valid UTF-8: malformed sequences become U+FFFD, so later
// printing or re-encoding never trips over them.
[[nodiscard]] std::string utf8_repaired(std::string_view bytes);
// JSON text that never throws on odd bytes.
[[nodiscard]] std::string dump_safe(const Value& v);

enum class WholeResult { OK, NOT_WHOLE, OUT_OF_RANGE };
// An integer, or a real without a fractional part, that fits a signed 64-bit
// integer (or, when `unsigned_ok`, the 64 unsigned bits held as signed).
[[nodiscard]] WholeResult to_whole(const Value& v, bool unsigned_ok, std::int64_t& out);
// The integer part of a JSON number (truncated), within the same range.
[[nodiscard]] WholeResult integer_part(const Value& v, bool unsigned_ok, std::int64_t& out);

inline constexpr const char* TOO_DEEP = "nesting deeper than 64 levels";
inline constexpr const char* OUT_OF_RANGE = "number out of the 64-bit range";
inline constexpr const char* NOT_FINITE = "number is not finite";

// The codec's warnings; every one but the hello's goes through the log's once-only form.
void warn_once(const std::string& key, std::string_view event, const Value& fields);
void warn(std::string_view event, const Value& fields);

}  // namespace game::wire
