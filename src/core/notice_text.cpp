/*
 * Picks a translated text by the server's reason key and fills in the notice's parameters. The
 * moderation and version formatters each know a short list of keys and answer any other with the
 * CONNECTION_LOST text, so an unknown key still gives the player a message. Inside them parameters
 * go through param_text, except a ban's end, which goes through param_millis and
 * format_timestamp_short. Nothing here keeps state between calls.
 */
#include "src/core/notice_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"

namespace game {

using engine::Value;

namespace {

// A missing parameter or a non-list reads as empty text, so a formatter can fill its text without
// checking the list first.
std::string param_or_empty(const Value& params, std::size_t index) {
    if (!params.is_array() || index >= params.size()) return {};
    return NoticeText::param_text(params[index]);
}

// A moment in milliseconds sent as a number or as digits; anything else is 0.
std::int64_t param_millis(const Value& param) {
    if (param.is_number_integer()) return param.get<std::int64_t>();
    if (param.is_number_float()) {
        const double value = param.get<double>();
        // The bound keeps the cast defined: NaN, an infinity or a double past the 64-bit range has
        // no integer to convert to. The fraction is cut, so 1500.9 gives 1500.
        if (std::isfinite(value) && std::fabs(value) < 9.0e15) return static_cast<std::int64_t>(value);
        return 0;
    }
    if (param.is_string()) {
        const std::string& text = param.get_ref<const std::string&>();
        char* end = nullptr;
        const long long value = std::strtoll(text.c_str(), &end, 10);
        // The whole text has to be a number: "1500" gives 1500, while "1500ms" stops at the m and
        // falls through to 0.
        if (end && *end == '\0' && !text.empty()) return value;
    }
    return 0;
}

}  // namespace

std::string NoticeText::param_text(const Value& param) {
    if (param.is_null()) return {};
    if (param.is_string()) return param.get<std::string>();
    return param.dump();
}

Value NoticeText::text_params(const Value& params) {
    Value out = Value::array();
    if (!params.is_array()) return out;
    for (const Value& element : params) {
        if (!element.is_object()) {
            out.push_back(element);
        } else if (element.contains("n")) {
            out.push_back(engine::val::get_int(element, "n"));
        } else {
            out.push_back(param_text(engine::val::get(element, "s")));
        }
    }
    return out;
}

std::string NoticeText::lobby_error_text(std::string_view reason) {
    const std::string key = "LOBBY_ERR_" + std::string(reason);
    if (engine::TranslationServer::get().has_translation(key)) return engine::tr(key);
    return engine::tr("LOBBY_ERR_UNKNOWN");
}

std::string NoticeText::format_moderation_notice(std::string_view key, const Value& params) {
    const std::size_t count = params.is_array() ? params.size() : 0;
    if (key == "LOGIN_ERR_BANNED") {
        if (count >= 2) {
            const std::string until = format_timestamp_short(param_millis(params[0]));
            return engine::TextFormat::format(engine::tr("LOGIN_ERR_BANNED"), Value::array({until, param_text(params[1])}));
        }
        // Fewer than two parameters cannot fill the timed text, so the permanent-ban text is used
        // with an empty parameter.
        return engine::TextFormat::format(engine::tr("LOGIN_ERR_BANNED_PERM"), Value::array({""}));
    }
    if (key == "LOGIN_ERR_BANNED_PERM" || key == "LOGIN_ERR_KICKED")
        return engine::TextFormat::format(engine::tr(key), Value::array({param_or_empty(params, 0)}));
    return engine::tr("CONNECTION_LOST");
}

std::string NoticeText::format_version_notice(std::string_view key, const Value& params) {
    if (key == "LOGIN_ERR_CLIENT_OUTDATED")
        return engine::TextFormat::format(engine::tr("LOGIN_ERR_CLIENT_OUTDATED"), Value::array({param_or_empty(params, 0)}));
    if (key == "LOGIN_ERR_UPDATE_IN_PROGRESS" || key == "LOGIN_ERR_VERSION_CHECK_FAILED")
        return engine::tr(key);
    return engine::tr("CONNECTION_LOST");
}

// LOGIN_ERR_VERSION_CHECK_FAILED has its own text above but gives false here: a failed check does
// not call for an update.
bool NoticeText::version_notice_needs_update(std::string_view key) {
    return key == "LOGIN_ERR_CLIENT_OUTDATED" || key == "LOGIN_ERR_UPDATE_IN_PROGRESS";
}

std::string NoticeText::format_timestamp_short(std::int64_t unix_millis) {
    // Floor division, so moments before 1970 still land on the right second.
    std::int64_t seconds = unix_millis / 1000;
    // Integer division truncates toward zero: -1500 / 1000 is -1 with remainder -500, so one is
    // taken off to reach -2. An exact -2000 leaves remainder 0 and stays at -2.
    if (unix_millis % 1000 < 0) --seconds;
    const auto moment = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // The offset in force at that moment, not today's: a ban ending in summer
    // reads in summer time even when shown in winter.
    if (!localtime_r(&moment, &parts)) return {};
    char buffer[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min);
    return buffer;
}

}  // namespace game
