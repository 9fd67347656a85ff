// Which addresses the bearer token may travel to: TLS anywhere, plain text
// only to this machine, and nothing that does not parse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/services/game_socket_transport.h"
#include "src/services/token_address.h"

namespace {

using game::TokenAddress;

TEST(TokenAddressTest, TlsAnywhereAndPlainTextOnlyOnThisMachine) {
    struct Case {
        std::string url;
        bool trusted;
    };
    const std::vector<Case> cases = {
        {"https://example.invalid/auth/", true},
        {"wss://game.example.org", true},
        {"http://127.0.0.1:8080/auth/", true},
        {"http://127.5.6.7/", true},
        {"ws://localhost:9000", true},
        {"http://[::1]:8080/players", true},
        {"http://example.invalid/auth/", false},
        {"ws://10.0.0.5", false},
        {"http://128.0.0.1/", false},
        {"http://127.evil.example/", false},
        {"http://localhost.example.org/", false},
        {"http://[::2]/", false},
        {"ftp://127.0.0.1/", false},
        {"not an address", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(TokenAddress::is_trusted(c.url), c.trusted);
    }
    // The game socket asks the same question of ws(s) bases only.
    EXPECT_TRUE(game::GameSocketTransport::is_trusted_base("ws://127.0.0.1:1"));
    EXPECT_FALSE(game::GameSocketTransport::is_trusted_base("https://example.invalid"));
    EXPECT_FALSE(game::GameSocketTransport::is_trusted_base("ws://example.invalid"));
}

TEST(TokenAddressTest, TheOriginForALogLineDropsPathAndQuery) {
    EXPECT_EQ(TokenAddress::origin("http://example.invalid:8080/auth/x?token=abc"), "http://example.invalid:8080");
    EXPECT_EQ(TokenAddress::origin("https://example.invalid/auth/"), "https://example.invalid");
    EXPECT_EQ(TokenAddress::origin("not an address"), "");
}

}  // namespace
