#pragma once
// Reads the private-message command of the chat input: "/pm name message" or
// "/w name message", a name with spaces written in double quotes
// ("/w "Old Tom"hello" works too). Anything else is no command.

#include <optional>
#include <string>
#include <string_view>

namespace game {

class PmCommand {
public:
    struct Parsed {
        std::string target;
        std::string message;
        bool operator==(const Parsed&) const = default;
    };

    [[nodiscard]] static std::optional<Parsed> parse(std::string_view command_text);
    // Without spaces and control characters at either end.
    [[nodiscard]] static std::string_view trim(std::string_view text);
};

}  // namespace game
