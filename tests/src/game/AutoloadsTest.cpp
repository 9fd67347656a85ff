/*
 * Builds a scene tree with the game's services on the packaged content, steps five frames, tries a
 * few links between the services and tears the tree down, then demands that no error or warning
 * was logged on the way. The message capture encloses the tree's scope, so what the services say
 * while they are destroyed counts too. The paths, the cost observer and the locale are shared by
 * the process, so each is put back before the test ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "src/game/autoloads.h"
#include "src/core/global.h"
#include "src/stores/items_db.h"
#include "src/core/log.h"
#include "src/stores/monster_appearance_db.h"
#include "src/services/web_socket_service_new.h"
#include "src/map/game_map.h"
#include "src/world/sprite_object_db.h"
#include "engine/i18n/TranslationServer.h"

namespace {

// The whole set of services starts from the packaged content, runs frames and
// shuts down without a warning: catches services that need one another in an
// order the list does not give them.
TEST(Autoloads, StartInOrderRunAndStopQuietly) {
    const std::filesystem::path user_dir = std::filesystem::path(testing::TempDir()) / "autoloads_user";
    // Emptied first, so that settings or caches left by an earlier run cannot change how the
    // services start.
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
                                     "EquipmentManager", "DragManager", "Toast", "UISound"})
                EXPECT_NE(tree.get_autoload(name), nullptr) << name;
            // The root's children stand in the order they were added, so this holds the log ahead
            // of the services that may write to it.
            EXPECT_EQ(tree.get_root()->get_child(0)->get_name(), "Log");
            ASSERT_NE(game::Global::get(), nullptr);
            ASSERT_NE(game::ItemsDB::get(), nullptr);

            // The services lower down book their costs in the map's tally and name objects in the player's language.
            std::vector<std::string> booked;
            // The observer writes into a local vector, so it has to be taken off again before that
            // vector goes out of scope.
            game::GameMap::frame_cost_observer = [&booked](std::string_view kind, std::int64_t, bool) {
                booked.emplace_back(kind);
            };
            auto* socket = dynamic_cast<game::WebSocketServiceNew*>(tree.get_autoload("WebSocketServiceNew"));
            auto* monsters = dynamic_cast<game::MonsterAppearanceDB*>(tree.get_autoload("MonsterAppearanceDB"));
            // Both hooks must have been connected by the setup; the assertion also keeps the calls
            // below from going through a null service or an empty hook.
            ASSERT_TRUE(socket && socket->links.note_frame_cost && monsters && monsters->note_frame_detail);
            socket->links.note_frame_cost("net test", 12.0);
            monsters->note_frame_detail("monster look", 3.0);
            // The flush hands the booked costs to the observer, so it comes before the observer is
            // removed; the reset then drops the tally so that these made-up costs reach no later
            // test.
            game::GameMap::flush_frame_cost();
            game::GameMap::frame_cost_observer = nullptr;
            game::GameMap::reset_frame_costs();
            EXPECT_NE(std::find(booked.begin(), booked.end(), "net test"), booked.end());
            EXPECT_NE(std::find(booked.begin(), booked.end(), "monster look"), booked.end());

            auto* objects = dynamic_cast<game::SpriteObjectDB*>(tree.get_autoload(game::SpriteObjectDB::NODE_NAME));
            ASSERT_TRUE(objects);
            const std::string before = engine::TranslationServer::get().get_locale();
            engine::TranslationServer::get().set_locale("en");
            // The same id is asked twice with only the locale changed between, so a name fixed at
            // loading would fail the second time. These checks are not fatal, so the old locale is
            // restored either way.
            EXPECT_EQ(objects->display_name(1), "Oak");
            engine::TranslationServer::get().set_locale("pl");
            EXPECT_EQ(objects->display_name(1), "Dąb");
            engine::TranslationServer::get().set_locale(before);
        }
        // Read only after the tree is gone. The first message is fetched only when the check
        // fails, so front() never meets an empty list.
        EXPECT_TRUE(capture.errors().empty()) << capture.errors().front();
        EXPECT_TRUE(capture.warnings().empty()) << capture.warnings().front();
    }
    engine::Paths::set_user_data_dir({});
    engine::Paths::set_data_root({});
}

}  // namespace
