#pragma once
// Slot and tab keys of the item stores: the wire sends them as texts (object
// keys) or numbers, the stores key by integers.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace game::store_keys {

// The integer a key names; nullopt for a key that is not a whole number.
[[nodiscard]] inline std::optional<int> key_to_int(std::string_view key) {
    int value = 0;
    const char* end = key.data() + key.size();
    const auto [ptr, ec] = std::from_chars(key.data(), end, value);
    if (ec != std::errc() || ptr != end || key.empty()) return std::nullopt;
    return value;
}

// An entry field naming a slot or tab: a whole number or a text of one (absent,
// a flag or anything else is nullopt).
[[nodiscard]] inline std::optional<int> field_to_int(const engine::Value& entry, std::string_view field) {
    const engine::Value& v = engine::val::get(entry, field);
    if (v.is_string()) return key_to_int(v.get_ref<const std::string&>());
    if (!engine::val::is_whole_number(v)) return std::nullopt;
    const double d = v.get<double>();
    if (d < -1e9 || d > 1e9) return std::nullopt;
    return static_cast<int>(d);
}

// A grid's size from the wire, before anything is laid out by it: slots 1..1,000 and
// columns 1..20, the default when absent.
inline constexpr std::int64_t MAX_GRID_SLOTS = 1000;
inline constexpr std::int64_t MAX_GRID_COLS = 20;
[[nodiscard]] inline int grid_slots(const engine::Value& data, std::int64_t fallback) {
    return static_cast<int>(std::clamp<std::int64_t>(engine::val::get_int(data, "slots", fallback), 1, MAX_GRID_SLOTS));
}
[[nodiscard]] inline int grid_cols(const engine::Value& data, std::int64_t fallback) {
    return static_cast<int>(std::clamp<std::int64_t>(engine::val::get_int(data, "cols", fallback), 1, MAX_GRID_COLS));
}

}  // namespace game::store_keys
