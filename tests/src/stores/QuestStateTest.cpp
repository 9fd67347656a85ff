// The quest log, tracking and the chat links of quests (and of items beside them).
#include <fstream>

#include "src/stores/items_db.h"
#include "src/stores/quest_state.h"
#include "tests/src/stores/stores_test_kit.h"

namespace {

using engine::Value;
using game::QuestState;

// Stage 1 is the current one, counted from zero, so the count that goes with progress 2 is the 5
// of the "kill" stage. The last stage has no count at all, yet it still counts towards the total
// of three stages.
const Value QUEST_7 = Value::parse(R"({"id": 7, "state": "active", "name_key": "QUEST_7_NAME", "stage": 1,
    "progress": 2, "stages": [{"type": "talk", "count": 1}, {"type": "kill", "count": 5}, {"type": "talk"}]})");

class QuestStateTest : public stores_test::StoresTest {
protected:
    void SetUp() override {
        StoresTest::SetUp();
        // The process id in the name keeps test processes that run at the same time out of each
        // other's directory, which TearDown() deletes.
        root = std::filesystem::temp_directory_path() / ("quest_state_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "data/items");
        std::ofstream(root / "data/items/iron_sword.json") << R"({"id": "iron_sword", "type": "weapon"})";
        // The root has to point at the directory just written before items.load() runs, or
        // iron_sword would not be found and the item tokens below would stay plain text.
        engine::Paths::set_data_root(root);
        items.load();
        // The quest store gets only a pointer to the table. Members are destroyed in reverse order
        // of declaration, so items, declared before quests, outlives it.
        quests.set_items(&items);
        // Stands in for the network: each message is kept as "event target", and true reports it
        // as sent.
        quests.send_quest_event = [this](const std::string& event, const std::string& target) {
            sent.push_back(event + " " + target);
            return true;
        };
        translate("QUEST_7_NAME", "Rat Plague");
        translate("QUEST_8_NAME", "Rat");
        translate("QUEST_9_NAME", "Plague");
        translate("ITEMS_IRON_SWORD", "Iron Sword");
        // The handlers read the id as a string although the tests send 7 and 9 as numbers, so they
        // rely on the store having normalised ids before it signals.
        quests.quest_started.connect([this](const Value& q) { events.push_back("started " + q["id"].get<std::string>()); });
        quests.quest_progressed.connect([this](const Value& q) { events.push_back("progressed " + q["id"].get<std::string>()); });
        quests.quest_completed.connect([this](const Value& q, const Value& rewards) {
            events.push_back("completed " + q["id"].get<std::string>() + " " + rewards.dump());
        });
        quests.quest_abandoned.connect([this](const Value& q) { events.push_back("abandoned " + q["id"].get<std::string>()); });
        quests.quest_log_changed.connect([this] { ++log_changes; });
    }
    void TearDown() override {
        StoresTest::TearDown();
        std::filesystem::remove_all(root);
    }
    // The quest goes under the "quest" key beside whatever extra holds, which is how rewards reach
    // the store as a sibling of the quest and not as part of it.
    void update(Value quest, Value extra = Value::object()) {
        extra["quest"] = std::move(quest);
        quests.apply_quest_update(extra);
    }
    // Gives one letter per segment, in order, so a test can compare the shape of a whole line: "t"
    // for text, "q" for a quest, and "i" for whatever is neither.
    [[nodiscard]] std::string kinds(const std::string& line) const {
        std::string out;
        for (const auto& s : quests.chat_link_segments(line)) out += s.is_text() ? "t" : s.is_quest() ? "q" : "i";
        return out;
    }

    std::filesystem::path root;
    game::ItemsDB items;
    QuestState quests;
    std::vector<std::string> sent;
    std::vector<std::string> events;
    int log_changes = 0;
};

// Ids may come as 12, "3" or 2.0 and all end as plain digit strings, while 0, "x" and -1 are
// dropped. The order is numeric: sorted as text, "12" would come before "2". Quest 12 stays active
// but is not tracked, and its "untracked" flag is taken off the stored record. Loading a whole log
// raises one change signal and no event for a single quest.
TEST_F(QuestStateTest, TheLogSplitsActiveAndCompletedAndReadsTracking) {
    quests.apply_quest_log(Value::parse(R"({"quests": [{"id": 12, "state": "active", "untracked": true},
        {"id": "3", "state": "active"}, {"id": 0}, {"id": "x"}, {"id": 2.0, "state": "active"}],
        "completed_quests": [{"id": 40}, {"id": -1}, {"id": "5"}]})"));
    EXPECT_EQ(quests.active_ids(), (std::vector<std::string>{"2", "3", "12"}));
    EXPECT_EQ(quests.completed_ids(), (std::vector<std::string>{"5", "40"}));
    EXPECT_EQ(quests.tracked_ids(), (std::vector<std::string>{"2", "3"}));
    EXPECT_FALSE(quests.get_quest("12").contains("untracked"));
    EXPECT_EQ(quests.get_quest("12")["id"], "12");
    EXPECT_EQ(quests.get_any_quest("40")["id"], "40");
    EXPECT_TRUE(quests.get_any_quest("41").empty());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(log_changes, 1);
}

