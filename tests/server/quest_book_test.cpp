// The world's quest rules on a small catalog: what kills and talks move on, when a quest
// completes with its rewards, and what may be given up or followed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/game/bestiary_book.h"
#include "server/game/quest_book.h"

namespace {

using engine::Value;
namespace val = engine::val;

// Both stages of quest 1 ask for slimes, which shows whether the kill that ends one stage is
// wrongly counted for the next as well. Quest 2 puts a talk with count 0 before its kill. The last
// two entries must be dropped for their ids, one being text and the other negative.
const Value CATALOG = Value::parse(R"([
  {"id": 1, "name_key": "Q1", "desc_key": "D1",
   "stages": [{"desc_key": "S1", "type": "kill", "target": "slime", "count": 2},
              {"desc_key": "S2", "type": "kill", "target": "slime", "count": 1}],
   "rewards": {"gold": 40, "exp": 60}},
  {"id": 2, "name_key": "Q2", "stages": [{"type": "talk", "target": "elder", "count": 0},
                                        {"type": "kill", "target": "wolf", "count": 1}]},
  {"id": "3", "name_key": "not an integer id"},
  {"id": -4, "name_key": "not a positive id"}
])");

// The character most tests act for. Ids 8 and 99 below are other characters, used to show that
// standings are kept apart.
constexpr std::int64_t HERO = 7;

TEST(QuestBook, KillsAndTalksMoveTheMatchingStageOn) {
    // One event and the changes it must cause. "1:active:0:1" reads as quest 1, active, in its
    // first stage, with one kill counted.
    struct Step {
        const char* what;  // "kill" or "talk"
        const char* target;
        std::vector<std::string> moved;  // "id:state:stage:progress" of each change
        bool rewarded;
    };
    // The steps run in order on one book, so each builds on those before it. Quest 1 needs two
    // slimes and then one more: the first kill gives 0:1, the second opens stage 1 at progress 0,
    // and the third completes it. A completed quest reports stage 2, one past its last index.
    const std::vector<Step> steps = {
        {"kill", "wolf", {}, false},                        // quest 2 waits for its talk first
        {"kill", "slime", {"1:active:0:1"}, false},
        {"talk", "merchant", {}, false},
        {"talk", "elder", {"2:active:1:0"}, false},         // an uncounted stage is done by one talk
        {"kill", "slime", {"1:active:1:0"}, false},         // the next stage starts from nothing
        {"kill", "wolf", {"2:completed:2:0"}, true},
        {"kill", "slime", {"1:completed:2:0"}, true},
        {"kill", "slime", {}, false},                       // a completed quest counts no more
    };
    lw::QuestBook book(CATALOG);
    EXPECT_EQ(book.quest_count(), 2u) << "ids that are no positive integers are left out";
    book.start_all(HERO);
    for (const Step& step : steps) {
        // `what` is a plain C string, so it is made a std::string first; comparing it directly
        // would compare addresses, not letters.
        const auto changes = std::string(step.what) == "kill" ? book.killed(HERO, step.target) : book.talked(HERO, step.target);
        std::vector<std::string> moved;
        for (const auto& c : changes)
            moved.push_back(std::to_string(val::get_int(c.quest, "id")) + ":" + val::get_string(c.quest, "state") + ":" +
                            std::to_string(val::get_int(c.quest, "stage")) + ":" +
                            std::to_string(val::get_int(c.quest, "progress")));
        EXPECT_EQ(moved, step.moved) << step.what << " " << step.target;
        // The size is checked first, so changes[0] is not touched when an event moved nothing.
        EXPECT_EQ(changes.size() == 1 && changes[0].rewards.has_value(), step.rewarded) << step.what << " " << step.target;
    }
    const Value log = book.log(HERO);
    ASSERT_EQ(val::get_array(log, "completed_quests").size(), 2u);
    // Quest 2 was completed one step before quest 1, yet the first entry has quest 1's 40 gold:
    // the list does not follow the order of completion.
    const Value& first = val::get_array(log, "completed_quests")[0];
    EXPECT_EQ(val::get_int(val::get_object(first, "rewards"), "gold"), 40);
    EXPECT_TRUE(val::get(first, "id").is_number_integer()) << "the client reads an integer id";
    EXPECT_TRUE(book.killed(99, "slime").empty()) << "a character who took no quests";
}

