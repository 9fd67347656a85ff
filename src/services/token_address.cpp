#include "src/services/token_address.h"

#include <arpa/inet.h>

#include "engine/net/Uri.h"

namespace game {

bool TokenAddress::is_trusted(std::string_view url) {
    const auto parts = engine::Uri::parse(url);
    if (!parts) return false;
    if (parts->is_secure()) return true;
    const std::string& host = parts->host;
    if (host == "localhost" || host == "::1") return true;
    in_addr address{};  // an IPv4 literal in 127.0.0.0/8, never a name that merely starts with 127.
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

std::string TokenAddress::origin(std::string_view url) {
    const auto parts = engine::Uri::parse(url);
    return parts ? parts->origin() : std::string();
}

}  // namespace game
