#pragma once
// What a staff measure must satisfy before the world carries it out: a known duration for
// bans and mutes, a written reason of bounded length, and a target that is neither the
// sender nor another member of staff. Each refusal is the reason code the staff window
// reads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lw {

class ModerationRules {
public:
    static constexpr std::size_t MAX_REASON_BYTES = 160;
    static constexpr std::int64_t HOUR_MS = 3'600'000;

    // "ban", "mute", "kick", "unban", "unmute".
    [[nodiscard]] static bool is_measure(std::string_view command);
    [[nodiscard]] static bool takes_duration(std::string_view measure) { return measure == "ban" || measure == "mute"; }
    // The length of a duration key ("1h", "24h", "3d", "7d", "30d"); 0 for "perm"; none for any other.
    [[nodiscard]] static std::optional<std::int64_t> duration_ms(std::string_view key);
    [[nodiscard]] static std::string trimmed(std::string_view text);

    struct Request {
        std::string measure;
        std::string reason;    // as sent
        std::string duration;  // as sent (bans and mutes)
        bool target_exists = false;
        bool target_is_sender = false;
        bool target_is_staff = false;
    };
    // The refusal code ("not_found", "self", "staff", "reason_required", "reason_too_long",
    // "invalid_duration"), empty when the measure may go ahead.
    [[nodiscard]] static std::string refusal(const Request& request);
};

}  // namespace lw