TEST(QuestBook, OnlyAQuestUnderWayIsGivenUpOrFollowed) {
    lw::QuestBook book(CATALOG);
    book.start_all(HERO);
    EXPECT_TRUE(book.set_tracked(HERO, 1, false));
    // The log stores the opposite of what set_tracked is given: tracked false appears as
    // "untracked" true.
    EXPECT_TRUE(val::get_bool(val::get_array(book.log(HERO), "quests")[0], "untracked"));
    // abandon returns the quest in its new state, or nothing when there was no such quest under
    // way.
    const std::optional<Value> gone = book.abandon(HERO, 1);
    ASSERT_TRUE(gone);
    EXPECT_EQ(val::get_string(*gone, "state"), "abandoned");
    EXPECT_FALSE(book.abandon(HERO, 1)) << "not twice";
    EXPECT_FALSE(book.abandon(HERO, 3)) << "no such quest";
    // The quest was given up above, so it can no longer be followed either.
    EXPECT_FALSE(book.set_tracked(HERO, 1, true));
    // Quest 2 is still under way, but it waits for its talk and would not count a slime in any
    // case.
    EXPECT_TRUE(book.killed(HERO, "slime").empty()) << "an abandoned quest counts no kills";
    book.start_all(HERO);
    // The quest left is quest 2. The book remembers that quest 1 was given up, so start_all does
    // not take it for a new one.
    EXPECT_EQ(val::get_array(book.log(HERO), "quests").size(), 1u) << "starting again does not bring it back";
}

TEST(BestiaryBook, KillsAreCountedPerCharacterAndKindUpToTheCap) {
    const Value monsters = Value::parse(R"([{"monster_id": "slime", "hp": 30, "behavior": "passive"},
                                           {"monster_id": "wolf", "hp": 60, "behavior": "aggressive"}])");
    // The second list adds level, attack interval and loot to the first. The wolf has no entry
    // here and still belongs to the bestiary.
    const Value kinds = Value::parse(R"([{"id": "slime", "level": 2, "attack_interval_ms": 1500,
                                         "loot": [{"item": "health_potion"}, {"item": ""}]}])");
    lw::BestiaryBook book(monsters, kinds);
    const Value update = book.killed(HERO, "slime");
    EXPECT_EQ(val::get_int(update, "kills"), 1);
    const Value& entry = val::get_object(update, "entry");
    EXPECT_EQ(val::get_string(entry, "description_key"), "MONSTER_SLIME_DESC");
    // The loot entry with an empty item name is left out.
    EXPECT_EQ(val::get_array(entry, "loot"), Value::parse(R"(["health_potion"])"));
    EXPECT_EQ(val::get_int(val::get_object(entry, "stats"), "level"), 2);
    // The interval is stored in milliseconds and sent in seconds: 1500 becomes 1.5.
    EXPECT_DOUBLE_EQ(val::get_float(val::get_object(entry, "stats"), "attack_interval"), 1.5);
    EXPECT_TRUE(book.killed(HERO, "dragon").is_null()) << "a kind the bestiary does not hold";
    EXPECT_EQ(book.kills(8, "slime"), 0) << "another character's count";
    book.set_kills(HERO, "wolf", lw::BestiaryBook::MAX_KILLS);
    // One more kill at the cap leaves the count where it was.
    EXPECT_EQ(val::get_int(book.killed(HERO, "wolf"), "kills"), lw::BestiaryBook::MAX_KILLS);
    const Value snapshot = book.snapshot(HERO);
    EXPECT_EQ(val::get_array(snapshot, "catalog"), Value::parse(R"(["slime", "wolf"])"));
    EXPECT_EQ(val::get_int(val::get_object(snapshot, "kills"), "slime"), 1);
}

