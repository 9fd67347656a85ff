/*
 * Checks that decoding replaces malformed bytes one by one and that encoding is its inverse for
 * valid code points.
 */
#include <gtest/gtest.h>

#include "engine/text/Utf8.h"

using namespace engine;

TEST(Utf8, DecodesValidTextAndReplacesEveryMalformedByteOnce) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    const std::vector<Case> cases = {
        {"Aż€😀", U"Aż€😀"},
        {"\xC3", U"\uFFFD"},                     // truncated
        {"\xE2\x82", U"\uFFFD\uFFFD"},           // truncated, then a lone continuation
        {"\x80" "a", U"\uFFFDa"},                // stray continuation
        {"\xC0\xAF", U"\uFFFD\uFFFD"},           // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xFF" "b", U"\uFFFDb"},
    };
    for (const auto& c : cases) {
        std::u32string decoded;
        // decode moves pos forward itself, and the loop relies on it doing so for bad input too; a
        // call that consumed nothing would never end.
        std::size_t pos = 0;
        while (pos < c.bytes.size()) decoded.push_back(utf8::decode(c.bytes, pos));
        EXPECT_EQ(decoded, c.expected) << ::testing::PrintToString(c.bytes);
    }
}

TEST(Utf8, EncodeRoundTripsAndRefusesSurrogates) {
    // The samples take 1, 2, 3, 4 and 4 bytes, so each encoded length is covered, up to the
    // highest code point.
    for (char32_t c : {U'a', U'ż', U'€', U'\U0001F600', U'\U0010FFFF'}) {
        const std::string bytes = utf8::encode(c);
        std::size_t pos = 0;
        EXPECT_EQ(utf8::decode(bytes, pos), c);
        // The decoder must consume the whole encoding, not just return the right character.
        EXPECT_EQ(pos, bytes.size());
    }
    EXPECT_EQ(utf8::encode(0xD800), utf8::encode(utf8::REPLACEMENT));
}
