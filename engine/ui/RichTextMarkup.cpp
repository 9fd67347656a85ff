// The rich-text label's small markup reader, used only when switched on.
// Unknown or unbalanced tags are shown as they stand.
#include <charconv>
#include <string>

#include "engine/ui/RichTextLabel.h"

namespace engine {
namespace {

struct Tag {
    std::string name;
    std::string value;
    bool closing = false;
};

// Splits the text between the brackets at the first '=', so url="a=b" gives the name url and the
// value a=b without its quotes. With no '=', substr takes everything as the name. A single quote
// mark is kept, as a pair needs two characters.
Tag read_tag(std::string_view inside) {
    Tag tag;
    if (!inside.empty() && inside.front() == '/') {
        tag.closing = true;
        inside.remove_prefix(1);
    }
    const std::size_t eq = inside.find('=');
    tag.name = std::string(inside.substr(0, eq));
    if (eq != std::string_view::npos) tag.value = std::string(inside.substr(eq + 1));
    if (tag.value.size() >= 2 && tag.value.front() == '"' && tag.value.back() == '"')
        tag.value = tag.value.substr(1, tag.value.size() - 2);
    return tag;
}

}  // namespace

// Gathers literal text in pending and hands it to add_text() just before a style changes, so each
// piece gets the style that was in force where it stood.
void RichTextLabel::_parse_markup(std::string_view text) {
    std::vector<std::string> open;  // names of the tags this call opened
    std::string pending;
    auto flush = [&] {
        if (!pending.empty()) add_text(pending);
        pending.clear();
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t lb = text.find('[', pos);
        if (lb == std::string_view::npos) {
            pending += text.substr(pos);
            break;
        }
        pending += text.substr(pos, lb - pos);
        const std::size_t rb = text.find(']', lb + 1);
        // With no closing bracket left, the rest is plain text, including this '['.
        if (rb == std::string_view::npos) {
            pending += text.substr(lb);
            break;
        }
        const std::string_view raw = text.substr(lb, rb - lb + 1);
        const Tag tag = read_tag(text.substr(lb + 1, rb - lb - 1));
        pos = rb + 1;
        if (tag.closing) {
            // Only the innermost open tag can be closed: in "[b][i]x[/b]" the "[/b]" is shown as
            // text and both styles stay on until the end of the call.
            if (!open.empty() && open.back() == tag.name) {
                flush();
                pop();
                open.pop_back();
            } else {
                pending += raw;
            }
            continue;
        }
        // [lb] and [rb] write the brackets themselves, and the result is not read again as markup.
        if (tag.name == "lb" && tag.value.empty()) {
            pending += '[';
            continue;
        }
        if (tag.name == "rb" && tag.value.empty()) {
            pending += ']';
            continue;
        }
        bool known = true;
        flush();
        if (tag.name == "b") push_bold();
        else if (tag.name == "i") push_italics();
        else if (tag.name == "u") push_underline();
        else if (tag.name == "s") push_strikethrough();
        else if (tag.name == "color") {
            if (auto c = Color::from_html(tag.value)) push_color(*c);
            else known = false;
        } else if (tag.name == "font_size") {
            int size = 0;
            auto [p, ec] = std::from_chars(tag.value.data(), tag.value.data() + tag.value.size(), size);
            // Zero, negative, unreadable or overflowing sizes leave the tag in the text.
            if (ec == std::errc() && size > 0) push_font_size(size);
            else known = false;
        } else if (tag.name == "url") {
            push_meta(Value(tag.value));
        } else if (tag.name == "center" && tag.value.empty()) push_paragraph(HorizontalAlignment::CENTER);
        else if (tag.name == "right" && tag.value.empty()) push_paragraph(HorizontalAlignment::RIGHT);
        else if (tag.name == "left" && tag.value.empty()) push_paragraph(HorizontalAlignment::LEFT);
        else known = false;
        // Each name here stands for exactly one push, which keeps the pops in balance.
        if (known) open.push_back(tag.name);
        else pending += raw;
    }
    flush();
    // Tags left open close with the text that opened them.
    while (!open.empty()) {
        // Undoes only this call's pushes; styles the caller pushed earlier remain.
        pop();
        open.pop_back();
    }
}

}  // namespace engine
