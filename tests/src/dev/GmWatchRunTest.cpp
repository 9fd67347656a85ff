// Watching Lyra as a staff member would reach it: the staff window opened, its watching tab
// shown, Lyra picked from the players the local world lists and watched. The world answers
// with the watch, Lyra's card and her hotbar; the camera stands on her.

#include <gtest/gtest.h>

#include "engine/ui/ItemList.h"
#include "src/entities/local_player.h"
#include "src/entities/remote_player.h"
#include "src/map/game_camera.h"
#include "src/systems/entity_manager.h"
#include "src/ui/hud/gm_admin_panel.h"
#include "src/ui/hud/gm_watch_tab.h"
#include "src/ui/overlays/watch_overlay.h"
#include "tests/src/dev/scenario_run_kit.h"

namespace {

namespace val = engine::val;

class GmWatchRun : public testdev::ScenarioRunKit {
protected:
    GmWatchRun() : ScenarioRunKit("gm_spectate_run") {}
};

TEST_F(GmWatchRun, LyraIsWatchedFromTheWatchingTabWithHerCardAndTheCameraOnHer) {
    game::GameRoot* root = play_until_done("gm_watch");
    ASSERT_NE(root, nullptr);
    auto* overlay = root->get_node_as<game::WatchOverlay>("UI/HUD/Control/WatchOverlay");
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->is_active());
    EXPECT_EQ(overlay->target_name(), "Lyra");
    const std::int64_t lyra = overlay->target_id();
    EXPECT_EQ(val::get_int(overlay->card(), "id"), lyra) << "her card came";
    EXPECT_GT(val::get_int(overlay->card(), "max_hp"), 0);
    auto* tab = root->get_node_as<game::GmWatchTab>("UI/HUD/Control/GMAdminPanel/Column/ContentContainer/Tabs/WatchSection");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->watched_id(), std::to_string(lyra));
    const game::RemotePlayer* her = root->entity_manager()->other_players.at(lyra).get();
    ASSERT_NE(her, nullptr);
    EXPECT_EQ(root->game_camera()->get_global_position(), her->get_global_position());
    EXPECT_FALSE(root->local_player()->is_visible());
}

}  // namespace
