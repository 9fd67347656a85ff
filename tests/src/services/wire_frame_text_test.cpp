// The JSON wire mode's frame text: the tree the fast reader builds is the general parser's
// tree, value for value and type for type, and it refuses and books exactly what that
// parser's way did.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/services/wire/wire_json_reader.h"

namespace {

using game::wire::DecodeBudget;
using game::wire::JsonTree;
using game::wire::parse_frame_text;

// The tree as the general parser makes it, or discarded when it refuses the text.
JsonTree general_tree(const std::string& text) { return JsonTree::parse(text, nullptr, false); }

// "-0" is a signed zero to the general parser and an unsigned one here: equal as values, and
// read alike by every kind of the codec, so the one difference of type that is let pass.
void expect_same_types(const JsonTree& want, const JsonTree& got, const std::string& text) {
    if (want.is_number_integer() && got.is_number_integer() && want == 0 && got == 0) return;
    ASSERT_EQ(want.type(), got.type()) << text << ": " << want.dump() << " against " << got.dump();
    if (want.is_array()) {
        ASSERT_EQ(want.size(), got.size()) << text;
        for (std::size_t i = 0; i < want.size(); ++i) expect_same_types(want[i], got[i], text);
    } else if (want.is_object()) {
        ASSERT_EQ(want.size(), got.size()) << text;
        for (const auto& [key, item] : want.items()) {
            ASSERT_TRUE(got.contains(key)) << text << ": " << key;
            expect_same_types(item, got[key], text);
        }
    }
}

TEST(WireFrameText, TheTreeIsTheGeneralParsersTree) {
    const std::vector<std::string> texts = {
        R"([{"type": "aoi_update", "data": {"players": [{"id": 7, "hp": -3, "x": 0, "f": 1.5}]}}])",
        R"([{"type": "a", "type": "b", "data": {"k": 1, "k": "last"}}])",  // a repeated key: the last counts
        R"([0, -0, 1, -1, 9223372036854775807, 9223372036854775808, 18446744073709551615, -9223372036854775808])",
        R"([18446744073709551616, 99999999999999999999999, 1e300, -2.5e-7, 0.1, 1E2, 5e-324])",  // past 64 bits: reals
        R"(["Caf\u00e9", "\ud83d\ude00", "tab\tnew\nline", "quote \" back \\ slash \/", ""])",
        R"([true, false, null, [], {}, [[]], {"": {"": []}}])",
        R"({"not": "a list"})",
        R"("text")",
        "  \n[1, 2]\n  ",
        "\xEF\xBB\xBF[1]",  // a byte order mark
    };
    for (const std::string& text : texts) {
        const JsonTree want = general_tree(text);
        ASSERT_FALSE(want.is_discarded()) << text;
        const auto got = parse_frame_text(text);
        EXPECT_EQ(want, got.tree) << text;
        expect_same_types(want, got.tree, text);
        EXPECT_FALSE(got.over_budget);
    }
}

TEST(WireFrameText, TextsTheGeneralParserRefusesAreRefused) {
    const std::vector<std::string> texts = {
        "",
        "[1, 2",
        "[1] 2",
        "[1e400]",
        "[01]",
        "[1.]",
        "[NaN]",
        "[\"a\tb\"]",  // a raw tab in a string
        "[\"\\ud800\"]",  // half a surrogate pair
        "[\"\xC3\x28\"]",  // not UTF-8
        "[{\"a\" 1}]",
        "[tru]",
    };
    for (const std::string& text : texts) {
        EXPECT_TRUE(general_tree(text).is_discarded()) << text;
        EXPECT_TRUE(parse_frame_text(text).tree.is_discarded()) << text;
    }
}

// The tree's budget books one value a node and key, as the general parser's events count
// them, and the same bytes: a budget of exactly that takes the tree, one byte less refuses it.
TEST(WireFrameText, TheTreeBudgetBooksTheSameCost) {
    const std::string text = R"([{"type": "chat", "data": {"lines": ["one", "two", {"k": "three"}], "n": 4}}])";
    DecodeBudget unlimited;
    unlimited.limit = 1'000'000'000;
    ASSERT_FALSE(parse_frame_text(text, &unlimited).over_budget);
    EXPECT_EQ(unlimited.values_built, 15u);  // 2 lists, 3 records, 5 keys, 4 texts, 1 number
    const std::uint64_t keys = 5 * game::wire::ENTRY_SLOT_BYTES + game::wire::text_heap_bytes(4) +
                               game::wire::text_heap_bytes(4) + game::wire::text_heap_bytes(5) +
                               game::wire::text_heap_bytes(1) + game::wire::text_heap_bytes(1);
    const std::uint64_t texts = 4 * game::wire::VALUE_SLOT_BYTES + game::wire::text_heap_bytes(4) +
                                game::wire::text_heap_bytes(3) + game::wire::text_heap_bytes(3) +
                                game::wire::text_heap_bytes(5);
    EXPECT_EQ(unlimited.bytes_built, 2 * game::wire::TREE_ARRAY_BYTES + 3 * game::wire::TREE_OBJECT_BYTES + keys +
                                         texts + game::wire::VALUE_SLOT_BYTES);
    DecodeBudget exact;
    exact.limit = unlimited.bytes_built;
    const auto within = parse_frame_text(text, &exact);
    EXPECT_FALSE(within.over_budget);
    EXPECT_EQ(within.tree, general_tree(text));
    DecodeBudget short_by_a_byte;
    short_by_a_byte.limit = unlimited.bytes_built - 1;
    const auto past = parse_frame_text(text, &short_by_a_byte);
    EXPECT_TRUE(past.over_budget);
    EXPECT_TRUE(past.tree.is_discarded());
}

}  // namespace
