// The profession quest as a player reaches it in the local world: the elder greeted, the
// quest clicked in the tracker, the knight chosen and confirmed, then the Skills page's first
// ready node raised. The world answers each step; the client ends a knight with the quest done.

#include <gtest/gtest.h>

#include "src/services/game_session_service_new.h"
#include "src/stores/quest_state.h"
#include "src/ui/hud/library_panel.h"
#include "src/ui/hud/profession_skill_tree.h"
#include "src/ui/overlays/profession_chooser.h"
#include "tests/src/dev/scenario_run_kit.h"

namespace {

namespace val = engine::val;

class ProfessionPathRun : public testdev::ScenarioRunKit {
protected:
    ProfessionPathRun() : ScenarioRunKit("profession_path") {}
};

TEST_F(ProfessionPathRun, TheChosenKnightFindsItsTreeAndRaisesANode) {
    game::GameRoot* root = play_until_done("profession_path");
    ASSERT_NE(root, nullptr);
    game::GameSessionServiceNew* session = game::GameSessionServiceNew::get();
    ASSERT_NE(session, nullptr);
    const engine::Value& player = session->get_player_data();
    EXPECT_EQ(val::get_string(player, "profession"), "knight");
    EXPECT_EQ(val::get_string(player, "main_skill"), "charge");
    EXPECT_EQ(val::get_int(val::get_object(player, "skills"), "slash"), 3) << "the first ready node, raised once";
    EXPECT_EQ(val::get_int(player, "profession_points"), 2);
    const game::QuestState* quests = game::QuestState::get();
    ASSERT_NE(quests, nullptr);
    EXPECT_FALSE(quests->get_completed_quest("3").empty()) << "the path is done";
    auto* chooser = root->get_node_as<game::ProfessionChooser>("UI/HUD/Control/ProfessionChooser");
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(chooser->is_visible());
    auto* window = root->get_node_as<game::LibraryPanel>("UI/HUD/Control/LibraryPanel");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->skill_tree(), nullptr);
    EXPECT_EQ(window->skill_tree()->profession_id(), "knight");
    EXPECT_FALSE(window->skill_tree()->is_waiting_for_server()) << "the new rank freed the upgrade";
}

}  // namespace