// The same message means different things depending on the log: the first update of 7 starts it,
// since it was only in the completed list, and the second is progress. Completion then stores the
// rewards inside the quest's record.
TEST_F(QuestStateTest, UpdatesMoveQuestsBetweenTheListsWithTheirSignals) {
    quests.apply_quest_log(Value::parse(R"({"quests": [], "completed_quests": [{"id": 7, "state": "completed"}]})"));
    update(QUEST_7);  // active again after being completed
    EXPECT_TRUE(quests.completed_ids().empty());
    EXPECT_TRUE(quests.is_tracked("7"));
    update(QUEST_7);
    Value done = QUEST_7;
    done["state"] = "completed";
    update(done, {{"rewards", {{"gold", 50}}}});
    EXPECT_EQ(quests.get_completed_quest("7")["rewards"]["gold"], 50);
    update({{"id", 9}, {"state", "abandoned"}});
    update({{"id", 9}, {"state", "paused"}});
    update({{"id", "nine"}, {"state", "active"}});  // no valid id: nothing at all
    EXPECT_EQ(events, (std::vector<std::string>{"started 7", "progressed 7", R"(completed 7 {"gold":50})",
                                                "abandoned 9"}));
    // One change comes from the log and five from the updates with a valid id. The "paused" update
    // is among them although it raises no event of its own; the one with id "nine" is not.
    EXPECT_EQ(log_changes, 1 + 5);
    EXPECT_EQ(quests.completed(), (std::vector<std::string>{"7"}));
}

// The return value tells whether the quest is active, not whether something changed: setting 7 to
// tracked again returns true but sends nothing. A real change gives one server message and one
// signal. Spaces around the id are trimmed, so " 7 " finds quest 7.
TEST_F(QuestStateTest, TrackingChangesOnlyActiveQuestsAndTellsTheServerOfChanges) {
    update(QUEST_7);
    std::vector<std::string> changes;
    quests.quest_tracking_changed.connect(
        [&](const std::string& id, bool tracked) { changes.push_back(id + (tracked ? "+" : "-")); });
    EXPECT_TRUE(quests.set_tracked("7", true));  // already tracked: nothing sent
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(quests.set_tracked(" 7 ", false));
    EXPECT_FALSE(quests.is_tracked("7"));
    EXPECT_TRUE(quests.set_tracked("7", true));
    EXPECT_FALSE(quests.set_tracked("8", true));
    EXPECT_FALSE(quests.set_tracked("", true));
    EXPECT_EQ(sent, (std::vector<std::string>{"quest.untracked 7", "quest.tracked 7"}));
    EXPECT_EQ(changes, (std::vector<std::string>{"7-", "7+"}));
    quests.reset();
    EXPECT_TRUE(quests.active_ids().empty());
}

