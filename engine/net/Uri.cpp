/*
 * Splits absolute http(s) and ws(s) addresses into UrlParts, rebuilds Host and origin text from
 * those parts, and percent-encodes or decodes single components. Uri::parse is the one gate:
 * resolve turns a redirect's relative forms into absolute text and sends it back through parse, so
 * a redirect meets the same checks as a first address. The member functions of UrlParts rely on
 * what parse guarantees, a known lower-case scheme and a host without brackets. Nothing here keeps
 * state between calls.
 */
#include "engine/net/Uri.h"

#include <cctype>
#include <charconv>

namespace engine {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A decoded byte goes straight to the output and is not scanned again, so "%2541" gives "%41" and
// not "A". For the same reason "%2B" stays a plus even when plus_is_space is set.
std::string decode(std::string_view text, bool plus_is_space) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Both digits must lie inside the text: in "a%4" the test is 1 + 2 < 3, which fails, and
        // the '%' is copied as it is.
        if (c == '%' && i + 2 < text.size()) {
            int hi = hex_digit(text[i + 1]);
            int lo = hex_digit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (plus_is_space && c == '+') ? ' ' : c;
    }
    return out;
}

std::uint16_t default_port(std::string_view scheme) {
    return (scheme == "https" || scheme == "wss") ? 443 : 80;
}

bool has_forbidden_byte(std::string_view text) {
    // Read as unsigned, because a byte from 0x80 up would be negative in a signed char and count
    // as a control byte.
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace

bool UrlParts::is_default_port() const { return port == default_port(scheme); }

std::string UrlParts::host_header() const {
    // parse cuts an unbracketed host at its first colon, so a colon in host means an IPv6 literal,
    // which needs its brackets back: "::1" with port 8080 gives "[::1]:8080".
    std::string host_text = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return is_default_port() ? host_text : host_text + ":" + std::to_string(port);
}

std::string UrlParts::origin() const { return scheme + "://" + host_header(); }

std::string Uri::encode_component(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0x0f];
        }
    }
    return out;
}

std::string Uri::decode_component(std::string_view text) { return decode(text, false); }

std::string Uri::decode_query_value(std::string_view text) { return decode(text, true); }

std::optional<UrlParts> Uri::parse(std::string_view url) {
    if (has_forbidden_byte(url)) return std::nullopt;
    auto scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) return std::nullopt;
    UrlParts parts;
    for (char c : url.substr(0, scheme_end)) parts.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (parts.scheme != "http" && parts.scheme != "https" && parts.scheme != "ws" && parts.scheme != "wss")
        return std::nullopt;

    std::string_view rest = url.substr(scheme_end + 3);
    if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    auto authority_end = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authority_end);
    std::string_view target = authority_end == std::string_view::npos ? std::string_view{} : rest.substr(authority_end);
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;

    std::string_view port_text;
    if (authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        parts.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            port_text = after.substr(1);
            if (port_text.empty()) return std::nullopt;
        }
    } else {
        auto colon = authority.find(':');
        parts.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            port_text = authority.substr(colon + 1);
            if (port_text.empty()) return std::nullopt;
        }
    }
    if (parts.host.empty()) return std::nullopt;
    parts.port = default_port(parts.scheme);
    if (!port_text.empty()) {
        unsigned value = 0;
        // from_chars must consume the whole text: "80x" stops early and fails, "65536" parses but
        // is over the range, and a sign is not accepted for an unsigned value.
        auto [end, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), value);
        if (ec != std::errc() || end != port_text.data() + port_text.size() || value == 0 || value > 65535)
            return std::nullopt;
        parts.port = static_cast<std::uint16_t>(value);
    }
    std::string full;
    full.reserve(target.size() + 1);
    if (target.empty() || target.front() == '?') full.push_back('/');
    full.append(target.data(), target.size());
    parts.target = std::move(full);
    return parts;
}

std::optional<UrlParts> Uri::resolve(const UrlParts& base, std::string_view location) {
    if (location.find("://") != std::string_view::npos) return parse(location);
    // Tested before the single slash, which "//host/x" would match too and then be taken for a
    // path on the base's host.
    if (location.starts_with("//")) return parse(base.scheme + ":" + std::string(location));
    if (location.starts_with("/")) return parse(base.origin() + std::string(location));
    return std::nullopt;
}

}  // namespace engine
