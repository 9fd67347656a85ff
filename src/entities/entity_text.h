#pragma once
// Names, guild tags and party names from the server as plain text for name plates:
// control, line-separator and bidirectional-override characters taken out (a name
// can neither break a plate into lines nor reverse the text after it), at most
// MAX_CHARS characters.

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

struct EntityText {
    static constexpr std::size_t MAX_CHARS = 64;
    [[nodiscard]] static std::string plain(std::string_view text);
    // The same with another cap; a longer text ends in an ellipsis within the cap.
    [[nodiscard]] static std::string plain(std::string_view text, std::size_t max_chars);
};

}  // namespace game
