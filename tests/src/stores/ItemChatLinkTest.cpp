// Item chat links: labels with invisible markers, tokens written from what was
// shared, and strict reading of received tokens.

#include "tests/src/stores/items_test_kit.h"

namespace {

using engine::Value;
using game::ItemChatLink;
using items_test::ItemsFixture;

// Follows an item from sharing to reading. share_item_label remembers the item and returns its
// name in brackets plus an invisible serial; encode_chat_links swaps remembered labels in outgoing
// text for tokens; parse_chat_link turns a token back into fields, or into an empty value if it
// breaks a rule. The serial and the remembered items are shared by all labels of a test, so the
// order of sharing matters. SetUp writes the definitions before it starts the items service.
class ItemChatLinkTest : public ItemsFixture {
protected:
    void SetUp() override {
        ItemsFixture::SetUp();
        write_def({{"id", "sword"}, {"type", "weapon"}, {"rarity", "rare"}, {"max_sockets", 2}});
        write_def({{"id", "ruby"}, {"type", "socket_attack"}});
        write_def({{"id", "pearl"}, {"type", "socket_defense"}});
        write_def({{"id", "stone"}, {"type", "junk"}});
        write_def(torch_def());
        translate("ITEMS_SWORD", "Sword");
        start_items();
    }
    ItemChatLink& links() { return items->chat_links(); }
};

TEST_F(ItemChatLinkTest, SharedItemsRoundTripThroughTheirTokens) {
    // In turn: a bare item; upper-case quality with a gap between upgrades; the id under item_id
    // with a count above the limit and an odd rarity; and an unlit torch with charge left.
    const Value cases[] = {
        {{"def", "sword"}},
        {{"def", "sword"}, {"quality", "EPIC"}, {"sockets", 2}, {"socketed", {"ruby", "", "pearl"}}, {"count", 3}},
        {{"item_id", "stone"}, {"count", 5000000}, {"rarity", "golden"}},
        {{"def", "torch"}, {"remaining_ms", 90000}, {"active", false}},
    };
    for (const Value& item : cases) {
        const std::string label = items->share_item_label(item);
        ASSERT_FALSE(label.empty()) << item.dump();
        const std::string sent = items->encode_chat_links("look: " + label + "!");
        ASSERT_TRUE(sent.starts_with("look: [[item:v1|")) << sent;
        // Cuts off the six characters of "look: " and the final "!", seven in all.
        const std::string token = sent.substr(6, sent.size() - 7);
        const Value link = items->parse_chat_link(token);
        ASSERT_FALSE(link.empty()) << token;
        EXPECT_EQ(link["token"], token);
        const std::string def = engine::val::get_string(item, "def", engine::val::get_string(item, "item_id"));
        EXPECT_EQ(link["def"], def);
        // Expected values come from the same helpers the game uses, because a token carries
        // normalized values and not the raw input, such as the upper-case "EPIC".
        EXPECT_EQ(link["quality"], items->item_quality(def, item));
        EXPECT_EQ(link["rarity"], items->item_rarity(def, item));
        EXPECT_EQ(link["sockets"], game::ItemsDB::socket_capacity(item));
        EXPECT_EQ(link["socketed"], game::ItemsDB::normalize_socketed(engine::val::get(item, "socketed")));
        // The 5000000 stones must arrive as 999999, the largest count a token may hold.
        EXPECT_EQ(link["count"], std::clamp<std::int64_t>(engine::val::get_int(item, "count", 1), 1, 999999));
        EXPECT_EQ(link.contains("remaining_ms"), item.contains("remaining_ms"));
    }
    // The parts after the version are id, quality, rarity, sockets, count, upgrades, charge and
    // lit flag. Rare comes from the definition, but the sockets are 0 because this item has none
    // of its own; -1 means no charge.
    EXPECT_EQ(items->encode_chat_links(items->share_item_label({{"def", "sword"}})),
              "[[item:v1|sword|common|rare|0|1||-1|0]]");
    EXPECT_EQ(items->chat_link_name(items->parse_chat_link("[[item:v1|sword|common|rare|0|1||-1|0]]")), "Sword");
}

TEST_F(ItemChatLinkTest, LabelsAreUniqueAndOnlyTheirOwnTextTurnsIntoTokens) {
    EXPECT_EQ(items->share_item_label({{"def", "unknown"}}), "");
    EXPECT_EQ(items->share_item_label(Value::object()), "");
    const std::string first = items->share_item_label({{"def", "sword"}});
    const std::string second = items->share_item_label({{"def", "sword"}});
    // The same item shared twice gets two serials, so the labels differ even though they look
    // alike on screen.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.starts_with("[Sword]"));
    // Two start characters, 31 serial bits and two end characters, each taking 3 bytes in UTF-8:
    // 105 bytes after the visible name.
    EXPECT_EQ(first.size(), std::string("[Sword]").size() + 2 * 3 + 31 * 3 + 2 * 3);  // 35 invisible characters
    const std::string sent = items->encode_chat_links(first + " and [Sword] and " + second);
    // The "[Sword]" in the middle has no marker, so it stays ordinary text; typing a name does not
    // produce a link.
    EXPECT_EQ(sent, "[[item:v1|sword|common|rare|0|1||-1|0]] and [Sword] and [[item:v1|sword|common|rare|0|1||-1|0]]");

    // After 64 more labels the first is forgotten: it goes out as its plain name.
    for (int i = 0; i < 64; ++i) (void)items->share_item_label({{"def", "stone"}});
    // The list is full but does not grow past its limit; each new label pushes out the oldest.
    EXPECT_EQ(links().remembered_count(), ItemChatLink::MAX_LOCAL_ITEM_SHARES);
    EXPECT_EQ(items->encode_chat_links(first), "[Sword]");
}

TEST_F(ItemChatLinkTest, TheSerialWrapsPastItsLargestValueAndIsNeverZero) {
    // One below the largest value, so the next label takes SERIAL_MAX and the one after it must
    // wrap to 1, skipping 0.
    links()._set_serial(ItemChatLink::SERIAL_MAX - 1);
    const std::string last = items->share_item_label({{"def", "stone"}});
    EXPECT_EQ(links().serial(), ItemChatLink::SERIAL_MAX);
    const std::string wrapped = items->share_item_label({{"def", "stone"}});
    EXPECT_EQ(links().serial(), 1);
    EXPECT_TRUE(wrapped.ends_with(ItemChatLink::share_marker(1)));
    EXPECT_NE(last, wrapped);
    // Bit 30 first: serial 1 is thirty zeros and a one.
    std::string one(ItemChatLink::ITEM_LOCAL_MARKER_START);
    for (int i = 0; i < 30; ++i) one += ItemChatLink::ITEM_LOCAL_ZERO;
    one += std::string(ItemChatLink::ITEM_LOCAL_ONE) + std::string(ItemChatLink::ITEM_LOCAL_MARKER_END);
    EXPECT_EQ(ItemChatLink::share_marker(1), one);
}

TEST_F(ItemChatLinkTest, ALitTorchCarriesTheChargeItHadWhenShared) {
    // The charge of 150000 ms counts from received_msec. After 60 seconds 90000 is left when the
    // torch is shared; the further 60 seconds before sending must not be taken off.
    const Value torch = {{"def", "torch"}, {"remaining_ms", 150000}, {"active", true},
                         {"received_msec", engine::Clock::ticks_msec()}};
    engine::Clock::advance_seconds(60.0);
    const std::string label = items->share_item_label(torch);
    engine::Clock::advance_seconds(60.0);
    EXPECT_EQ(items->encode_chat_links(label), "[[item:v1|torch|common|common|0|1||90000|1]]");
    const Value link = items->parse_chat_link("[[item:v1|torch|common|common|0|1||90000|1]]");
    EXPECT_EQ(link["remaining_ms"], 90000);
    EXPECT_EQ(link["active"], true);
    const Value plain = items->parse_chat_link("[[item:v1|sword|common|rare|0|1||-1|0]]");
    // A charge of -1 leaves out both keys, so a reader can tell an item without a charge from one
    // that has run down to 0.
    EXPECT_FALSE(plain.contains("remaining_ms"));
    EXPECT_FALSE(plain.contains("active"));
}

TEST_F(ItemChatLinkTest, MalformedTokensAreRejected) {
    const std::string good = "[[item:v1|sword|common|rare|2|1|ruby,pearl|-1|0]]";
    // Proves that the basic form is accepted, so the rejections below come from what each string
    // changes.
    ASSERT_FALSE(items->parse_chat_link(good).empty());
    // An empty upgrade part is dropped and the rest close up, where a socketed list may keep its
    // gaps.
    EXPECT_EQ(items->parse_chat_link("[[item:v1|sword|common|rare|2|1|ruby,,pearl|-1|0]]")["socketed"],
              Value::array({"ruby", "pearl"}));
    // A leading plus sign is still read as a number.
    EXPECT_EQ(items->parse_chat_link("[[item:v1|sword|common|rare|+2|1||0|0]]")["sockets"], 2);
    const char* bad[] = {
        "[[item:v1|sword|common|rare|2|1||-1]]",            // eight parts
        "[[item:v1|sword|common|rare|2|1||-1|0|0]]",        // ten parts
        "[[item:v2|sword|common|rare|2|1||-1|0]]",          // an old or newer version
        "[[item:v0|sword|common|rare|2|1||-1|0]]",
        "[[item:v1|sword|Common|rare|2|1||-1|0]]",          // upper-case grade
        "[[item:v1|sword|common|rare|2|0||-1|0]]",          // count 0
        "[[item:v1|sword|common|rare|2|1000000||-1|0]]",
        "[[item:v1|sword|common|rare|7|1||-1|0]]",          // sockets 7
        "[[item:v1|sword|common|rare|2|1||-2|0]]",          // charge -2
        "[[item:v1|sword|common|rare|2|1||31536000001|0]]",
        "[[item:v1|sword|common|rare|2|1||-1|2]]",          // lit flag 2
        "[[item:v1|iron-sword|common|rare|2|1||-1|0]]",     // hyphen
        "[[item:v1|nothing|common|rare|2|1||-1|0]]",        // unknown id
        "[[item:v1|sword|common|rare|2|1|stone|-1|0]]",     // not an upgrade
        "[[item:v1|sword|common|rare|2|1|ruby,pearl,ruby|-1|0]]",  // three upgrades, two sockets
        "[[item:v1|sword|common|rare|2|1||- 1|0]]",
        "[[item:v1|sword|common|rare|2|1||1e3|0]]",
        "[[item:v1|sword|common|rare|2|1||99999999999999999999999|0]]",
        "[item:v1|sword|common|rare|2|1||-1|0]]",
        "[[item:v1|sword|common|rare|2|1||-1|0]",
        "",
    };
    // The token is printed on failure because the loop would otherwise not show which string got
    // through.
    for (const char* token : bad) EXPECT_TRUE(items->parse_chat_link(token).empty()) << token;

    // 481 characters are refused before the token is even split.
    std::string long_token = "[[item:v1|sword|common|rare|2|1||-1|0" + std::string(481 - 39, '0') + "]]";
    // The opening text is 37 characters and the closing brackets 2, hence the 39. The padding only
    // lengthens a flag that is still zero, so length is the one thing wrong.
    ASSERT_EQ(long_token.size(), 481u);
    EXPECT_TRUE(items->parse_chat_link(long_token).empty());
}

TEST_F(ItemChatLinkTest, StrayMarkersAreRemoved) {
    const std::string start(ItemChatLink::ITEM_LOCAL_MARKER_START), end(ItemChatLink::ITEM_LOCAL_MARKER_END);
    const std::string zero(ItemChatLink::ITEM_LOCAL_ZERO);
    EXPECT_EQ(ItemChatLink::strip_local_share_markers("a" + start + zero + zero + end + "b"), "ab");
    // A start without an end is removed by itself; the zero digit after it stays.
    EXPECT_EQ(ItemChatLink::strip_local_share_markers("a" + start + "b" + zero), "ab" + zero);
    // An end with no start before it is left alone.
    EXPECT_EQ(ItemChatLink::strip_local_share_markers("a" + end + "b"), "a" + end + "b");
    // The first start is stray and the second pairs with the end, so neither may remain.
    EXPECT_EQ(ItemChatLink::strip_local_share_markers(start + start + end + "x"), "x");
}

}  // namespace
