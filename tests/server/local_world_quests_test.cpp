// Quests and the bestiary over the wire on a manual clock: a new character hears its whole
// quest log and the bestiary on entering, a slime it kills moves the slime quest and its
// bestiary count on, a quest it gives up comes back abandoned, and all of it is there again
// after the world restarts.

#include <gtest/gtest.h>

#include "server/store/world_database.h"
#include "tests/server/manual_world_fixture.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Value;
using worldtest::ManualWorldTest;
using worldtest::WorldBot;
namespace val = engine::val;

// The id must be an integer in the message itself: a quest sent with the string "1" is passed
// over, not converted. The result points into the list given, so the document holding that list
// has to outlive it. Null means no match, or that the value was no array at all.
const Value* quest_in(const Value& list, std::int64_t id) {
    if (!list.is_array()) return nullptr;
    for (const Value& q : list)
        if (val::get(q, "id").is_number_integer() && val::get_int(q, "id") == id) return &q;
    return nullptr;
}

// One character goes through three sessions. The scout only finds out where a slime stands, the
// player fights it and gives up a quest, and the last session reads everything back after the
// restart. Each session depends on what the one before left in the store.
TEST_F(ManualWorldTest, AKilledSlimeMovesTheSlimeQuestAndTheBestiaryOn) {
    std::int64_t id = 0;
    std::uint64_t writes = 0;  // the store's writes before the scout leaves
    lw::Cell slime_at;
    {
        WorldBot scout(world->auth_url(), world->game_ws());
        ASSERT_TRUE(scout.sign_in("hunter", "long enough 1", true));
        id = scout.create_character("Hunter");
        ASSERT_TRUE(scout.connect());
        const auto seen = enter(scout, id);
        ASSERT_TRUE(seen);
        // The loop does not stop at the first slime, so the last one in the list is used. A
        // default Cell stands for "none found", which the assertion after the loop relies on.
        for (const Value& m : val::get_array(*seen, "monsters"))
            if (val::get_string(m, "monster_id") == "slime") slime_at = worldtest::cell_of(val::get_object(m, "position"));
        ASSERT_NE(slime_at, lw::Cell{});
        // Read while the scout is still connected. Its leaving at the end of this scope then adds
        // writes on top of this number.
        writes = world->store_writes();
    }
    // This has to come before save_position below: if the leaving character were stored
    // afterwards, its old position could replace the one the test sets.
    ASSERT_TRUE(left_and_stored(writes));
    // Back beside a slime, out of the town where nobody fights.
    const std::optional<lw::Cell> near = world->map().nearest_walkable({slime_at.x + 1, slime_at.y, slime_at.z}, 3);
    ASSERT_TRUE(near);
    // Written straight to the store while the character is out of the world, so that the next
    // entry starts from this cell.
    world->database().save_position(id, near->x, near->y, near->z);
    WorldBot player(world->auth_url(), world->game_ws());
    ASSERT_TRUE(player.sign_in("hunter", "long enough 1", false));
    ASSERT_TRUE(player.connect());
    const auto first = enter(player, id);
    ASSERT_TRUE(first);
    std::optional<Value> log, bestiary;
    // Both messages must already be in the inbox when enter returns; nothing is waited for here.
    // If a type came twice, the later one counts.
    for (const game::WireMessage& m : player.inbox) {
        if (m.type == "quest_log") log = m.data;
        if (m.type == "bestiary") bestiary = m.data;
    }
    ASSERT_TRUE(log && bestiary);
    const Value* slimes = quest_in(val::get_array(*log, "quests"), 1);
    ASSERT_TRUE(slimes) << log->dump();
    EXPECT_EQ(val::get_string(*slimes, "state"), "active");
    EXPECT_EQ(val::get_string(*slimes, "name_key"), "QUEST_THIN_THE_SLIMES_NAME");
    ASSERT_FALSE(val::get_array(*slimes, "stages").empty());
    EXPECT_EQ(val::get_int(val::get_array(*slimes, "stages")[0], "count"), 3);
    EXPECT_TRUE(quest_in(val::get_array(*log, "quests"), 2)) << "the talk-then-hunt quest";
    // An exact comparison: an added kind of monster or another order in the catalog fails here.
    EXPECT_EQ(val::get_array(*bestiary, "catalog"), Value::parse(R"(["slime", "wolf"])"));
    EXPECT_EQ(val::get_int(val::get_object(*bestiary, "kills"), "slime"), 0) << "only the demo account has hunted";

    // The scout kept only a cell, and an attack needs the monster's id, so the slime is looked up
    // again by kind and cell. The test itself has not advanced the clock since the scout saw it.
    std::int64_t slime = 0;
    for (const Value& m : val::get_array(*first, "monsters"))
        if (slime == 0 && val::get_string(m, "monster_id") == "slime" &&
            worldtest::cell_of(val::get_object(m, "position")) == slime_at)
            slime = val::get_int(m, "id");
    ASSERT_NE(slime, 0);
    ASSERT_TRUE(player.send("attack", {{"target_id", slime}, {"target_type", "monster"}}));
    ASSERT_TRUE(player.handled());
    std::optional<Value> counted, moved;
    // The fight gets up to 90 seconds of world time, one second a round. Each message has its own
    // short wait, and one that has arrived is not waited for again, so the first update of each
    // kind is the one checked below.
    for (int second = 0; second < 90 && !(counted && moved); ++second) {
        advance(1000);
        if (!counted) counted = player.wait_for("bestiary_update", 20);
        if (!moved) moved = player.wait_for("quest_update", 20);
    }
    // Gathered only for the failure text, to show what did arrive when the kill did not.
    std::string types;
    for (const game::WireMessage& m : player.inbox)
        if (m.type != "aoi_update") types += m.type + " ";
    ASSERT_TRUE(counted) << "the slime never died: " << types;
    EXPECT_EQ(val::get_string(*counted, "monster_id"), "slime");
    EXPECT_EQ(val::get_int(*counted, "kills"), 1);
    EXPECT_FALSE(val::get_object(*counted, "entry").empty());
    ASSERT_TRUE(moved);
    EXPECT_EQ(val::get_int(val::get_object(*moved, "quest"), "id"), 1);
    // One slime of the three the first stage asks for, so the quest is still running when the
    // world restarts.
    EXPECT_EQ(val::get_int(val::get_object(*moved, "quest"), "progress"), 1);

    // Given up by its integer id, as the client sends it; a second time is refused.
    ASSERT_TRUE(player.send("quest_abandon", {{"quest_id", 2}}));
    ASSERT_TRUE(player.handled());
    std::optional<Value> gone;
    // At most 20 steps of 100 ms, two seconds of world time. The clock has to be moved between the
    // waits because time stands still on its own.
    for (int tick = 0; tick < 20 && !gone; ++tick) {
        advance(100);
        gone = player.wait_for("quest_update", 50);
    }
    ASSERT_TRUE(gone);
    EXPECT_EQ(val::get_int(val::get_object(*gone, "quest"), "id"), 2);
    EXPECT_EQ(val::get_string(val::get_object(*gone, "quest"), "state"), "abandoned");
    ASSERT_TRUE(player.send("quest_abandon", {{"quest_id", 2}}));
    ASSERT_TRUE(player.handled());
    std::optional<Value> refused;
    for (int tick = 0; tick < 20 && !refused; ++tick) {
        advance(100);
        refused = player.wait_for("error", 50);
    }
    ASSERT_TRUE(refused);
    EXPECT_EQ(val::get_string(*refused, "code"), "QUEST_NOT_ACTIVE");
    // Unfollowed, then a request that is answered, so the world has read both before it stops.
    ASSERT_TRUE(player.send("quest_event", {{"event", "quest.untracked"}, {"target", "1"}}));
    ASSERT_TRUE(player.send("quest_abandon", {{"quest_id", 2}}));
    std::optional<Value> read;
    for (int tick = 0; tick < 20 && !read; ++tick) {
        advance(100);
        read = player.wait_for("error", 50);
    }
    ASSERT_TRUE(read);

    // The same character after a restart: the slime it killed, its progress, the quest it gave
    // up and the one it stopped following are as they were, not started over.
    restart();
    // A new bot with addresses asked from the world again, since the connection and addresses from
    // before the restart need not hold any more.
    WorldBot back(world->auth_url(), world->game_ws());
    ASSERT_TRUE(back.sign_in("hunter", "long enough 1", false));
    ASSERT_TRUE(back.connect());
    ASSERT_TRUE(enter(back, id));
    std::optional<Value> log_again, bestiary_again;
    for (const game::WireMessage& m : back.inbox) {
        if (m.type == "quest_log") log_again = m.data;
        if (m.type == "bestiary") bestiary_again = m.data;
    }
    ASSERT_TRUE(log_again && bestiary_again);
    EXPECT_EQ(val::get_int(val::get_object(*bestiary_again, "kills"), "slime"), 1);
    const Value* kept = quest_in(val::get_array(*log_again, "quests"), 1);
    ASSERT_TRUE(kept) << log_again->dump();
    // A log that had been started over would show no progress here; the 1 is the slime killed
    // before the restart.
    EXPECT_EQ(val::get_int(*kept, "progress"), 1);
    // Set by the quest.untracked event, which named the quest with the string "1" although its id
    // in the log is the integer 1.
    EXPECT_TRUE(val::get_bool(*kept, "untracked"));
    EXPECT_FALSE(quest_in(val::get_array(*log_again, "quests"), 2)) << "the abandoned quest stays given up";
}

