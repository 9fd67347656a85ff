// A solo dungeon run as a player reaches it: a few steps to the keeper west of the spawn, he is greeted,
// his dungeon page opened and Enter pressed. The local world lists his dungeons, starts
// the run on its own map and reports its progress; the tracker shows it.

#include <gtest/gtest.h>

#include "src/stores/dungeon_state.h"
#include "src/ui/hud/dungeon_tracker.h"
#include "tests/src/dev/scenario_run_kit.h"

namespace {

namespace val = engine::val;

class DungeonKeeperRun : public testdev::ScenarioRunKit {
protected:
    DungeonKeeperRun() : ScenarioRunKit("dungeon_keeper_run") {}
};

TEST_F(DungeonKeeperRun, TheKeepersEnterTakesTheCharacterIntoARunThatTheTrackerShows) {
    game::GameRoot* root = play_until_done("dungeon_keeper_run");
    ASSERT_NE(root, nullptr);
    game::DungeonState* run = game::DungeonState::get();
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->active) << "the world's dungeon_state came";
    EXPECT_FALSE(val::get_string(run->state, "name_key").empty());
    EXPECT_GT(val::get_int(run->state, "monsters_total") + val::get_int(run->state, "bosses_total"), 0);
    EXPECT_EQ(root->current_map_name(), "bigdungeon");
    auto* tracker = root->get_node_as<game::DungeonTracker>("UI/HUD/Control/DungeonTracker");
    ASSERT_NE(tracker, nullptr);
    EXPECT_TRUE(tracker->is_open().value_or(false));
}

}  // namespace
