#pragma once
// Percent-encoding of URI components and the split of an absolute http(s)/ws(s)
// address into what a connection needs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct UrlParts {
    std::string scheme;  // lower case: "http", "https", "ws" or "wss"
    std::string host;    // without the brackets of an IPv6 literal
    std::uint16_t port = 0;
    std::string target;  // path and query, "/" at least; no fragment

    [[nodiscard]] bool is_secure() const { return scheme == "https" || scheme == "wss"; }
    [[nodiscard]] bool is_websocket() const { return scheme == "ws" || scheme == "wss"; }
    [[nodiscard]] bool is_default_port() const;
    // The Host header: the host, with the port unless it is the scheme's default.
    [[nodiscard]] std::string host_header() const;
    // scheme://host[:port]
    [[nodiscard]] std::string origin() const;
};

class Uri {
public:
    // Every byte except A-Z a-z 0-9 - _ . ~ becomes %XX (upper-case hex), so the
    // result is safe in a path segment or a query value.
    [[nodiscard]] static std::string encode_component(std::string_view text);
    // %XX becomes the byte; a '%' not followed by two hex digits stays as it is; '+' stays.
    [[nodiscard]] static std::string decode_component(std::string_view text);
    // As decode_component, and '+' reads as a space (form encoding of query values).
    [[nodiscard]] static std::string decode_query_value(std::string_view text);

    // Splits an absolute address. Refuses (nullopt) other schemes, user info, an
    // empty host, a bad port, and any space or control byte (no header injection).
    [[nodiscard]] static std::optional<UrlParts> parse(std::string_view url);
    // Resolves a redirect's Location against the address it came from: absolute
    // addresses, "//host/..." and "/path" forms; nullopt for anything else.
    [[nodiscard]] static std::optional<UrlParts> resolve(const UrlParts& base, std::string_view location);
};

}  // namespace engine