// After the version the fields are id, state letter, stage, progress, the current stage's count
// and the number of stages. A completed quest writes 0 for the count, even though its stage still
// has 5.
TEST_F(QuestStateTest, TokensCarryStageProgressAndCount) {
    EXPECT_EQ(QuestState::quest_token(QUEST_7), "[[quest:v1|7|a|1|2|5|3]]");
    Value done = QUEST_7;
    done["state"] = "completed";
    EXPECT_EQ(QuestState::quest_token(done), "[[quest:v1|7|c|1|2|0|3]]");
    const auto link = quests.parse_chat_link("[[quest:v1|7|a|5000|2|5|3]]");
    ASSERT_TRUE(link.has_value());
    // A stage that is too large is lowered to 999 and does not make the token invalid.
    EXPECT_EQ(link->stage, 999);
    EXPECT_EQ(link->state, "active");
    // In order: a field too many, an unknown state letter, a ten-digit id, a word as stage, an id
    // without a name, id 0, another version and a fraction. Each one must reject the whole token.
    for (const char* bad : {"[[quest:v1|7|a|1|2|5|3|9]]", "[[quest:v1|7|x|1|2|5|3]]", "[[quest:v1|1234567890|a|1|2|5|3]]",
                            "[[quest:v1|7|a|one|2|5|3]]", "[[quest:v1|6|a|1|2|5|3]]", "[[quest:v1|0|a|1|2|5|3]]",
                            "[[quest:v2|7|a|1|2|5|3]]", "[[quest:v1|7|a|1.5|2|5|3]]"})
        EXPECT_FALSE(quests.parse_chat_link(bad).has_value()) << bad;  // 6 has no translated name
}

// The line is cut at its two tokens, so "look ", the item, " and ", the quest and "!" make five
// segments.
TEST_F(QuestStateTest, SegmentsOfMixedChatTextWithMalformedTokensLeftPlain) {
    const std::string item = "[[item:v1|iron_sword|common|rare|0|1||-1|0]]";
    const std::string quest = "[[quest:v1|7|a|1|2|5|3]]";
    const auto segments = quests.chat_link_segments("look " + item + " and " + quest + "!");
    ASSERT_EQ(segments.size(), 5u);
    EXPECT_EQ(segments[0].text(), "look ");
    EXPECT_EQ(segments[1].item()["def"], "iron_sword");
    EXPECT_EQ(segments[3].quest().id, "7");
    EXPECT_EQ(segments[4].to_value(), (Value{{"text", "!"}}));
    // Even an empty line gives one text segment, so callers can count on at least one.
    EXPECT_EQ(kinds(""), "t");
    // A token that fails to parse becomes a text segment of its own and is not merged with the
    // space beside it, hence three and not one.
    EXPECT_EQ(kinds("[[quest:v1|7|x|1|2|5|3]] [[item:v1|nothing|common|rare|0|1||-1|0]]"), "ttt");
    EXPECT_EQ(kinds("a [[quest:v1|7|a|1|2|5|3 never closed"), "tt");
    EXPECT_EQ(quests.chat_link_segments("a [[quest:v1|7|a").back().text(), "[[quest:v1|7|a");
    EXPECT_EQ(quests.chat_links_to_plain("got " + item + " for " + quest + " and [[quest:v1|8|c|0|0|0|1]]"),
              "got [Iron Sword] for [Rat Plague] and [Rat]");
    // A quest without a translated name falls back to "#" and its id.
    EXPECT_EQ(quests._quest_link_name("6"), "#6");
}

// Labels are looked up among quests already in the log, so the updates must come first. The three
// names share words, and each label still has to give its own quest. Quests 8 and 9 have no
// stages, so their four numbers are all 0.
TEST_F(QuestStateTest, TypedLabelsBecomeTokensLongestLabelFirst) {
    update(QUEST_7);                                                       // [Rat Plague]
    update({{"id", 8}, {"state", "active"}, {"name_key", "QUEST_8_NAME"}});  // [Rat]
    update({{"id", 9}, {"state", "active"}, {"name_key", "QUEST_9_NAME"}});  // [Plague]
    EXPECT_EQ(quests.encode_chat_links("see [Rat Plague], [Rat] and [Plague]"),
              "see [[quest:v1|7|a|1|2|5|3]], [[quest:v1|8|a|0|0|0|0]] and [[quest:v1|9|a|0|0|0|0]]");
    EXPECT_EQ(QuestState::share_label(Value::object()), "");
}

}  // namespace
