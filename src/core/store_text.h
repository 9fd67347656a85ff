#pragma once
// Small text helpers of the server-fed stores and the services: ids that
// arrive as texts or numbers, trimming, and upper-casing of translation keys.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace game::store_text {

// A text as it is; a whole number as its decimal text; anything else "".
[[nodiscard]] inline std::string text_of(const engine::Value& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
    if (engine::val::is_whole_number(v)) {
        const double d = v.get<double>();
        if (std::abs(d) < 9.0e15) return std::to_string(static_cast<std::int64_t>(d));
    }
    return "";
}

// Without the ASCII white space (space, tab, line breaks, form feed) at either end.
[[nodiscard]] inline std::string trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return std::string(text);
}

[[nodiscard]] inline std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// An integer field clamped to [low, high]; the default when absent or not a number.
[[nodiscard]] inline std::int64_t int_at(const engine::Value& record, std::string_view key, std::int64_t fallback,
                                         std::int64_t low, std::int64_t high) {
    return std::clamp(engine::val::get_int(record, key, fallback), low, high);
}

}  // namespace game::store_text
