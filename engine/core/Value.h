#pragma once
// Records are ordered JSON-like dictionaries keyed by the wire's keys. Insertion
// order is observable (log fields, JSON output), hence the ordered variant.

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

using Value = nlohmann::ordered_json;

// Typed reads with defaults. A missing key and a null both read as the default;
// a value of another type also reads as the default (never throws).
namespace val {

[[nodiscard]] bool has(const Value& record, std::string_view key);  // present and not null
[[nodiscard]] const Value& get(const Value& record, std::string_view key);  // null when absent
[[nodiscard]] std::int64_t get_int(const Value& record, std::string_view key, std::int64_t fallback = 0);
[[nodiscard]] double get_float(const Value& record, std::string_view key, double fallback = 0.0);
[[nodiscard]] bool get_bool(const Value& record, std::string_view key, bool fallback = false);
[[nodiscard]] std::string get_string(const Value& record, std::string_view key, std::string_view fallback = "");
// References into `record` (or a shared empty value): safe to iterate in a range-for, never copied.
[[nodiscard]] const Value& get_object(const Value& record, std::string_view key);  // {} when absent
[[nodiscard]] const Value& get_array(const Value& record, std::string_view key);   // [] when absent

// A number that is integral: an integer, or a real with no fractional part.
[[nodiscard]] bool is_whole_number(const Value& v);
// Deeper nesting is refused on parse: walking or writing such a record back would recurse that deep.
inline constexpr int MAX_PARSE_DEPTH = 256;
// Deepest nesting of arrays and objects in JSON text (brackets in strings do not count).
[[nodiscard]] int nesting_depth(std::string_view text);
// Parses JSON text; returns null on malformed or too deeply nested input instead of throwing.
[[nodiscard]] Value parse(std::string_view text, bool* ok = nullptr);

}  // namespace val
}  // namespace engine
