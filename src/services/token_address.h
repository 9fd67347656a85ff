#pragma once
// Where the player's bearer token may be sent: over TLS (https://, wss://), or
// in plain text only to this machine (::1, an IPv4 literal in 127.0.0.0/8, or
// the name localhost when every address it resolves to is one of those). Every
// service that attaches the token asks here first, and again on every redirect.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct TokenAddress {
    // The addresses a host name stands for, as text ("127.0.0.1", "::1").
    using Resolver = std::function<std::vector<std::string>(const std::string& host)>;

    // True for an absolute http(s) or ws(s) address the token may travel to;
    // false for anything else, an address that does not parse included.
    [[nodiscard]] static bool is_trusted(std::string_view url);
    [[nodiscard]] static bool is_trusted(std::string_view url, const Resolver& resolve);
    // Whether a redirect from `first_url` to `next_url` may be followed: the next
    // hop must be trusted, and a request carrying a password or a token stays on
    // its first origin (scheme, host and port), TLS or not.
    [[nodiscard]] static bool may_follow_redirect(std::string_view first_url, std::string_view next_url,
                                                  bool carries_secret);
    // scheme://host[:port] of the address, for a log line (never its path or
    // query); empty when it does not parse.
    [[nodiscard]] static std::string origin(std::string_view url);
    // The system's answer for a host name; empty when it does not resolve.
    [[nodiscard]] static std::vector<std::string> resolve_host(const std::string& host);
};

}  // namespace game
