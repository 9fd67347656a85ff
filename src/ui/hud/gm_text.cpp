/*
 * Turns ids and server text into what the staff window's tabs can display. A refusal reason
 * becomes a translation key in one of two ways: looked up in a table of pairs, or built from a
 * prefix and accepted only when it is in a list of known keys. Either way an unlisted reason ends
 * in a fallback key, so raw reason text is not passed on as a key. Names and records pass through
 * the same small cleaning helpers, and the functions keep no state between calls.
 */
#include "src/ui/hud/gm_text.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/i18n/TranslationServer.h"

namespace game::gm_text {

namespace {

using Table = std::pair<std::string_view, std::string_view>;

constexpr Table TELEPORT_ERRORS[] = {
    {"invalid_map", "GM_TELEPORT_ERR_UNKNOWN_MAP"},     {"dungeon_map", "GM_TELEPORT_ERR_DUNGEON_MAP"},
    {"invalid_query", "GM_TELEPORT_ERR_INVALID_TARGET"}, {"no_players", "GM_TELEPORT_ERR_NO_PLAYERS"},
    {"not_found", "GM_TELEPORT_ERR_NOT_FOUND"},         {"cross_map_search", "GM_TELEPORT_ERR_CROSS_MAP_SEARCH"},
    {"no_character", "GM_TELEPORT_ERR_NO_CHARACTER"},   {"queue_full", "GM_TELEPORT_ERR_QUEUE_FULL"},
};
// Two reasons may share a key: offline and not_found read the same to the staff member. The last
// two rows reuse the teleport tab's keys.
constexpr Table SUMMON_ERRORS[] = {
    {"offline", "GM_SUMMON_PLAYER_ERR_OFFLINE"},        {"not_found", "GM_SUMMON_PLAYER_ERR_OFFLINE"},
    {"target_dead", "GM_SUMMON_PLAYER_ERR_DEAD"},       {"target_in_combat", "GM_SUMMON_PLAYER_ERR_IN_COMBAT"},
    {"gm_in_dungeon", "GM_SUMMON_PLAYER_ERR_GM_IN_DUNGEON"}, {"self", "GM_SUMMON_PLAYER_ERR_SELF"},
    {"no_character", "GM_TELEPORT_ERR_NO_CHARACTER"},   {"queue_full", "GM_TELEPORT_ERR_QUEUE_FULL"},
};
// Keys that prefixed() may return for items. A new reason needs its full key here, or it falls
// back to the generic text.
constexpr std::string_view ITEM_KEYS[] = {"GM_ITEMS_ERR_INVENTORY_FULL", "GM_ITEMS_ERR_OFFLINE",
                                          "GM_ITEMS_ERR_UNKNOWN_ITEM"};
constexpr std::string_view MONSTER_KEYS[] = {"GM_MONSTERS_ERR_UNKNOWN_MONSTER", "GM_MONSTERS_ERR_NO_FREE_TILE"};
constexpr std::string_view MODERATION_KEYS[] = {
    "GM_MOD_ERR_NOT_FOUND",       "GM_MOD_ERR_SELF",           "GM_MOD_ERR_STAFF",
    "GM_MOD_ERR_REASON_REQUIRED", "GM_MOD_ERR_REASON_TOO_LONG", "GM_MOD_ERR_INVALID_DURATION",
    "GM_MOD_ERR_INVALID_TARGET",  "GM_MOD_ERR_UNAVAILABLE"};

std::string from_table(std::string_view reason, const Table* begin, const Table* end, std::string_view fallback) {
    for (const Table* row = begin; row != end; ++row)
        if (row->first == reason) return std::string(row->second);
    return std::string(fallback);
}

// Builds the key first and then looks for it whole: "offline" with "GM_ITEMS_ERR_" gives
// GM_ITEMS_ERR_OFFLINE, which is listed, while "foo" gives an unlisted key and so the fallback.
template <std::size_t N>
std::string prefixed(std::string_view prefix, std::string_view reason, const std::string_view (&known)[N],
                     std::string_view fallback) {
    const std::string key = std::string(prefix) + upper(reason);
    return std::find(std::begin(known), std::end(known), key) != std::end(known) ? key : std::string(fallback);
}

// The cast matters in these four: the ctype functions are undefined for negative values, which a
// plain char can hold for bytes above 0x7F.
bool is_lower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }
bool is_upper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string shown(std::string_view text) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size() && chars < MAX_SHOWN_CHARS;) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length of the sequence: 0xE4 >> 4 is 0xE, so three
        // bytes are taken together and count as one character.
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A text that ends inside a sequence loses that unfinished piece.
        if (i + len > text.size()) break;
        if (len == 1 && (c < 0x20 || c == 0x7F)) out.push_back(' ');
        else out.append(text.substr(i, len));
        i += len;
        ++chars;
    }
    return out;
}

