/*
 * Checks the address helpers as pure functions, with no network involved: percent-encoding both
 * ways, splitting an address into the parts a connection needs, and resolving a redirect's
 * Location against the address it came from. Malformed addresses must give an empty result, while
 * malformed escapes pass through unchanged.
 */
#include <gtest/gtest.h>

#include "engine/net/Uri.h"

using namespace engine;

TEST(Uri, EncodesEverythingButUnreservedAndDecodesBack) {
    struct Case {
        std::string plain;
        std::string encoded;
    };
    const std::vector<Case> cases{
        {"abcXYZ019-_.~", "abcXYZ019-_.~"},
        {"a b", "a%20b"},
        {"a+b/c?d=e&f#g%", "a%2Bb%2Fc%3Fd%3De%26f%23g%25"},
        {"Ærø", "%C3%86r%C3%B8"},
        {std::string("\x00\xff", 2), "%00%FF"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(Uri::encode_component(c.plain), c.encoded);
        EXPECT_EQ(Uri::decode_component(c.encoded), c.plain);
    }
    EXPECT_EQ(Uri::decode_component("a%2"), "a%2");     // cut escape stays
    EXPECT_EQ(Uri::decode_component("%zz%4"), "%zz%4");  // not hex
    EXPECT_EQ(Uri::decode_component("%4a%4A"), "JJ");
    EXPECT_EQ(Uri::decode_component("a+b"), "a+b");
    // Only in a query value does a bare plus mean a space; an escaped %2B stays a plus.
    // decode_component() above leaves it alone.
    EXPECT_EQ(Uri::decode_query_value("a+b%2B"), "a b+");
}

TEST(Uri, ParsesAddressesAConnectionNeeds) {
    auto p = Uri::parse("WSS://Example.org/ws?ticket=a%2Fb#frag");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->scheme, "wss");
    EXPECT_EQ(p->host, "Example.org");
    // No port is written, so the scheme supplies it. The scheme is lowered, the host keeps its
    // case, and the fragment is dropped from the target.
    EXPECT_EQ(p->port, 443);
    EXPECT_EQ(p->target, "/ws?ticket=a%2Fb");
    EXPECT_TRUE(p->is_secure());
    EXPECT_TRUE(p->is_websocket());
    EXPECT_EQ(p->host_header(), "Example.org");

    auto q = Uri::parse("http://127.0.0.1:8080?x=1");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->port, 8080);
    // A query directly after the port gets the missing "/" put in front.
    EXPECT_EQ(q->target, "/?x=1");
    EXPECT_EQ(q->host_header(), "127.0.0.1:8080");

    auto v6 = Uri::parse("ws://[::1]:9000/ws");
    ASSERT_TRUE(v6);
    // The brackets are stripped for connecting and put back in the Host header.
    EXPECT_EQ(v6->host, "::1");
    EXPECT_EQ(v6->host_header(), "[::1]:9000");

    for (const char* bad : {"", "example.org/x", "ftp://h/", "http://", "http://:80/", "http://h:0/", "http://h:65536/",
                            "http://h:x/", "http://user@h/", "http://h/a b", "http://h/\r\nX: y", "http://[::1/"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Uri::parse(bad));
    }
}

TEST(Uri, ResolvesRedirectLocations) {
    UrlParts base = *Uri::parse("https://api.example.org:8443/v1/login");
    EXPECT_EQ(Uri::resolve(base, "/v2/login")->origin(), "https://api.example.org:8443");
    EXPECT_EQ(Uri::resolve(base, "/v2/login")->target, "/v2/login");
    // The scheme comes from the base but its port 8443 doesn't carry over to the new host.
    EXPECT_EQ(Uri::resolve(base, "//other.org/x")->origin(), "https://other.org");
    EXPECT_EQ(Uri::resolve(base, "http://plain.org/")->scheme, "http");
    // Paths without a leading slash aren't resolved, so callers must check the result before using
    // it.
    EXPECT_FALSE(Uri::resolve(base, "relative/path"));
}
