#pragma once
// Where the player's bearer token may be sent: over TLS (https://, wss://), or
// in plain text only to this machine (localhost, ::1, an IPv4 literal in
// 127.0.0.0/8). Every service that attaches the token asks here first.

#include <string>
#include <string_view>

namespace game {

struct TokenAddress {
    // True for an absolute http(s) or ws(s) address the token may travel to;
    // false for anything else, an address that does not parse included.
    [[nodiscard]] static bool is_trusted(std::string_view url);
    // scheme://host[:port] of the address, for a log line (never its path or
    // query); empty when it does not parse.
    [[nodiscard]] static std::string origin(std::string_view url);
};

}  // namespace game
