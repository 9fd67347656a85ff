/*
 * Turns a game event into one line for the log box and, when asked and the chat panel is closed, a
 * floating line as well. A template is first cut into typed runs by compose_game_log_runs;
 * add_game_log_runs joins their text and passes both on to add_game_log, which settles the style,
 * the stamp and the repeat key. Both outputs get the same message, colour, marker, stamp and runs.
 * The composing helpers are static and work on the values handed to them, so runs can be built
 * before any line is added.
 */
#include "src/ui/hud/hud_game_log.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "engine/core/Clock.h"
#include "engine/i18n/TextFormat.h"
#include "src/stores/items_db.h"
#include "src/ui/components/chat_text.h"
#include "src/ui/hud/hud_chat.h"
#include "src/ui/hud/hud_chat_buffer.h"
#include "src/ui/hud/hud_chat_tabs.h"
#include "src/ui/hud/hud_floating_chat.h"

namespace game {

namespace val = engine::val;
using engine::Value;

namespace {

// A replacement's own run: a record as its kind, text and grade; anything else as text.
void append_value(Value& runs, const Value& value, bool plain_as_literal) {
    if (value.is_object()) {
        // A record keeps the kind it names, and one without a kind counts as "text", not as
        // "literal". The whole record goes along as metadata so that its grade is found there.
        HudGameLog::_append_system_run(runs, val::get_string(value, "kind", "text"), val::get_string(value, "text"),
                                       value);
        return;
    }
    // A bare value is outside text: literal, so its tokens never become links.
    HudGameLog::_append_system_run(runs, plain_as_literal ? "literal" : "text", engine::TextFormat::to_text(value));
}

}  // namespace

HudGameLog::HudGameLog(HudChat& chat) : _chat(chat) {}

// The result is a type from the style table, whatever comes in: "WARN" is lowered to "warn" and
// becomes "warning", while an unlisted "loot" becomes "info".
std::string HudGameLog::_normalize_chat_log_type(std::string_view log_type) {
    std::string type(log_type);
    // The character is taken as unsigned because tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (type == "warn") return "warning";
    for (const Style& style : CHAT_LOG_STYLES)
        if (style.type == type) return type;
    return "info";
}

const HudGameLog::Style& HudGameLog::_chat_log_style(std::string_view log_type) {
    const std::string type = _normalize_chat_log_type(log_type);
    for (const Style& style : CHAT_LOG_STYLES)
        if (style.type == type) return style;
    // The normalised type is in the table, so the loop above finds it; this gives the remaining
    // path a value, the "info" row.
    return CHAT_LOG_STYLES[0];
}

std::string HudGameLog::now_stamp() {
    const auto now = static_cast<std::time_t>(engine::Clock::unix_time());
    std::tm local{};
    localtime_r(&now, &local);
    // Five characters and the terminator fit: 9:05 in the morning gives "09:05".
    char out[8];
    std::snprintf(out, sizeof out, "%02d:%02d", local.tm_hour, local.tm_min);
    return out;
}

// Text that follows a run of the same kind and grade is joined to it, so "a" and then "b" of kind
// "text" make one run "ab".
void HudGameLog::_append_system_run(Value& runs, std::string_view kind, std::string_view text, const Value& metadata) {
    if (text.empty()) return;
    if (!runs.is_array()) runs = Value::array();
    const Value& grade_value = val::get(metadata, "grade");
    const std::string grade = grade_value.is_null() ? "" : engine::TextFormat::to_text(grade_value);
    if (!runs.empty() && runs.back().is_object()) {
        Value& last = runs.back();
        if (val::get_string(last, "kind") == kind && val::get_string(last, "grade") == grade) {
            last["text"] = val::get_string(last, "text") + std::string(text);
            return;
        }
    }
    // Tested after the merge: a full list can still lengthen its last run, but a new run is
    // dropped.
    if (runs.size() >= ChatText::MAX_RUNS) return;
    Value run{{"kind", std::string(kind)}, {"text", std::string(text)}};
    if (!grade.empty()) run["grade"] = grade;
    runs.push_back(std::move(run));
}

// With "{0} took {1}" and the values "Ann" and an item record "Axe" the runs are literal "Ann",
// text " took " and item "Axe".
Value HudGameLog::compose_game_log_runs(std::string_view template_text, const Value& replacements,
                                        std::string_view literal_kind) {
    Value runs = Value::array();
    if (template_text.empty()) return runs;
    std::vector<std::pair<std::string, const Value*>> keys;
    if (replacements.is_object()) {
        for (auto it = replacements.begin(); it != replacements.end(); ++it) keys.emplace_back("{" + it.key() + "}", &it.value());
    } else if (replacements.is_array()) {
        for (std::size_t i = 0; i < replacements.size(); ++i)
            keys.emplace_back("{" + std::to_string(i) + "}", &replacements[i]);
    }
    std::size_t cursor = 0;
    while (cursor < template_text.size()) {
        std::size_t best = std::string_view::npos;
        const std::pair<std::string, const Value*>* found = nullptr;
        for (const auto& key : keys) {
            // The nearest placeholder wins. A key that is not found gives npos, the largest value,
            // and so never counts as nearer.
            const std::size_t at = template_text.find(key.first, cursor);
            if (at < best) {
                best = at;
                found = &key;
            }
        }
        if (!found) {
            _append_system_run(runs, literal_kind, template_text.substr(cursor));
            break;
        }
        if (best > cursor) _append_system_run(runs, literal_kind, template_text.substr(cursor, best - cursor));
        const Value& replacement = *found->second;
        if (replacement.is_array()) {
            for (const Value& element : replacement) append_value(runs, element, true);
        } else {
            append_value(runs, replacement, true);
        }
        // The search goes on in the template behind the placeholder; inserted text is not
        // searched, so a value "{1}" stays as written.
        cursor = best + found->first.size();
    }
    return runs;
}

std::string HudGameLog::_system_runs_text(const Value& runs) {
    std::string out;
    if (!runs.is_array()) return out;
    for (const Value& run : runs)
        if (run.is_object()) out += val::get_string(run, "text");
    return out;
}

std::string HudGameLog::_system_runs_signature(const Value& runs) {
    Value signature = Value::array();
    if (runs.is_array()) {
        for (const Value& run : runs) {
            if (!run.is_object()) continue;
            const std::string kind = val::get_string(run, "kind");
            // The grade counts for items alone; runs of another kind that differ just in grade
            // give the same signature.
            const std::string grade = kind == "item" ? ItemsDB::normalize_item_grade(val::get(run, "grade")) : "";
            signature.push_back(Value::array({kind, val::get_string(run, "text"), grade}));
        }
    }
    return signature.dump();
}

// The marker is part of the key, so the same words logged as "info" and as "error" are not taken
// for a repeat.
std::string HudGameLog::repeat_key(std::string_view marker, std::string_view message, const Value& runs) {
    return std::string(marker) + std::string(message) + "|" + _system_runs_signature(runs);
}

void HudGameLog::add_game_log(std::string_view message, std::string_view log_type, bool show_floating_when_closed,
                              const Value& body_runs) {
    const Style& style = _chat_log_style(log_type);
    const std::string stamp = now_stamp();
    const std::string key = repeat_key(style.marker, message, body_runs);
    HudChatBuffer::Box* box = _chat.tabs()._log_box();
    if (show_floating_when_closed && !_chat.panel_shown())
        _chat.floating()._add_floating_system_message(message, style.color, style.marker, stamp, body_runs);
    const Value entry = ChatText::system_entry(message, style.color, style.marker, stamp, "System", body_runs);
    _chat.buffer()._append_chat_entry(box, entry, key, 1);
}

void HudGameLog::add_game_log_runs(const Value& body_runs, std::string_view log_type, bool show_floating_when_closed) {
    add_game_log(_system_runs_text(body_runs), log_type, show_floating_when_closed, body_runs);
}

}  // namespace game
