/*
 * Splits a chat line into target and message, working on views into the caller's text and copying
 * only the final result. A view returned by trim is therefore valid only as long as the text
 * behind it.
 */
#include "src/ui/hud/pm_command.h"

namespace game {

namespace {

// The cast keeps UTF-8 bytes from 0x80 up from looking negative and being trimmed as blanks.
bool blank(char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }

std::string_view trim_front(std::string_view text) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    return text;
}

}  // namespace

std::string_view PmCommand::trim(std::string_view text) {
    text = trim_front(text);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<PmCommand::Parsed> PmCommand::parse(std::string_view command_text) {
    // Trimmed first, so a bare "/pm " loses its space and matches no prefix.
    std::string_view rest = trim(command_text);
    if (rest.starts_with("/pm ")) rest.remove_prefix(4);
    else if (rest.starts_with("/w ")) rest.remove_prefix(3);
    else return std::nullopt;
    rest = trim_front(rest);
    std::string_view name;
    std::string_view message;
    if (rest.starts_with('"')) {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) return std::nullopt;
        name = rest.substr(1, close - 1);
        message = rest.substr(close + 1);
    } else {
        const std::size_t space = rest.find(' ');
        if (space == std::string_view::npos) return std::nullopt;
        name = rest.substr(0, space);
        message = rest.substr(space + 1);
    }
    name = trim(name);
    message = trim(message);
    // Checked after trimming: a quoted name of blanks alone is refused too.
    if (name.empty() || message.empty()) return std::nullopt;
    return Parsed{std::string(name), std::string(message)};
}

}  // namespace game
