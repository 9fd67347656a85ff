// The staged entry as the whole client plays it against the local world in this process:
// after Select, character select lies as the cover over the game being built, its footer
// showing the entry's progress, and none of the world shows through; once the entry is
// finished the cover is gone and the world is on screen. Pictures for review
// (PREGAME_CAPTURE_DIR, else the test temp folder): entry_cover.png, entry_done.png.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "server/local_world.h"
#include "src/game/game_root.h"
#include "src/menu/entry_progress.h"
#include "src/menu/player_select.h"
#include "src/ui/components/pregame_footer.h"
#include "src/ui/hud/player_panel.h"
#include "tests/support/fixtures/local_world_client.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

// The share of the picture its commonest colour covers, in 0..1.
double commonest_colour_share(const engine::Image& image) {
    std::map<std::uint32_t, int> counts;
    int best = 0;
    for (int y = 0; y < image.get_height(); ++y)
        for (int x = 0; x < image.get_width(); ++x) {
            const engine::Color c = image.get_pixel(x, y);
            const auto key = static_cast<std::uint32_t>(c.r * 255.0f + 0.5f) << 16 |
                             static_cast<std::uint32_t>(c.g * 255.0f + 0.5f) << 8 |
                             static_cast<std::uint32_t>(c.b * 255.0f + 0.5f);
            best = std::max(best, ++counts[key]);
        }
    return static_cast<double>(best) / (static_cast<double>(image.get_width()) * image.get_height());
}

// True when every pixel of the square of `half` pixels around the picture's middle has one colour.
bool middle_is_one_colour(const engine::Image& image, int half) {
    const int cx = image.get_width() / 2, cy = image.get_height() / 2;
    const engine::Color first = image.get_pixel(cx - half, cy - half);
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x)
            if (image.get_pixel(x, y) != first) return false;
    return true;
}

TEST(EntryCoverCaptureTest, TheCoverHidesTheGameBeingBuiltUntilTheEntryIsFinished) {
    const std::filesystem::path dir = testfixture::open_user_folder("entry_cover");
    lw::LocalWorld::Options options;
    options.data_root = SOURCE_ROOT;
    options.database = dir / "local-world.db";
    options.port_base = 0;
    options.hash_cost = {1, 8192};
    lw::LocalWorld world(options);
    ASSERT_EQ(world.start(), std::nullopt);
    world.ensure_account("coverer", "long enough 1", "Cover Walker");
    const char* capture_dir = std::getenv("PREGAME_CAPTURE_DIR");
    const std::filesystem::path out = capture_dir ? capture_dir : ::testing::TempDir();
    {
        testfixture::LocalWorldClient client(world);
        ASSERT_TRUE(client.ok()) << client.error;
        game::PlayerSelect* screen = client.log_in_and_list("coverer", "long enough 1");
        ASSERT_NE(screen, nullptr) << client.error;
        screen->_on_card_chosen(screen->cards().front()->get_player_data());
        ASSERT_FALSE(screen->select_button()->is_disabled());
        screen->select_action();
        ASSERT_TRUE(client.frames_until([&] { return screen->covering_game(); }, 30.0));
        client.frame();  // the first picture with the game under the cover

        auto* game = dynamic_cast<game::GameRoot*>(client.tree.get_current_scene());
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(screen->get_parent()->get_name(), game::PlayerSelect::COVER_NAME);
        ASSERT_NE(screen->entry(), nullptr);
        const double progress = screen->entry()->value();
        EXPECT_EQ(screen->entry()->current(), "map");
        EXPECT_GT(progress, 0.3);
        EXPECT_LT(progress, 1.0);
        std::printf("under the cover: stage %s, %.2f %%, \"%s\"\n", screen->entry()->current().c_str(), progress * 100.0,
                    screen->footer()->status_text().c_str());
        std::string error;
        const std::string covered = (out / "entry_cover.png").string();
        ASSERT_TRUE(client.display->capture(covered, &error)) << error;
        const auto cover_picture = engine::Image::load(covered);
        ASSERT_TRUE(cover_picture);
        // Character select's backdrop over nearly all of it: the world does not show through,
        // not even the own character the camera centres on. The square stays below the card
        // list, which shows or not by when the lobby's connection came.
        EXPECT_GT(commonest_colour_share(*cover_picture), 0.8);
        EXPECT_TRUE(middle_is_one_colour(*cover_picture, 40));

        bool finished = false;
        game->entry_finished.connect(game, [&finished] { finished = true; });
        ASSERT_TRUE(client.frames_until([&] { return finished; }, 30.0));
        client.frames_until([&] { return !game->find_child(std::string(game::PlayerSelect::COVER_NAME), false); }, 2.0);
        EXPECT_EQ(game->find_child(std::string(game::PlayerSelect::COVER_NAME), false), nullptr);
        client.frame();
        const std::string done = (out / "entry_done.png").string();
        ASSERT_TRUE(client.display->capture(done, &error)) << error;
        const auto world_picture = engine::Image::load(done);
        ASSERT_TRUE(world_picture);
        // Tiles, trees and characters: no colour covers half of it.
        EXPECT_LT(commonest_colour_share(*world_picture), 0.5);
        EXPECT_FALSE(middle_is_one_colour(*world_picture, 80));
    }
    world.stop();
    testfixture::close_user_folder(dir);
}

}  // namespace
