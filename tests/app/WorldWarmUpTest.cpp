// The world's programs are warmed up while the menus show: once the warm-up that starts with
// the client is done, entering the world as a player does builds no program at all, nor draws
// in a look the warm-up did not draw. The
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

class WorldWarmUpTest : public ::testing::Test {
protected:
    // The local world with an account, and the client logged in to it on character select.
    void open(const char* folder) {
        const std::filesystem::path dir = testfixture::open_user_folder(folder);
        lw::LocalWorld::Options options;
        options.data_root = SOURCE_ROOT;
        options.database = dir / "local-world.db";
        options.port_base = 0;
        options.hash_cost = {1, 8192};
        world = std::make_unique<lw::LocalWorld>(options);
        ASSERT_EQ(world->start(), std::nullopt);
        world->ensure_account("warmer", "long enough 1", "Warm Walker");
        client = std::make_unique<testfixture::LocalWorldClient>(*world);
        ASSERT_TRUE(client->ok()) << client->error;
        renderer = client->display->renderer();
        ASSERT_NE(renderer, nullptr);
        screen = client->log_in_and_list("warmer", "long enough 1");
        ASSERT_NE(screen, nullptr) << client->error;
    }
    // Select pressed on the account's card; frames until the game root is made.
    game::GameRoot* select_and_build() {
        screen->_on_card_chosen(screen->cards().front()->get_player_data());
        if (screen->select_button()->is_disabled()) return nullptr;
        screen->select_action();
        game::GameRoot* root = nullptr;
        client->frames_until([&] { return (root = dynamic_cast<game::GameRoot*>(client->tree.get_current_scene())); }, 30.0);
        return root;
    }

    std::unique_ptr<lw::LocalWorld> world;
    std::unique_ptr<testfixture::LocalWorldClient> client;
    const engine::Renderer* renderer = nullptr;
    game::PlayerSelect* screen = nullptr;
};

TEST_F(WorldWarmUpTest, AfterTheWarmUpEnteringTheWorldBuildsNoProgramAndDrawsInNoNewLook) {
    ASSERT_NO_FATAL_FAILURE(open("world_warm_up"));
    ASSERT_TRUE(client->frames_until([&] { return renderer->warm_up_left() == 0; }, 60.0));
    const std::uint64_t built = renderer->programs_built();
    // A look first met in the world's frames (a program with one of its pictures of a kind the
    // warm-up did not give it) is one the driver finishes in that frame.
    const std::size_t looks = renderer->looks_drawn();

    game::GameRoot* root = select_and_build();
    ASSERT_NE(root, nullptr);
    bool finished = false;
    root->entry_finished.connect(root, [&finished] { finished = true; });
    ASSERT_TRUE(client->frames_until([&] { return finished; }, 30.0));
    for (int i = 0; i < 10; ++i) client->frame();  // the world's first frames in full view
    EXPECT_EQ(renderer->programs_built(), built);
    EXPECT_EQ(renderer->looks_drawn(), looks);
    EXPECT_EQ(renderer->get_shader_errors(), "");
}

TEST_F(WorldWarmUpTest, TheEntrysPicturesArriveOverFramesAndTheCoverLiftsOnceAllAreThere) {
    ASSERT_NO_FATAL_FAILURE(open("world_entry_pictures"));
    game::GameRoot* root = select_and_build();
    ASSERT_NE(root, nullptr);
    std::size_t most_on_their_way = 0;
    std::size_t on_their_way_at_the_end = 0;
    bool finished = false;
    root->entry_finished.connect(root, [&] {
        finished = true;
        on_their_way_at_the_end = renderer->uploads_pending();
    });
    ASSERT_TRUE(client->frames_until(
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
