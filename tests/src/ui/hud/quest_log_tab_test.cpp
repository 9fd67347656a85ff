// The quest journal drawn from a quest store of its own: list order and placeholder rows,
// the stage line, objective and stage counters at the edges of their ranges, the rewards
// lines, and what the tick box, share and abandon send.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ItemList.h"
#include "src/stores/quest_state.h"
#include "src/ui/hud/quest_log_tab.h"

namespace {

using engine::Value;
using game::QuestLogTab;
using game::QuestState;

// Fixture with a journal tab wired to its own store, so no server or session is involved. Tests
// feed JSON to the store and read back what the tab drew or what the store was asked to send.
class QuestJournal : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        auto& tr = engine::TranslationServer::get();
        tr.clear();
        // The texts keep their %d marks because the tests compare finished lines such as "Stage 3
        // of 3". QUEST_5_NAME is never sent by a test: it has to be built from id 5 when a quest
        // carries no name_key.
        for (const auto& [key, text] : std::vector<std::pair<const char*, const char*>>{
                 {"QUEST_STAGE_PROGRESS", "Stage %d of %d"},
                 {"QUEST_OBJECTIVE_COUNTER", "%d / %d"},
                 {"QUEST_OBJECTIVE_IN_PROGRESS", "Under way"},
                 {"QUEST_COMPLETED_STATUS", "Completed"},
                 {"QUEST_REWARD_GOLD", "%d gold"},
                 {"QUEST_REWARD_EXP", "%d experience"},
                 {"QUEST_REWARDS_NONE", "Nothing"},
                 {"QUEST_REWARDS_COUNT", "%d"},
                 {"QUESTS_EMPTY", "No quests"},
                 {"QUEST_A", "Alpha"},
                 {"QUEST_B", "Beta"},
                 {"QUEST_C", "Gamma"},
                 {"QUEST_5_NAME", "Fifth"},
                 {"QUESTS_COMPLETED_TAB", "Ukończone"}})
            tr.add_translation("en", key, text);
        tr.set_locale("en");
        // Both send hooks write to the same list, so one comparison shows what was sent and in
        // which order. They answer true to every call, which means a refused send is not covered
        // here.
        store.send_quest_event = [this](const std::string& event, const std::string& target) {
            sent.push_back(event + " " + target);
            return true;
        };
        store.send_quest_abandon = [this](const std::string& id) {
            sent.push_back("abandon " + id);
            return true;
        };
        // The tab is built after the texts and the locale are in place and gets its store last, so
        // the first drawing already finds its translations.
        tab = tree.get_root()->add_new<QuestLogTab>();
        tab->set_store(&store);
    }
    // The translation server and the data root are shared by the whole process. Leaving these
    // texts behind would change what later tests read.
    void TearDown() override {
        engine::TranslationServer::get().clear();
        engine::Paths::set_data_root({});
    }
    // Both arguments are pasted into the message as raw JSON, so each must be a complete array.
    // Leaving out the second sends an empty completed list, which drops completed quests from an
    // earlier call: log("[]") gives {"quests": [], "completed_quests": []}.
    void log(const char* active, const char* completed = "[]") {
        store.apply_quest_log(Value::parse(std::string(R"({"quests": )") + active + R"(, "completed_quests": )" +
                                           completed + "}"));
    }
    // Reads a list as the player sees it, with a suffix on rows that cannot be picked. A missing
    // child or one of another type gives an empty vector, so the comparison fails instead of the
    // test crashing.
    [[nodiscard]] std::vector<std::string> rows(const char* list) const {
        std::vector<std::string> out;
        auto* items = dynamic_cast<engine::ItemList*>(tab->find_child(list));
        for (int i = 0; items && i < items->get_item_count(); ++i)
            out.push_back(items->get_item_text(i) + (items->is_item_disabled(i) ? " (disabled)" : ""));
        return out;
    }

    engine::SceneTree tree;
    QuestState store;
    QuestLogTab* tab = nullptr;
    // What the hooks recorded, oldest first: the event name or "abandon", a space and the quest
    // id, as in "quest.untracked 2".
    std::vector<std::string> sent;
};

// Sent as 10, 2, 33, which is also their order when compared as text. The expected 2, 10, 33 can
// therefore come neither from arrival order nor from a string sort.
const char* const THREE = R"([{"id": 10, "state": "active", "name_key": "QUEST_B"},
                             {"id": 2, "state": "active", "name_key": "QUEST_A"},
                             {"id": 33, "state": "active", "name_key": "QUEST_C"}])";

