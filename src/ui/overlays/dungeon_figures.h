#pragma once
// The figures the dungeon windows read from server records: counts and amounts are never
// below 0 and stop at the largest integer rather than wrapping; a real that is not finite
// reads as 0. Bars take the current value clamped into 0 and a maximum of at least 1.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "engine/i18n/TranslationServer.h"

namespace game {

class DungeonFigures {
public:
    static constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();

    [[nodiscard]] static std::int64_t of(const engine::Value& record, std::string_view key, std::int64_t missing = 0) {
        const engine::Value& v = engine::val::get(record, key);
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            return u > static_cast<std::uint64_t>(MAX) ? MAX : static_cast<std::int64_t>(u);
        }
        if (v.is_number_integer()) return std::max<std::int64_t>(0, v.get<std::int64_t>());
        if (v.is_number_float()) {
            const double d = v.get<double>();
            if (!std::isfinite(d) || d <= 0.0) return 0;
            return d >= 9223372036854775807.0 ? MAX : static_cast<std::int64_t>(d);
        }
        return v.is_null() ? missing : 0;
    }
    // A text id the server sent: a string as it is, an integer in decimal, anything else empty.
    [[nodiscard]] static std::string id_text(const engine::Value& record, std::string_view key) {
        const engine::Value& v = engine::val::get(record, key);
        if (v.is_string()) return v.get<std::string>();
        if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
        return {};
    }
    // Only lower-case letters, digits and '_' (the item catalog's ids), 1 to 64 of them.
    [[nodiscard]] static bool is_catalog_id(std::string_view id) {
        if (id.empty() || id.size() > 64) return false;
        for (char c : id)
            if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
        return true;
    }
    // A translation key the server sent: upper-case letters, digits and '_' only; else shown as it is.
    [[nodiscard]] static bool is_text_key(std::string_view key) {
        if (key.empty() || key.size() > 96) return false;
        for (char c : key)
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
        return true;
    }
    // The server's key translated; other text shown as it came.
    [[nodiscard]] static std::string translated(const engine::Value& record, std::string_view key) {
        const std::string text = engine::val::get_string(record, key);
        return is_text_key(text) ? engine::tr(text) : text;
    }
};

}  // namespace game
