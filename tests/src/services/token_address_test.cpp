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
    // TLS is enough for the table above, yet this check refuses an https base because the scheme
    // is not ws or wss.
    EXPECT_FALSE(game::GameSocketTransport::is_trusted_base("https://example.invalid"));
    EXPECT_FALSE(game::GameSocketTransport::is_trusted_base("ws://example.invalid"));
}

// The resolver is injected, so the answers do not depend on the hosts file of the machine running
// the test. One foreign address among local ones is enough for a refusal, and so is an empty
// answer, which a bare "all of them are local" check would accept.
TEST(TokenAddressTest, LocalhostIsTrustedOnlyWhenEveryAddressItNamesIsThisMachine) {
    struct Case {
        std::vector<std::string> addresses;
        bool trusted;
    };
    const std::vector<Case> cases = {
        {{"127.0.0.1"}, true},
        {{"127.0.0.1", "::1"}, true},
        {{"::ffff:127.0.0.2"}, true},
        {{"127.0.0.1", "10.0.0.5"}, false},
        {{"192.0.2.7"}, false},
        {{"::ffff:10.0.0.5"}, false},
        {{}, false},  // does not resolve
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.addresses));
        std::vector<std::string> asked;
        const auto resolve = [&](const std::string& host) {
            asked.push_back(host);
            return c.addresses;
        };
        EXPECT_EQ(TokenAddress::is_trusted("http://localhost:8080/auth/", resolve), c.trusted);
        // Exactly one look-up, for the bare host: neither the port 8080 nor the path may reach the
        // resolver.
        EXPECT_EQ(asked, std::vector<std::string>{"localhost"});
    }
    // Literals and TLS need no look-up.
    const auto never = [](const std::string&) -> std::vector<std::string> {
        // ADD_FAILURE does not stop the test, so the resolver still has to return a value.
        ADD_FAILURE() << "looked up";
        return {};
    };
    EXPECT_TRUE(TokenAddress::is_trusted("http://127.0.0.1/", never));
    EXPECT_TRUE(TokenAddress::is_trusted("https://localhost/", never));
}

TEST(TokenAddressTest, RedirectsStayTrustedAndSecretsStayOnTheirOrigin) {
    struct Case {
        std::string next;
        bool carries_secret;
        bool followed;
    };
    const std::string first = "http://127.0.0.1:8391/auth/login";
    const std::vector<Case> cases = {
        {"http://127.0.0.1:8391/auth/v2/login", true, true},
        {"http://127.0.0.1:8392/auth/login", true, false},
        {"https://auth.example.org/login", true, false},
        {"http://0.0.0.0:8391/auth/login", true, false},
        {"http://127.0.0.1:8392/health", false, true},
        {"https://auth.example.org/health", false, true},
        {"http://0.0.0.0:8391/health", false, false},
        {"http://example.invalid/health", false, false},
        {"not an address", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        EXPECT_EQ(TokenAddress::may_follow_redirect(first, c.next, c.carries_secret), c.followed);
    }
}

TEST(TokenAddressTest, TheOriginForALogLineDropsPathAndQuery) {
    // The query holds a token, so keeping anything after the port would put it in the log.
    EXPECT_EQ(TokenAddress::origin("http://example.invalid:8080/auth/x?token=abc"), "http://example.invalid:8080");
    EXPECT_EQ(TokenAddress::origin("https://example.invalid/auth/"), "https://example.invalid");
    EXPECT_EQ(TokenAddress::origin("not an address"), "");
}

}  // namespace
