/*
 * Decides whether a staff measure may go ahead, from two fixed tables and a few string checks,
 * keeping no state. refusal() reports the first check that fails, using trimmed() for the reason
 * and duration_ms() for the duration. It does not test the measure's own name; is_measure()
 * answers that separately.
 */
#include "server/game/moderation_rules.h"

#include <algorithm>
#include <array>
#include <utility>

namespace lw {

namespace {

constexpr std::array<std::pair<std::string_view, std::int64_t>, 6> DURATIONS = {{
    {"1h", 1}, {"24h", 24}, {"3d", 72}, {"7d", 168}, {"30d", 720}, {"perm", 0},
}};
constexpr std::array<std::string_view, 5> MEASURES = {"ban", "mute", "kick", "unban", "unmute"};

}  // namespace

bool ModerationRules::is_measure(std::string_view command) {
    return std::find(MEASURES.begin(), MEASURES.end(), command) != MEASURES.end();
}

std::optional<std::int64_t> ModerationRules::duration_ms(std::string_view key) {
    // Hours become milliseconds: "3d" gives 72 * 3,600,000 = 259,200,000. "perm" gives 0, which is
    // still a value, unlike the nullopt of an unknown key.
    for (const auto& [name, hours] : DURATIONS)
        if (name == key) return hours * HOUR_MS;
    return std::nullopt;
}

std::string ModerationRules::trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::string ModerationRules::refusal(const Request& request) {
    if (!request.target_exists) return "not_found";
    if (request.target_is_sender) return "self";
    if (request.target_is_staff) return "staff";
    const std::string reason = trimmed(request.reason);
    if (reason.empty()) return "reason_required";
    // The limit counts bytes after trimming, so 170 bytes of which 15 are surrounding blanks pass
    // as 155.
    if (reason.size() > MAX_REASON_BYTES) return "reason_too_long";
    if (takes_duration(request.measure) && !duration_ms(request.duration)) return "invalid_duration";
    return {};
}

}  // namespace lw
