/*
 * Decides whether an address may carry the token from its parsed scheme first and its host second.
 * A secure scheme is enough by itself; in plain text the host must be a loopback literal, or
 * localhost with a resolver answer of loopback addresses alone. The redirect check applies the
 * same test to the next hop and adds a same-origin comparison for requests that carry a secret.
 * Nothing is cached, so a plain-text localhost address is resolved again on each check.
 */
#include "src/services/token_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include "engine/net/Uri.h"

namespace game {

namespace {

// An address literal of this machine: ::1, 127.0.0.0/8, or 127.0.0.0/8 mapped into IPv6.
bool is_loopback_literal(const std::string& host) {
    in_addr v4{};  // never a name that merely starts with 127.
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

}  // namespace

std::vector<std::string> TokenAddress::resolve_host(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::vector<std::string> addresses;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6) continue;
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = entry->ai_family == AF_INET
                              ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr)
                              : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr);
        if (inet_ntop(entry->ai_family, raw, text, sizeof text)) addresses.emplace_back(text);
    }
    freeaddrinfo(found);
    return addresses;
}

bool TokenAddress::is_trusted(std::string_view url) { return is_trusted(url, resolve_host); }

bool TokenAddress::is_trusted(std::string_view url, const Resolver& resolve) {
    const auto parts = engine::Uri::parse(url);
    if (!parts) return false;
    if (parts->is_secure()) return true;
    const std::string& host = parts->host;
    if (host != "localhost") return is_loopback_literal(host);
    // The name alone proves nothing: a hosts file or resolver may send it anywhere.
    const std::vector<std::string> addresses = resolve ? resolve(host) : std::vector<std::string>{};
    // Needed before the loop, which would accept an empty list because it finds nothing to refuse.
    if (addresses.empty()) return false;
    for (const std::string& address : addresses)
        if (!is_loopback_literal(address)) return false;
    return true;
}

bool TokenAddress::may_follow_redirect(std::string_view first_url, std::string_view next_url, bool carries_secret) {
    if (!is_trusted(next_url)) return false;
    if (!carries_secret) return true;
    const std::string first = origin(first_url);
    return !first.empty() && first == origin(next_url);
}

std::string TokenAddress::origin(std::string_view url) {
    const auto parts = engine::Uri::parse(url);
    return parts ? parts->origin() : std::string();
}

}  // namespace game
