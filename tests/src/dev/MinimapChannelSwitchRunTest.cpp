// A channel switch as a player makes it from the minimap's drop-down, against the local
// world: the client reconnects to the second channel's server, spawns the same
// character there and rebuilds the game scene, whose minimap names the new channel.

#include <gtest/gtest.h>

#include "engine/ui/MenuButton.h"
#include "src/core/global.h"
#include "src/ui/hud/minimap_window.h"
#include "tests/src/dev/scenario_run_kit.h"

namespace {

class MinimapChannelSwitchRun : public testdev::ScenarioRunKit {
protected:
    MinimapChannelSwitchRun() : ScenarioRunKit("minimap_channel_switch") {}
};

TEST_F(MinimapChannelSwitchRun, TheSecondChannelIsJoinedAndTheRebuiltSceneShowsIt) {
    game::GameRoot* root = play_until_done("minimap_channel_switch");
    ASSERT_NE(root, nullptr);
    const game::Global* global = game::Global::get();
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->selected_channel_id, 2);
    EXPECT_NE(global->selected_ws_url.find("/channel/2"), std::string::npos) << global->selected_ws_url;
    auto* minimap = dynamic_cast<game::MinimapWindow*>(root->minimap());
    ASSERT_NE(minimap, nullptr);
    ASSERT_NE(minimap->channel_button(), nullptr);
    EXPECT_NE(minimap->channel_button()->get_text().find('2'), std::string::npos) << minimap->channel_button()->get_text();
    EXPECT_FALSE(minimap->channel_button()->is_disabled()) << "the new scene's selector is ready again";
    EXPECT_NE(root->local_player(), nullptr) << "the same character stands in the rebuilt scene";
}

}  // namespace