// The same file is opened three times: once without asking for the journal table, once to add it,
// and once to see that adding it again does no harm. The inner scopes close each store before the
// next open.
TEST(JournalStore, AStoreFromBeforeTheJournalKeepsItsCharacterAndGainsTheTable) {
    const auto dir = testfixture::open_user_folder("local_world_journal_store");
    const auto path = dir / "older.db";
    std::int64_t character = 0, account_id = 0;
    {
        // A store as a world without the journal left it.
        lw::WorldDatabase db;
        ASSERT_EQ(db.open(path), std::nullopt);
        const std::optional<std::int64_t> account = db.add_account("old", "o@example.org", "hash");
        ASSERT_TRUE(account);
        account_id = *account;
        lw::CharacterRow row;
        row.account_id = *account;
        row.name = "Olden";
        row.outfit_json = "{}";
        // A failed insert becomes 0, which the assertion below rejects, so 0 must not be a real
        // character id.
        character = db.add_character(row).value_or(0);
        ASSERT_NE(character, 0);
    }
    {
        lw::WorldDatabase db;
        ASSERT_EQ(db.open(path), std::nullopt);
        ASSERT_TRUE(db.ensure_journal_table());
        EXPECT_TRUE(db.character(character)) << "the character is still there";
        EXPECT_FALSE(db.journal(character)) << "nothing stored yet";
        // The second text is the bestiary, read back below as bestiary_json.
        EXPECT_TRUE(db.set_journal(character, {"[]", R"({"slime": 3})"}));
    }
    lw::WorldDatabase db;
    ASSERT_EQ(db.open(path), std::nullopt);
    ASSERT_TRUE(db.ensure_journal_table()) << "a second time on a store that has it";
    // Read through a newly opened store, so the row must come from the file and not from the
    // object that wrote it.
    const std::optional<lw::JournalRow> kept = db.journal(character);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->bestiary_json, R"({"slime": 3})");
    ASSERT_TRUE(db.delete_character(account_id, character));
    EXPECT_FALSE(db.journal(character)) << "the row goes with its character";
    testfixture::close_user_folder(dir);
}

}  // namespace
