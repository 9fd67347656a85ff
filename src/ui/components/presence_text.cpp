/*
 * Turns a player's online flag and last-seen time into translated text. An offline player goes
 * from status to last_seen, which picks the largest whole unit that fits the elapsed seconds.
 */
#include "src/ui/components/presence_text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Value.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"

namespace game {

namespace {

std::string filled(const char* key, std::int64_t number) {
    return engine::TextFormat::format(engine::tr(key), engine::Value::array({number}));
}

}  // namespace

std::string PresenceText::status(bool online, std::int64_t channel_id, std::int64_t last_seen_unix) {
    // A channel id below 1 is shown as 1.
    if (online) return filled("PRESENCE_ONLINE_CHANNEL", std::max<std::int64_t>(channel_id, 1));
    return last_seen(last_seen_unix);
}

std::string PresenceText::last_seen(std::int64_t last_seen_unix) {
    // Zero or a negative time counts as no known visit.
    if (last_seen_unix <= 0) return engine::tr("PRESENCE_OFFLINE");
    const auto now = static_cast<std::int64_t>(std::floor(engine::Clock::unix_time()));
    const std::int64_t ago = now - last_seen_unix;
    if (ago < 60) return engine::tr("PRESENCE_SEEN_JUST_NOW");
    // Integer division drops the rest: 3599 s gives 59 minutes, 7199 s gives 1 hour.
    if (ago < 3600) return filled("PRESENCE_SEEN_MINUTES", ago / 60);
    if (ago < 86400) return filled("PRESENCE_SEEN_HOURS", ago / 3600);
    return filled("PRESENCE_SEEN_DAYS", ago / 86400);
}

}  // namespace game
