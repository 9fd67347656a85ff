// The quest tracker drawn from a quest store of its own: the rows an entry reveals and its
// height, the fixed accent of an id, what a click asks for, and the grip's floor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "src/core/stable_hash.h"
#include "src/stores/quest_state.h"
#include "src/ui/components/vertical_resize_handle.h"
#include "src/ui/hud/quest_tracker.h"

namespace {

using engine::Value;
using game::QuestState;
using game::QuestTracker;

// Fixture with a tracker on its own store. No send hooks are set, since these tests look at drawn
// entries and at the open request.
class Tracker : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        auto& tr = engine::TranslationServer::get();
        tr.clear();
        tr.add_translation("en", "QUEST_TRACKER_EMPTY", "Nothing followed");
        // "S" is the key the stage messages use as desc_key, so "Stage" in an expected row proves
        // that the description was translated.
        tr.add_translation("en", "S", "Stage");
        tr.set_locale("en");
        tracker = tree.get_root()->add_new<QuestTracker>();
        tracker->set_store(&store);
        tracker->quest_open_requested.connect([this](const std::string& id) { asked.push_back(id); });
    }
    void TearDown() override {
        engine::TranslationServer::get().clear();
        engine::Paths::set_data_root({});
    }
    engine::SceneTree tree;
    QuestState store;
    QuestTracker* tracker = nullptr;
    // Ids the tracker asked to open, in click order.
    std::vector<std::string> asked;
};

TEST(TrackerShape, RevealedRowsAndEntryHeights) {
    struct Case {
        std::int64_t stage, stages, rows;
        float height;
    };
    // Revealed rows are stage + 1 held between 0 and the number of stages: 5 of 3 gives 6 and is
    // cut to 3, -4 gives -3 and is raised to 0. The height has a floor, so no row and one row both
    // take 64, while three rows take 128.
    const Case cases[] = {{0, 3, 1, 64}, {2, 3, 3, 128}, {5, 3, 3, 128}, {0, 0, 0, 64}, {-4, 3, 0, 64}};
    for (const Case& c : cases) {
        EXPECT_EQ(QuestTracker::revealed_rows(c.stage, c.stages), c.rows) << c.stage << " of " << c.stages;
        EXPECT_FLOAT_EQ(QuestTracker::entry_height(c.rows), c.height) << c.stage << " of " << c.stages;
    }
}

TEST(TrackerShape, AnIdKeepsItsAccentInEveryRun) {
    // FNV-1a of "7" is a fixed number: the same colour in every build and game.
    EXPECT_EQ(game::stable_hash("7"), 0x320ca3f6u);
    EXPECT_EQ(game::stable_hash(""), 2166136261u);
    const engine::Color seven = QuestTracker::accent_of("7");
    // The colour is picked by remainder: 0x320ca3f6 divides evenly by 3, so id "7" gets the first
    // marker colour. Changing the hash or the number of colours would recolour quests players
    // already know.
    EXPECT_EQ(seven, QuestTracker::MARKER_COLORS[0x320ca3f6u % 3]);
}

TEST_F(Tracker, EntriesFollowTheTrackedQuestsWithTheirRows) {
    EXPECT_TRUE(tracker->empty_label()->is_visible());
    EXPECT_EQ(tracker->empty_label()->get_text(), "Nothing followed");
    // Quest 9 is sent before 4 to tell sorting by id from arrival order. Quest 6 is active but
    // flagged untracked, so it must get no entry.
    store.apply_quest_log(Value::parse(R"({"quests": [
        {"id": 9, "state": "active", "stage": 2, "progress": 2,
         "stages": [{"desc_key": "S", "count": 3}, {"desc_key": "S", "count": 1}, {"desc_key": "S", "count": 5}]},
        {"id": 4, "state": "active", "stage": 0, "progress": 0, "stages": [{"desc_key": "S", "count": 1}]},
        {"id": 6, "state": "active", "untracked": true}]})"));
    const std::vector<engine::Button*> entries = tracker->entries();
    ASSERT_EQ(entries.size(), 2u) << "the untracked quest is left out";
    EXPECT_EQ(entries[0]->get_meta("quest_id").get<std::string>(), "4") << "numeric id order";
    EXPECT_FALSE(tracker->empty_label()->is_visible());
    // Finished stages show their full count, whatever the progress field says. The progress of 2
    // belongs to the current stage alone, giving "2 / 5".
    EXPECT_EQ(tracker->rows_of("9"), (std::vector<std::string>{"done|Stage|3 / 3", "done|Stage|", "current|Stage|2 / 5"}));
    EXPECT_EQ(tracker->rows_of("4"), (std::vector<std::string>{"current|Stage|"})) << "a count of 1 shows no counter";
    // The entry count is read with no frame run in between, so the tracker has to rebuild within
    // the store's own change call.
    store.set_tracked("9", false);
    EXPECT_EQ(tracker->entries().size(), 1u) << "unticking removes the entry at once";
}

TEST_F(Tracker, AClickAsksForItsQuestAndTheGripStopsAtTheFloor) {
    store.apply_quest_log(Value::parse(R"({"quests": [{"id": 3, "state": "active"}]})"));
    ASSERT_EQ(tracker->entries().size(), 1u);
    // Emitting the signal stands in for a click, so neither layout nor mouse position matters
    // here.
    tracker->entries()[0]->pressed.emit();
    EXPECT_EQ(asked, (std::vector<std::string>{"3"}));
    tracker->set_position({10, 10});
    tracker->set_size({QuestTracker::ENTRY_WIDTH, 300});
    // 40 is asked of a panel 300 high. The test holds the result to the minimum and does not fix
    // an exact height.
    const float height = tracker->grip()->resize_to_height(40);
    EXPECT_GE(height, QuestTracker::MIN_PANEL_HEIGHT);
}

}  // namespace
