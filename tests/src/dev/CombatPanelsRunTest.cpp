// The battle list, the boss bar and the session summary in the client's own game scene:
// scripted monsters and events come through the local world's socket, the root serves
// them to the HUD, and the player's buttons and key reach the windows.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/net/NetworkLoop.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "src/dev/game_test_scene.h"
#include "src/dev/scenario_runner.h"
#include "src/entities/monster.h"
#include "src/game/autoloads.h"
#include "src/game/game_root.h"
#include "src/ui/game_interface_scenes.h"
#include "src/ui/hud/battle_list_panel.h"
#include "src/ui/hud/boss_health_bar.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/scoreboard.h"
#include "tests/src/dev/scenario_run_kit.h"

namespace {

class CombatPanelsRun : public testdev::ScenarioRunKit {
protected:
    CombatPanelsRun() : ScenarioRunKit("combat_panels_run") {}
};

TEST_F(CombatPanelsRun, TheCrosshairsButtonListsTheNearMonstersAndTheBossBarShowsTheBoss) {
    game::GameRoot* root = play_until_done("battle_list_mixed");
    ASSERT_NE(root, nullptr);
    auto* list = root->get_node_as<game::BattleListPanel>("UI/HUD/Control/BattleListPanel");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->body()->is_visible_in_tree()) << "opened from the menu";
    std::vector<std::int64_t> ids;
    for (engine::Button* row : list->rows()) ids.push_back(row->get_meta(game::BattleListPanel::ID_META).get<std::int64_t>());
    // Nearest first, the two at 5 tiles by id; the slime 9 tiles off is not listed.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1301, 1302, 1303, 1304, 1305}));
    EXPECT_EQ(list->rows().front()->get_node_as<engine::Label>("Margin/Row/Info/HealthTrack/HealthValue")->get_text(),
              "18 / 60")
        << "the wolf's later hurt reached its row";
    auto* boss_bar = root->get_node_as<game::BossHealthBar>("UI/HUD/Control/BossHealthBar");
    ASSERT_NE(boss_bar, nullptr);
    EXPECT_TRUE(boss_bar->is_visible());
    ASSERT_NE(boss_bar->tracked_boss(), nullptr);
    EXPECT_EQ(boss_bar->tracked_boss()->monster_id, 1305);
    EXPECT_EQ(boss_bar->value_label()->get_text(), "380 / 600");
}

TEST_F(CombatPanelsRun, TheHeldSessionKeyShowsTheCountsOfTheOwnEventsAndTheParty) {
    game::GameRoot* root = play_until_done("scoreboard");
    ASSERT_NE(root, nullptr);
    auto* board = root->get_node_as<game::Scoreboard>("UI/Scoreboard");
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->is_visible());
    EXPECT_EQ(board->damage_dealt(), 1250 + 1234567) << "the wolf's bite on the character is not the character's";
    EXPECT_EQ(board->healing_done(), 340);
    EXPECT_EQ(board->kills(), 2);
    EXPECT_EQ(board->deaths(), 0);
    const auto party = game::Scoreboard::table_texts(board->party_section());
    ASSERT_EQ(party.size(), 3u);
    EXPECT_EQ(party[1].at(0), "\xE2\x98\x85 Scout");
    EXPECT_EQ(party[2], (std::vector<std::string>{"Lyra", "9", "mage", "70 / 90", "110 / 140"}));
}

}  // namespace
