/*
 * Filters server text character by character, decoding UTF-8 and keeping what isn't stripped. Both
 * versions count kept characters, not bytes, and differ in whether a cut is marked.
 */
#include "src/entities/entity_text.h"

#include "engine/text/Utf8.h"

namespace game {

namespace {

bool stripped(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;  // C0, DEL, C1
    if (c == 0x2028 || c == 0x2029) return true;            // line and paragraph separators
    if (c == 0x061C || c == 0x200E || c == 0x200F) return true;
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string EntityText::plain(std::string_view text) {
    std::string out;
    std::size_t kept = 0;
    for (std::size_t pos = 0; pos < text.size() && kept < MAX_CHARS;) {
        // Decoding moves pos on, so the loop has no step of its own.
        const char32_t c = engine::utf8::decode(text, pos);
        if (stripped(c)) continue;
        engine::utf8::append(out, c);
        ++kept;
    }
    return out;
}

std::string EntityText::plain(std::string_view text, std::size_t max_chars) {
    if (max_chars == 0) return "";
    std::string out;
    std::size_t kept = 0;
    std::size_t last_start = 0;  // where the last kept character begins, for the ellipsis
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = engine::utf8::decode(text, pos);
        if (stripped(c)) continue;
        // Reached only when another visible character follows a full text: "abcd" capped at 3
        // becomes "ab…", while "abc" stays whole.
        if (kept == max_chars) {
            out.resize(last_start);
            out += "\u2026";
            return out;
        }
        last_start = out.size();
        engine::utf8::append(out, c);
        ++kept;
    }
    return out;
}

}  // namespace game
