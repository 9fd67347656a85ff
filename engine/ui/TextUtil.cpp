/*
 * Measures UTF-8 text and splits, upper-cases or filters it for the controls. Offsets are in
 * bytes, and the loops over characters rely on utf8::decode to move the position forward. Because
 * the functions share that decoder, they agree on where one character ends and the next begins.
 */
#include "engine/ui/TextUtil.h"

#include "engine/text/TextFont.h"
#include "engine/text/Utf8.h"

namespace engine::ui_text {

float width_of(Font* font, std::string_view text, int size) {
    if (!font || text.empty()) return 0.0f;
    if (auto* tf = dynamic_cast<TextFont*>(font)) return tf->measure(text, size);
    TextRun run;
    run.text = std::string(text);
    run.font_size = size;
    return font->get_string_size(run).x;
}

float line_height(Font* font, int size) { return font ? font->get_height(size) : 0.0f; }

std::vector<float> caret_positions(Font* font, std::string_view text, int size,
                                   const std::vector<std::size_t>& boundaries) {
    std::vector<float> out(boundaries.size(), 0.0f);
    if (!font || text.empty()) return out;
    if (auto* tf = dynamic_cast<TextFont*>(font)) {
        const auto shaped = tf->shape(text, size);
        // The text is shaped once and asked for each position, while the fallback below measures
        // every prefix from the start.
        for (std::size_t i = 0; i < boundaries.size(); ++i) out[i] = shaped->x_at(boundaries[i]);
        return out;
    }
    for (std::size_t i = 0; i < boundaries.size(); ++i) out[i] = width_of(font, text.substr(0, boundaries[i]), size);
    return out;
}

std::vector<std::size_t> char_boundaries(std::string_view text) {
    std::vector<std::size_t> out;
    out.reserve(text.size() + 1);
    std::size_t pos = 0;
    while (pos < text.size()) {
        out.push_back(pos);
        (void)utf8::decode(text, pos);
    }
    // The end offset makes the result one longer than the character count: "aé" gives 0, 1, 3, and
    // empty text gives just 0. Callers can therefore subtract one from the size without wrapping.
    out.push_back(text.size());
    return out;
}

std::size_t char_count(std::string_view text) {
    std::size_t n = 0, pos = 0;
    while (pos < text.size()) {
        (void)utf8::decode(text, pos);
        ++n;
    }
    return n;
}

namespace {

char32_t upper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // 0xF7 is the division sign, which sits among the letters but has no upper case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;  // Latin-1
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x137 && (c & 1)) return c - 1;    // Latin Extended-A pairs
    // In this stretch the capitals have the odd codes, so the test is reversed: 0x13A becomes
    // 0x139, whereas above 0x101 becomes 0x100.
    if (c >= 0x139 && c <= 0x148 && !(c & 1)) return c - 1;
    if (c >= 0x14A && c <= 0x177 && (c & 1)) return c - 1;
    if (c == 0x17A || c == 0x17C || c == 0x17E) return c - 1;
    // 0x3C2 is the final sigma; 32 below it there is no letter, so it is left as it is.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;  // Greek
    if (c >= 0x430 && c <= 0x44F) return c - 32;                // Cyrillic
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

}  // namespace

std::string to_upper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) utf8::append(out, upper(utf8::decode(text, pos)));
    return out;
}

std::string strip_controls(std::string_view text, bool keep_newlines) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = utf8::decode(text, pos);
        if (c == '\n' && keep_newlines) {
            out.push_back('\n');
            continue;
        }
        // Drops the control characters on both sides of the printable ASCII range. Tabs go too,
        // and a carriage return with line feed shrinks to the line feed when newlines are kept.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;
        utf8::append(out, c);
    }
    return out;
}

}  // namespace engine::ui_text
