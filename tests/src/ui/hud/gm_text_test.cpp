// The staff window's tables: refusal reasons to their keys with each table's fallback,
// monster ids made readable, the map choice's entries, and outside text made safe.

#include <gtest/gtest.h>

#include "src/ui/hud/gm_text.h"

namespace {

using engine::Value;
namespace gm_text = game::gm_text;

// Calls the staff window's text helpers with fixed inputs and compares what they return, so no
// scene tree, window or server is needed. Reasons and ids run from tables in a loop, and each loop
// streams its input on failure so the broken row can be found. The tests share no state and can
// run in any order.
TEST(GmText, EachRefusalTableMapsItsReasonsAndFallsBackToItsOwnKey) {
    struct Case {
        // The five tables share one signature, so a plain function pointer lets a single loop run
        // them all.
        std::string (*table)(std::string_view);
        const char* reason;
        const char* key;
    };
    // Some rows pin less obvious choices: the summon table answers "queue_full" with the teleport
    // key, an empty reason takes the fallback, and the moderation fallback ends in UNAVAILABLE,
    // not GENERIC.
    const Case cases[] = {
        {gm_text::teleport_error_key, "invalid_map", "GM_TELEPORT_ERR_UNKNOWN_MAP"},
        {gm_text::teleport_error_key, "cross_map_search", "GM_TELEPORT_ERR_CROSS_MAP_SEARCH"},
        {gm_text::teleport_error_key, "INVALID_MAP", "GM_TELEPORT_ERR_GENERIC"},  // matched exactly as sent
        {gm_text::teleport_error_key, "invalid_request", "GM_TELEPORT_ERR_GENERIC"},
        {gm_text::summon_player_error_key, "not_found", "GM_SUMMON_PLAYER_ERR_OFFLINE"},
        {gm_text::summon_player_error_key, "self", "GM_SUMMON_PLAYER_ERR_SELF"},
        {gm_text::summon_player_error_key, "queue_full", "GM_TELEPORT_ERR_QUEUE_FULL"},
        {gm_text::summon_player_error_key, "", "GM_SUMMON_PLAYER_ERR_GENERIC"},
        {gm_text::item_error_key, "inventory_full", "GM_ITEMS_ERR_INVENTORY_FULL"},
        {gm_text::item_error_key, "unknown_item", "GM_ITEMS_ERR_UNKNOWN_ITEM"},
        {gm_text::item_error_key, "invalid_amount", "GM_ITEMS_ERR_GENERIC"},
        {gm_text::monster_error_key, "no_free_tile", "GM_MONSTERS_ERR_NO_FREE_TILE"},
        {gm_text::monster_error_key, "no_character", "GM_MONSTERS_ERR_GENERIC"},
        {gm_text::moderation_error_key, "reason_too_long", "GM_MOD_ERR_REASON_TOO_LONG"},
        {gm_text::moderation_error_key, "staff", "GM_MOD_ERR_STAFF"},
        {gm_text::moderation_error_key, "rate_limited", "GM_MOD_ERR_UNAVAILABLE"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.table(c.reason), c.key) << c.reason;
}

TEST(GmText, MonsterIdsReadAsWords) {
    // A word starts after an underscore, where letters and digits meet, and at a capital after a
    // small letter. In a run of capitals the last one opens the next word, so "HTTPServer" splits
    // before "Server". Leading, trailing and doubled underscores leave no empty words.
    const std::pair<const char*, const char*> cases[] = {
        {"forest_wolf", "Forest Wolf"}, {"wolf2", "Wolf 2"},       {"IceGolem", "Ice Golem"},
        {"HTTPServer", "Http Server"},  {"rat2king", "Rat 2 King"}, {"__slime__", "Slime"},
        {"slime", "Slime"},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(gm_text::readable_id(id), name) << id;
}

TEST(GmText, MapEntriesKeepPositiveIdsInOrderAndNameTheUnnamedByTheirId) {
    // Only ids 3 and 1 survive: 0 and -2 are not positive, "x" is no record, and the id "4" is
    // text, not a number. Id 3 comes first here but second in the result, so the order is by id,
    // not by arrival.
    const Value maps = Value::array({Value{{"id", 0}}, Value{{"id", 3}, {"name", "B"}}, Value{{"id", 1}}, Value("x"),
                                     Value{{"id", -2}, {"name", "C"}}, Value{{"id", "4"}}});
    const std::vector<gm_text::MapEntry> entries = gm_text::map_entries(maps);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, 1);
    EXPECT_EQ(entries[0].name, "1");
    EXPECT_EQ(entries[1].id, 3);
    EXPECT_EQ(entries[1].name, "B");
}

TEST(GmText, OutsideTextIsCutAndPictureIdsArePlain) {
    EXPECT_EQ(gm_text::shown("a\nb\tc"), "a b c");
    EXPECT_EQ(gm_text::shown(std::string(300, 'x')).size(), gm_text::MAX_SHOWN_CHARS);
    EXPECT_EQ(gm_text::shown(std::string(200, 'x') + "\xC5\x82").size(), gm_text::MAX_SHOWN_CHARS);
    std::string letters;
    for (int i = 0; i < 170; ++i) letters += "\xC5\x82";  // ł
    // 170 letters of two bytes make 340 bytes. A result of twice the limit in bytes shows that the
    // limit counts characters; a cut by bytes could also split a letter.
    EXPECT_EQ(gm_text::shown(letters).size(), 2 * gm_text::MAX_SHOWN_CHARS) << "whole letters are kept";
    for (const char* id : {"Knight_Male", "a", "A1_b2"}) EXPECT_TRUE(gm_text::plain_id(id)) << id;
    // The last id holds only permitted characters, so its length of 65 alone gets it refused.
    for (const std::string& id : {std::string(""), std::string("../x"), std::string("a b"), std::string(65, 'a')})
        EXPECT_FALSE(gm_text::plain_id(id)) << id;
}

TEST(GmText, TheFilterMatchesIdOrNameInAnyCaseAndKeepsCatalogueOrder) {
    const std::vector<std::string> ids = {"iron_sword", "health_potion", "oak_shield"};
    // Only the potion has a name that differs from its id, so "FLASK" can match through the name
    // alone and "potion" through the id alone.
    const auto name_of = [](const std::string& id) { return id == "health_potion" ? std::string("Red Flask") : id; };
    EXPECT_EQ(gm_text::filtered(ids, "", name_of), ids);
    EXPECT_EQ(gm_text::filtered(ids, "  FLASK ", name_of), std::vector<std::string>{"health_potion"});
    EXPECT_EQ(gm_text::filtered(ids, "potion", name_of), std::vector<std::string>{"health_potion"});
    // "Red Flask" has no "o", so the potion stays in the list through its id.
    EXPECT_EQ(gm_text::filtered(ids, "o", name_of), ids);
}

}  // namespace
