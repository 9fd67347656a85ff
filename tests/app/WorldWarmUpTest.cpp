// The world's programs are warmed up while the menus show: once the warm-up that starts with
// the client is done, entering the world as a player does builds no program at all. The
// entry's new pictures reach the GL over several frames, and the cover lifts once all are there.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "server/local_world.h"
#include "src/game/game_root.h"
#include "src/menu/player_select.h"
#include "src/ui/hud/player_panel.h"
#include "tests/support/fixtures/local_world_client.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

std::unique_ptr<lw::LocalWorld> start_world(const std::filesystem::path& dir) {
    lw::LocalWorld::Options options;
    options.data_root = SOURCE_ROOT;
    options.database = dir / "local-world.db";
    options.port_base = 0;
    options.hash_cost = {1, 8192};
    auto world = std::make_unique<lw::LocalWorld>(options);
    if (world->start()) return nullptr;
    world->ensure_account("warmer", "long enough 1", "Warm Walker");
    return world;
}

// Select pressed on the account's card; frames until the game root is made.
game::GameRoot* select_and_build(testfixture::LocalWorldClient& client, game::PlayerSelect& screen) {
    screen._on_card_chosen(screen.cards().front()->get_player_data());
    if (screen.select_button()->is_disabled()) return nullptr;
    screen.select_action();
    game::GameRoot* root = nullptr;
    client.frames_until([&] { return (root = dynamic_cast<game::GameRoot*>(client.tree.get_current_scene())); }, 30.0);
    return root;
}

TEST(WorldWarmUpTest, AfterTheWarmUpEnteringTheWorldBuildsNoProgram) {
    const std::filesystem::path dir = testfixture::open_user_folder("world_warm_up");
    const std::unique_ptr<lw::LocalWorld> world = start_world(dir);
    ASSERT_NE(world, nullptr);
    testfixture::LocalWorldClient client(*world);
    ASSERT_TRUE(client.ok()) << client.error;
    const engine::Renderer* renderer = client.display->renderer();
    ASSERT_NE(renderer, nullptr);
    game::PlayerSelect* screen = client.log_in_and_list("warmer", "long enough 1");
    ASSERT_NE(screen, nullptr) << client.error;
    ASSERT_TRUE(client.frames_until([&] { return renderer->warm_up_left() == 0; }, 60.0));
    const std::uint64_t built = renderer->programs_built();

    game::GameRoot* root = select_and_build(client, *screen);
    ASSERT_NE(root, nullptr);
    bool finished = false;
    root->entry_finished.connect(root, [&finished] { finished = true; });
    ASSERT_TRUE(client.frames_until([&] { return finished; }, 30.0));
    for (int i = 0; i < 10; ++i) client.frame();  // the world's first frames in full view
    EXPECT_EQ(renderer->programs_built(), built);
    EXPECT_EQ(renderer->get_shader_errors(), "");
}

TEST(WorldWarmUpTest, TheEntrysPicturesArriveOverFramesAndTheCoverLiftsOnceAllAreThere) {
    const std::filesystem::path dir = testfixture::open_user_folder("world_entry_pictures");
    const std::unique_ptr<lw::LocalWorld> world = start_world(dir);
    ASSERT_NE(world, nullptr);
    testfixture::LocalWorldClient client(*world);
    ASSERT_TRUE(client.ok()) << client.error;
    const engine::Renderer* renderer = client.display->renderer();
    ASSERT_NE(renderer, nullptr);
    game::PlayerSelect* screen = client.log_in_and_list("warmer", "long enough 1");
    ASSERT_NE(screen, nullptr) << client.error;
    game::GameRoot* root = select_and_build(client, *screen);
    ASSERT_NE(root, nullptr);
    std::size_t most_on_their_way = 0;
    std::size_t on_their_way_at_the_end = 0;
    bool finished = false;
    root->entry_finished.connect(root, [&] {
        finished = true;
        on_their_way_at_the_end = renderer->uploads_pending();
    });
    ASSERT_TRUE(client.frames_until(
        [&] {
            most_on_their_way = std::max(most_on_their_way, renderer->uploads_pending());
            return finished;
        },
        30.0));
    EXPECT_GT(most_on_their_way, 0u);  // the world's pages did not all fit one frame's share
    EXPECT_EQ(on_their_way_at_the_end, 0u);
    EXPECT_EQ(renderer->get_shader_errors(), "");
}

}  // namespace
