// The world's programs are warmed up while the menus show: once the warm-up that starts with
// the client is done, entering the world as a player does builds no program at all.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "server/local_world.h"
#include "src/game/game_root.h"
#include "src/menu/player_select.h"
#include "src/ui/hud/player_panel.h"
#include "tests/support/fixtures/local_world_client.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

TEST(WorldWarmUpTest, AfterTheWarmUpEnteringTheWorldBuildsNoProgram) {
    const std::filesystem::path dir = testfixture::open_user_folder("world_warm_up");
    lw::LocalWorld::Options options;
    options.data_root = SOURCE_ROOT;
    options.database = dir / "local-world.db";
    options.port_base = 0;
    options.hash_cost = {1, 8192};
    lw::LocalWorld world(options);
    ASSERT_EQ(world.start(), std::nullopt);
    world.ensure_account("warmer", "long enough 1", "Warm Walker");
    testfixture::LocalWorldClient client(world);
    ASSERT_TRUE(client.ok()) << client.error;
    const engine::Renderer* renderer = client.display->renderer();
    ASSERT_NE(renderer, nullptr);
    game::PlayerSelect* screen = client.log_in_and_list("warmer", "long enough 1");
    ASSERT_NE(screen, nullptr) << client.error;
    ASSERT_TRUE(client.frames_until([&] { return renderer->warm_up_left() == 0; }, 60.0));
    const std::uint64_t built = renderer->programs_built();

    screen->_on_card_chosen(screen->cards().front()->get_player_data());
    ASSERT_FALSE(screen->select_button()->is_disabled());
    screen->select_action();
    bool finished = false;
    ASSERT_TRUE(client.frames_until(
        [&] {
            auto* root = dynamic_cast<game::GameRoot*>(client.tree.get_current_scene());
            if (root && !finished) root->entry_finished.connect(root, [&finished] { finished = true; });
            return root != nullptr;
        },
        30.0));
    ASSERT_TRUE(client.frames_until([&] { return finished; }, 30.0));
    for (int i = 0; i < 10; ++i) client.frame();  // the world's first frames in full view
    EXPECT_EQ(renderer->programs_built(), built);
    EXPECT_EQ(renderer->get_shader_errors(), "");
}

}  // namespace
