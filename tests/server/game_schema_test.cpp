// What the local world's hello declares: fields whose 0 or empty value is news are never
// left out as unchanged, and the NPC services and the trade answer with their own fields.

#include <gtest/gtest.h>

#include <string>

#include "server/wire/server_wire.h"

namespace {

// Gives null both for an unknown record and for an unknown field, so callers print the record and
// field names to show which pair was not found.
const lwwire::Member* member(const char* record, const char* field) {
    const lwwire::Record* r = lwwire::game_schema().find_record(record);
    if (!r) return nullptr;
    for (const lwwire::Member& m : r->members)
        if (m.name == field) return &m;
    return nullptr;
}

// A health of 0 is the plain example: if the key were dropped for being zero, the receiver would
// keep showing the last value it had.
TEST(GameSchema, ZeroesThatAreNewsAreNeverLeftOut) {
    // The same field is listed once per record that carries it, because the omit setting belongs
    // to the member of one record. Changing it for PlayerData says nothing about PlayerDelta.
    const std::pair<const char*, const char*> fields[] = {
        {"player_stats_update", "hp"},    {"player_stats_update", "mana"},
        {"player_stats_update", "active_conditions"},
        {"PlayerData", "hp"},             {"PlayerData", "mana"},      {"PlayerData", "gold"},
        {"PlayerData", "bank_gold"},      {"PlayerData", "experience"},
        {"PlayerDelta", "hp"},            {"PlayerDelta", "mana"},     {"PlayerDelta", "active_conditions"},
        {"MonsterSnapshot", "active_conditions"},
        {"inventory_update", "gold"},     {"npc_trade_response", "gold"}, {"npc_trade_result", "gold"},
        {"npc_bank_result", "bank"},      {"npc_bank_result", "gold"}, {"npc_travel_response", "gold"},
        {"trade_update", "gold"},         {"TradeOffer", "gold"},      {"NpcTradeOffer", "price"},
    };
    for (const auto& [record, field] : fields) {
        const lwwire::Member* m = member(record, field);
        // Ends the test at a missing field, since the next check reads through the pointer.
        ASSERT_NE(m, nullptr) << record << "." << field;
        // Either always sent, or sent with a flag that keeps a zero apart from an absent key.
        EXPECT_TRUE(!m->omit || m->ptr != 0) << record << "." << field;
    }
}

// Checks two layers: that the fields exist in the records, and that the message names lead to
// records of their own.
TEST(GameSchema, ShopBankAndTradeAnswersHaveTheirOwnFields) {
    const std::pair<const char*, const char*> fields[] = {
        {"npc_trade_response", "npc_id"}, {"npc_trade_response", "sells"}, {"npc_trade_response", "buys"},
        {"npc_bank_result", "op"},        {"npc_travel_response", "destinations"},
        {"trade_opened", "partner_id"},   {"trade_update", "mine"},        {"trade_update", "theirs"},
        {"trade_invite", "from_id"},      {"trade_result", "reason"},      {"trade_closed", "reason"},
    };
    // An EXPECT here lets one run report each missing pair instead of stopping at the first.
    for (const auto& [record, field] : fields) EXPECT_NE(member(record, field), nullptr) << record << "." << field;
    for (const char* message : {"npc_trade_response", "npc_bank_result", "trade_update", "trade_opened"}) {
        const lwwire::MessageEntry* entry = lwwire::game_schema().find_message(message, 1);
        ASSERT_NE(entry, nullptr) << message;
        // A message can be found and still be tied to the record named "Payload", so finding the
        // entry is not enough.
        EXPECT_NE(entry->record, "Payload") << message;
    }
}

TEST(GameSchema, WatchingAnswersHaveTheirOwnFields) {
    // These names are looked up as messages here and, for two of them, as records below; the two
    // tables are searched separately.
    for (const char* message : {"gm_spectate", "gm_spectate_card", "gm_online_list", "gm_npc_list"}) {
        const lwwire::MessageEntry* entry = lwwire::game_schema().find_message(message, 1);
        ASSERT_NE(entry, nullptr) << message;
        EXPECT_NE(entry->record, "Payload") << message;
    }
    // GmOnlineRow and GmNpcRow are records for single rows, so they are checked by field and do
    // not appear in the message list above.
    const std::pair<const char*, const char*> fields[] = {
        {"gm_spectate", "npc"},         {"gm_spectate", "player_id"},  {"gm_spectate_card", "max_hp"},
        {"gm_spectate_card", "exp_to_next"}, {"GmOnlineRow", "in_dungeon"}, {"GmOnlineRow", "ghost"},
        {"GmNpcRow", "name_key"},
    };
    for (const auto& [record, field] : fields) EXPECT_NE(member(record, field), nullptr) << record << "." << field;
}

}  // namespace
