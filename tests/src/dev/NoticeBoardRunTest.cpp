// The town's notice board as a player uses it: beside the board, the slime quest given up in
// the log, the board's menu opened and its action chosen; the quest taken again on the board,
// then the dungeons tab, the first dungeon chosen and Enter pressed. The local world answers
// each step: the quest is under way from its first stage and the run has begun.

#include <gtest/gtest.h>

#include "src/stores/dungeon_state.h"
#include "src/stores/quest_state.h"
#include "src/ui/overlays/notice_board_window.h"
#include "tests/src/dev/scenario_run_kit.h"

namespace {

namespace val = engine::val;

class NoticeBoardRun : public testdev::ScenarioRunKit {
protected:
    NoticeBoardRun() : ScenarioRunKit("notice_board_run") {}
};

TEST_F(NoticeBoardRun, AQuestTakenAndADungeonEnteredAtTheTownsBoard) {
    game::GameRoot* root = play_until_done("notice_board_run");
    ASSERT_NE(root, nullptr);
    const game::QuestState* quests = game::QuestState::get();
    ASSERT_NE(quests, nullptr);
    const engine::Value& slimes = quests->get_quest("1");
    EXPECT_EQ(val::get_string(slimes, "state"), "active") << slimes.dump();
    EXPECT_EQ(val::get_int(slimes, "stage"), 0);
    const game::DungeonState* run = game::DungeonState::get();
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->active) << "the run began";
    EXPECT_EQ(root->current_map_name(), "bigdungeon");
    auto* board = root->get_node_as<game::NoticeBoardWindow>("UI/HUD/NoticeBoardWindow");
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->is_visible()) << "the entry closed the board";
}

}  // namespace
