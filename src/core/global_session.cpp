// Global: the session fields' reset and the notice texts.
#include "src/core/global.h"
#include "src/core/notice_text.h"

namespace game {

void Global::register_session_store(std::string_view name, std::function<void()> reset) {
    for (std::size_t i = 0; i < std::size(SESSION_STORES); ++i)
        if (SESSION_STORES[i] == name) _store_resets[i] = std::move(reset);
}

void Global::clear_session() {
    reset_session_fields();
    _restore_default_hotkeys();
    hotkeys_editable = false;
    for (const auto& reset : _store_resets)
        if (reset) reset();
}

engine::Value Global::text_params(const engine::Value& params) { return NoticeText::text_params(params); }
std::string Global::lobby_error_text(std::string_view reason) { return NoticeText::lobby_error_text(reason); }
std::string Global::format_moderation_notice(std::string_view key, const engine::Value& params) {
    return NoticeText::format_moderation_notice(key, params);
}
std::string Global::format_version_notice(std::string_view key, const engine::Value& params) {
    return NoticeText::format_version_notice(key, params);
}
bool Global::version_notice_needs_update(std::string_view key) { return NoticeText::version_notice_needs_update(key); }
std::string Global::format_timestamp_short(std::int64_t unix_millis) {
    return NoticeText::format_timestamp_short(unix_millis);
}

}  // namespace game