bool plain_id(std::string_view id) {
    return !id.empty() && id.size() <= 64 &&
           std::all_of(id.begin(), id.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string trimmed(std::string_view text) {
    // Only the view shrinks, and the copy is made once at the end; a text of blanks alone gives an
    // empty string.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Works byte by byte, so the length stays the same.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string teleport_error_key(std::string_view reason) {
    return from_table(reason, std::begin(TELEPORT_ERRORS), std::end(TELEPORT_ERRORS), "GM_TELEPORT_ERR_GENERIC");
}
std::string summon_player_error_key(std::string_view reason) {
    return from_table(reason, std::begin(SUMMON_ERRORS), std::end(SUMMON_ERRORS), "GM_SUMMON_PLAYER_ERR_GENERIC");
}
std::string item_error_key(std::string_view reason) {
    return prefixed("GM_ITEMS_ERR_", reason, ITEM_KEYS, "GM_ITEMS_ERR_GENERIC");
}
std::string monster_error_key(std::string_view reason) {
    return prefixed("GM_MONSTERS_ERR_", reason, MONSTER_KEYS, "GM_MONSTERS_ERR_GENERIC");
}
std::string moderation_error_key(std::string_view reason) {
    // No generic key exists here: the fallback is itself one of the known keys.
    return prefixed("GM_MOD_ERR_", reason, MODERATION_KEYS, "GM_MOD_ERR_UNAVAILABLE");
}

// Splits the id into words at underscores and at changes of letter case or digits, then joins them
// with single blanks.
std::string readable_id(std::string_view id) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        if (c == '_') {
            words.emplace_back();
            continue;
        }
        const char prev = i > 0 ? id[i - 1] : '\0';
        const char next = i + 1 < id.size() ? id[i + 1] : '\0';
        // A word starts at a capital after a small letter, at the last capital of a run
        // (HTTPServer gives Http Server), at a small letter pair after a digit, and at a digit
        // after a letter. A lone small letter stays with its digit: boss3d gives Boss 3d.
        const bool cut = i > 0 && prev != '_' &&
                         ((is_upper(c) && is_lower(prev)) ||
                          (is_upper(c) && (is_upper(prev) || is_digit(prev)) && is_lower(next)) ||
                          (is_lower(c) && is_digit(prev) && is_lower(next)) || (is_digit(c) && is_letter(prev)));
        if (cut) words.emplace_back();
        words.back().push_back(c);
    }
    std::string out;
    for (std::string& word : words) {
        // Leading, trailing and doubled underscores leave empty words; skipping them also keeps
        // word[0] below valid.
        if (word.empty()) continue;
        word = lower(word);
        word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        if (!out.empty()) out.push_back(' ');
        out += word;
    }
    return out;
}

std::string monster_name(std::string_view id) {
    const std::string key = "MONSTER_" + upper(id);
    const std::string translated = engine::tr(key);
    // Getting the key itself back is taken as having no translation.
    return translated != key ? translated : readable_id(id);
}

std::vector<MapEntry> map_entries(const engine::Value& maps) {
    std::vector<MapEntry> out;
    if (!maps.is_array()) return out;
    for (const engine::Value& record : maps) {
        // The limit counts accepted records and applies before sorting, so the first 256 usable
        // ones in the reply's order are kept, not the 256 lowest ids.
        if (!record.is_object() || out.size() >= 256) continue;
        const engine::Value& id = engine::val::get(record, "id");
        if (!id.is_number_integer() || id.get<std::int64_t>() <= 0) continue;
        const engine::Value& name = engine::val::get(record, "name");
        out.push_back({id.get<std::int64_t>(),
                       name.is_string() ? shown(name.get<std::string>()) : std::to_string(id.get<std::int64_t>())});
    }
    // Stable, so records with the same id all stay and keep the reply's order.
    std::stable_sort(out.begin(), out.end(), [](const MapEntry& a, const MapEntry& b) { return a.id < b.id; });
    return out;
}

}  // namespace game::gm_text