TEST_F(QuestJournal, ListsInNumericOrderWithThePlaceholdersAndRepairsTheSelection) {
    // Nothing has been applied to the store yet, so this is the state right after set_store: one
    // disabled placeholder row and no share button.
    EXPECT_EQ(rows("QuestList"), (std::vector<std::string>{"No quests (disabled)"}));
    EXPECT_TRUE(tab->is_shown("EmptyState"));
    EXPECT_FALSE(tab->is_shown("ShareButton"));
    log(THREE, R"([{"id": 5, "state": "completed"}])");
    EXPECT_EQ(rows("QuestList"), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(tab->list_ids(), (std::vector<std::string>{"2", "10", "33"}));
    EXPECT_EQ(rows("CompletedList"), (std::vector<std::string>{"Fifth"})) << "the name key made from the id";
    EXPECT_EQ(tab->text_of("CompletedHeader"), "UKOŃCZONE") << "headers upper-case Polish letters too";
    EXPECT_EQ(tab->selected_quest_id(), "2") << "the first active quest";
    EXPECT_TRUE(sent.empty()) << "selecting from code is nobody's choice";

    struct Ask {
        std::string id;
        bool answer;
        std::string selected;
    };
    // The asks run in sequence and each starts from the selection the last one left. A blank id
    // and the unknown 77 are refused and keep "2", " 33 " is trimmed before the lookup, and 5
    // shows that a completed quest can be selected as well.
    for (const Ask& ask : std::vector<Ask>{{"  ", false, "2"}, {"77", false, "2"}, {" 33 ", true, "33"}, {"5", true, "5"}}) {
        EXPECT_EQ(tab->select_quest(ask.id), ask.answer) << "'" << ask.id << "'";
        EXPECT_EQ(tab->selected_quest_id(), ask.selected) << "'" << ask.id << "'";
    }
    // Quest 5 is the selected one at this point. After the update and a log that names it in
    // neither list, the selection cannot stay and falls to 10, the one active quest left.
    store.apply_quest_update(Value::parse(R"({"quest": {"id": 5, "state": "abandoned"}})"));
    log(R"([{"id": 10, "state": "active", "name_key": "QUEST_B"}])");
    EXPECT_EQ(tab->selected_quest_id(), "10") << "a quest that left the log gives way to the first active one";
}

TEST_F(QuestJournal, StageLineObjectiveAndStageRowsAtTheEdges) {
    // One quest message and all that should be drawn from it. The ratio is compared just for
    // counted objectives, so its 0 in the other rows is a filler.
    struct Case {
        const char* what;
        const char* quest;
        std::string meta;
        bool objective;
        std::string objective_progress;
        double ratio;
        // Each row reads state, description and counter, split by bars. The middle is empty
        // throughout because these stages send no description.
        std::vector<std::string> stage_rows;
    };
    // Stage is counted from 0 and shown from 1, held to the number of stages: stage 5 of 3 would
    // be 6 and shows 3. With no stages the number still does not drop below 1, hence "Stage 1 of
    // 0". Rows carry a counter from a count of 2 upwards.
    const std::vector<Case> cases = {
        {"stage 5 of 3: all revealed as done, no objective",
         R"({"id": 1, "state": "active", "stage": 5, "stages": [{"count": 2}, {"count": 3}, {}]})",
         "Stage 3 of 3", false, "", 0, {"done||2 / 2", "done||3 / 3", "done||"}},
        {"count 1: the objective counts, the row does not",
         R"({"id": 1, "state": "active", "stage": 0, "progress": 0, "stages": [{"count": 1}, {"count": 4}]})",
         "Stage 1 of 2", true, "0 / 1", 0, {"current||"}},
        {"count 2 halfway",
         R"({"id": 1, "state": "active", "stage": 1, "progress": 1, "stages": [{"count": 1}, {"count": 2}]})",
         "Stage 2 of 2", true, "1 / 2", 0.5, {"done||", "current||1 / 2"}},
        {"progress above count: clamped above, as sent in the row",
         R"({"id": 1, "state": "active", "stage": 0, "progress": 9, "stages": [{"count": 3}]})",
         "Stage 1 of 1", true, "3 / 3", 1.0, {"current||9 / 3"}},
        {"an uncounted stage is under way",
         R"({"id": 1, "state": "active", "stage": 0, "stages": [{"count": 0}]})",
         "Stage 1 of 1", true, "Under way", 0, {"current||"}},
        {"no stages at all", R"({"id": 1, "state": "active"})", "Stage 1 of 0", false, "", 0, {}},
    };
    for (const Case& c : cases) {
        // Each case replaces the whole log with a single quest, so the tab selects it by itself
        // and no select_quest call is needed.
        log((std::string("[") + c.quest + "]").c_str());
        EXPECT_EQ(tab->text_of("QuestStageMeta"), c.meta) << c.what;
        EXPECT_EQ(tab->is_shown("CurrentObjectivePanel"), c.objective) << c.what;
        EXPECT_EQ(tab->text_of("ObjectiveProgress"), c.objective_progress) << c.what;
        if (c.objective && c.objective_progress != "Under way") {
            EXPECT_DOUBLE_EQ(tab->objective_ratio(), c.ratio) << c.what;
        }
        // The bar needs an objective with a count. A count of 0 shows the "Under way" text in its
        // place, so there is no ratio to check.
        EXPECT_EQ(tab->is_shown("ObjectiveBar"), c.objective && c.objective_progress != "Under way") << c.what;
        EXPECT_EQ(tab->stage_texts(), c.stage_rows) << c.what;
    }
}

TEST_F(QuestJournal, RewardsOfACompletedQuest) {
    struct Case {
        const char* rewards;
        std::vector<std::string> lines;
    };
    // A reward of nothing leaves no line: exp 0, an item without a name and an item with count 0
    // are all dropped, so the third case keeps just its gold. When no line is left, a single
    // "Nothing" line takes their place.
    const std::vector<Case> cases = {
        {"{}", {"\u2022 Nothing"}},
        {"null", {"\u2022 Nothing"}},
        {R"({"gold": 40, "exp": 0, "items": [{"item": "", "count": 2}, {"item": "x", "count": 0}]})", {"\u2022 40 gold"}},
        {R"({"gold": 5, "exp": 60})", {"\u2022 5 gold", "\u2022 60 experience"}},
    };
    for (const Case& c : cases) {
        // The active list is empty, so the selection falls to completed quest 4. It sends no stage
        // number, yet both stages must read as done, because the completed state decides that.
        log("[]", (std::string(R"([{"id": 4, "state": "completed", "stages": [{}, {}], "rewards": )") + c.rewards + "}]").c_str());
        EXPECT_EQ(tab->reward_lines(), c.lines) << c.rewards;
        EXPECT_EQ(tab->text_of("RewardsCount"), std::to_string(c.lines.size())) << "the none line counts: " << c.rewards;
        EXPECT_EQ(tab->text_of("QuestStageMeta"), "Completed");
        EXPECT_EQ(tab->stage_texts(), (std::vector<std::string>{"done||", "done||"}));
        EXPECT_FALSE(tab->is_shown("TrackInTrackerCheckBox"));
        EXPECT_FALSE(tab->is_shown("AbandonButton"));
        EXPECT_TRUE(tab->is_shown("ShareButton")) << "a completed quest is shared too";
    }
}

TEST_F(QuestJournal, TheTickBoxAndAbandonSendOnlyForTheQuestStillUnderWay) {
    log(THREE);
    auto* box = dynamic_cast<engine::CheckBox*>(tab->find_child("TrackInTrackerCheckBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->is_pressed()) << "a new quest is followed";
    // Changing the box from code goes the same way as a tick by the player: the store is updated
    // and one event is sent for the selected quest.
    box->set_pressed(false);
    EXPECT_EQ(sent, (std::vector<std::string>{"quest.untracked 2"}));
    EXPECT_FALSE(store.is_tracked("2"));
    store.set_tracked("2", true);  // from elsewhere: the box follows and sends nothing more
    EXPECT_TRUE(box->is_pressed());
    sent.clear();

    // Abandoning takes two steps, and the second checks the first. The confirmation sends only if
    // the quest asked about is still selected and still active; the two cases further down break
    // one condition each.
    tab->ask_abandon();
    tab->confirm_abandon();
    EXPECT_EQ(sent, (std::vector<std::string>{"abandon 2"}));
    sent.clear();
    tab->ask_abandon();
    tab->select_quest("10");
    tab->confirm_abandon();
    EXPECT_TRUE(sent.empty()) << "the dialog asked about another quest";
    tab->ask_abandon();
    // Quest 10 stays in the journal but changes state between the question and the answer, so
    // comparing ids alone would still send the abandon.
    store.apply_quest_update(Value::parse(R"({"quest": {"id": 10, "state": "completed"}})"));
    tab->confirm_abandon();
    EXPECT_TRUE(sent.empty()) << "it completed while the dialog was open";

    log(R"([{"id": 3, "state": "active", "stage": 0, "stages": [{"type": "choose_profession"}]}])");
    EXPECT_FALSE(tab->is_shown("AbandonButton")) << "a profession choice ends only by choosing";
    EXPECT_TRUE(tab->is_shown("TrackInTrackerCheckBox"));
}

TEST_F(QuestJournal, ServerKeysWithOtherCharactersAreShownAsTheyStand) {
    // The desc_key has no translation, so the key itself is shown. Its percent sign, braces and
    // square brackets must come through unchanged, neither filled in as a format nor dropped as
    // markup.
    log(R"([{"id": 1, "state": "active", "name_key": "QUEST_A", "desc_key": "%s{x} [b]"}])");
    EXPECT_EQ(tab->text_of("QuestName"), "Alpha");
    EXPECT_EQ(tab->text_of("Description"), "%s{x} [b]");
}

}  // namespace
