#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "src/game/autoloads.h"
#include "src/singletons/global.h"
#include "src/singletons/items_db.h"
#include "src/singletons/log.h"

namespace {

// The whole set of services starts from the packaged content, runs frames and
// shuts down without a warning: catches services that need one another in an
// order the list does not give them.
TEST(Autoloads, StartInOrderRunAndStopQuietly) {
    const std::filesystem::path user_dir = std::filesystem::path(testing::TempDir()) / "autoloads_user";
    std::filesystem::remove_all(user_dir);
    engine::Paths::set_data_root(SOURCE_ROOT);
    engine::Paths::set_user_data_dir(user_dir);
    {
        engine::MessageCapture capture;
        {
            engine::SceneTree tree;
            game::add_autoloads(tree);
            for (int frame = 0; frame < 5; ++frame) tree.step(1.0 / 60.0);
            for (const char* name : {"Log", "Global", "ItemsDB", "WebSocketServiceNew", "GameSessionServiceNew",
                                     "EquipmentManager", "Toast", "UISound"})
                EXPECT_NE(tree.get_autoload(name), nullptr) << name;
            EXPECT_EQ(tree.get_root()->get_child(0)->get_name(), "Log");
            ASSERT_NE(game::Global::get(), nullptr);
            ASSERT_NE(game::ItemsDB::get(), nullptr);
        }
        EXPECT_TRUE(capture.errors().empty()) << capture.errors().front();
        EXPECT_TRUE(capture.warnings().empty()) << capture.warnings().front();
    }
    engine::Paths::set_user_data_dir({});
    engine::Paths::set_data_root({});
}

}  // namespace
