#pragma once
// Turns server reason codes and notice parameters into the player's texts.
// Parameters are filled in as plain values, never read as formats or markup.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace game {

class NoticeText {
public:
    // Flattens a notice's parameter list: {n} gives its integer, another record
    // its "s" text, anything else passes unchanged; a non-list gives nothing.
    [[nodiscard]] static engine::Value text_params(const engine::Value& params);
    // "LOBBY_ERR_" + reason when translated, else the generic lobby text.
    [[nodiscard]] static std::string lobby_error_text(std::string_view reason);
    [[nodiscard]] static std::string format_moderation_notice(std::string_view key, const engine::Value& params);
    [[nodiscard]] static std::string format_version_notice(std::string_view key, const engine::Value& params);
    [[nodiscard]] static bool version_notice_needs_update(std::string_view key);
    // A moment as local "YYYY-MM-DD HH:MM", with the zone offset in force then.
    [[nodiscard]] static std::string format_timestamp_short(std::int64_t unix_millis);
    // The text form of one parameter ("" for null).
    [[nodiscard]] static std::string param_text(const engine::Value& param);
};

}  // namespace game