TEST(QuestBook, AStoredStandingComesBackAndADamagedOneIsKeptInRange) {
    lw::QuestBook book(CATALOG);
    book.start_all(HERO);
    (void)book.killed(HERO, "slime");
    (void)book.talked(HERO, "elder");
    // The followed flag is changed as well, so the comparison below also covers it, beside the
    // stage and the progress.
    EXPECT_TRUE(book.set_tracked(HERO, 2, false));
    lw::QuestBook again(CATALOG);
    again.restore(HERO, book.standing(HERO));
    // Starting the quests after a restore must leave the restored ones alone. Otherwise quest 1
    // would lose its kill and quest 2 would go back to its talk.
    again.start_all(HERO);
    EXPECT_EQ(again.log(HERO), book.log(HERO)) << "the stored form holds all of the standing";

    // What a damaged or hand-edited store may hold: "id:state:stage:progress" of the log, or
    // nothing when the entry is not put back.
    struct Case {
        const char* stored;
        const char* kept;
    };
    // Quest 1 has stages 0 and 1, so an active stage 9 is brought down to 1 and progress -5 up to
    // 0. A completed quest gets stage 2 and progress 0 whatever was stored. An unknown state, an
    // id as text, or a store that is no list puts nothing back.
    const Case cases[] = {
        {R"([{"id": 1, "state": "active", "stage": 1, "progress": 0}])", "1:active:1:0"},
        {R"([{"id": 1, "state": "active", "stage": 9, "progress": -5}])", "1:active:1:0"},
        {R"([{"id": 1, "state": "completed", "stage": 0, "progress": 7}])", "1:completed:2:0"},
        {R"([{"id": 1, "state": "winning", "stage": 0}])", ""},
        {R"([{"id": 3, "state": "active"}])", ""},  // no longer in the catalog
        {R"([{"id": "1", "state": "active"}])", ""},
        {R"({"id": 1})", ""},
        {"null", ""},
    };
    for (const Case& c : cases) {
        lw::QuestBook restored(CATALOG);
        restored.restore(HERO, engine::val::parse(c.stored));
        // This holds for the rows that put nothing back too, so an empty standing can be told from
        // a character the book has not met.
        EXPECT_TRUE(restored.holds(HERO)) << "a character restored from nothing takes no fresh start: " << c.stored;
        std::string kept;
        const Value log = restored.log(HERO);
        // A row stores at most one quest, so the two lists can be joined without a separator.
        for (const char* list : {"quests", "completed_quests"})
            for (const Value& q : val::get_array(log, list))
                kept += std::to_string(val::get_int(q, "id")) + ":" + val::get_string(q, "state") + ":" +
                        std::to_string(val::get_int(q, "stage")) + ":" + std::to_string(val::get_int(q, "progress"));
        EXPECT_EQ(kept, c.kept) << c.stored;
    }
}

TEST(BestiaryBook, StoredKillsComeBackForKnownKindsInRange) {
    const Value monsters = Value::parse(R"([{"monster_id": "slime"}, {"monster_id": "wolf"}])");
    lw::BestiaryBook book(monsters, Value::array());
    // The slime count is in range and stays 12, while the wolf's is cut to 1,000,000,000. The
    // dragon and the bat are not among the monsters, so they are dropped.
    book.restore(HERO, Value::parse(R"({"slime": 12, "wolf": 99999999999, "dragon": 4, "bat": "many"})"));
    EXPECT_EQ(book.stored_kills(HERO), Value::parse(R"({"slime": 12, "wolf": 1000000000})"));
    // A null store still marks the character as held, with no kills, and reads back as an empty
    // object.
    book.restore(8, Value());
    EXPECT_TRUE(book.has_kills(8)) << "held, so the world's starting kills are not given again";
    EXPECT_EQ(book.stored_kills(8), Value::object());
}

}  // namespace
