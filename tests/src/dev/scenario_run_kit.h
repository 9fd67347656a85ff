#pragma once
// A scenario of the scripted game scene played in the test's own tree on a manual clock,
// against the local world it starts in-process: frames of 1/60 s once the game scene is up
// (before, the lobby's road runs on a standing clock with the network given its turn).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/net/NetworkLoop.h"
#include "src/dev/game_test_scene.h"
#include "src/dev/scenario_runner.h"
#include "src/game/autoloads.h"
#include "src/game/game_root.h"
#include "src/ui/game_interface_scenes.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace testdev {

class ScenarioRunKit : public ::testing::Test {
protected:
    explicit ScenarioRunKit(std::string folder) : _folder(std::move(folder)) {}

    void SetUp() override {
        dir = testfixture::open_user_folder(_folder);
        testfixture::load_packaged_translations().set_locale("en");
        engine::Paths::set_data_root(SOURCE_ROOT);
        engine::Clock::set_manual(true);
        tree = std::make_unique<engine::SceneTree>();
        game::add_autoloads(*tree);
        tree->register_scene("scenes/menu/LoginScreen", [] { return std::make_unique<engine::Node>("LoginScreen"); });
        game::GameRoot::register_scene(*tree);
        game::register_game_interface_scenes(*tree);
    }
    void TearDown() override {
        tree.reset();
        engine::Paths::set_data_root({});
        testfixture::close_user_folder(dir);
    }
    void frame() {
        if (!dynamic_cast<game::GameRoot*>(tree->get_current_scene())) {
            engine::NetworkLoop::main().wait(2);
            tree->step(0.0);
            return;
        }
        engine::Clock::advance_seconds(1.0 / 60.0);
        tree->step(1.0 / 60.0);
    }
    // Plays the scenario until its last step (its end_run); the game scene, or null.
    game::GameRoot* play_until_done(const char* name) {
        game::GameTestScene::register_scene(*tree, {name});
        if (!tree->change_scene_to_file(game::GameTestScene::PATH)) return nullptr;
        for (int i = 0; i < 3000 && !(runner() && runner()->timeline_done()); ++i) {
            frame();
            if (!runner() || !runner()->failure().empty()) return nullptr;
        }
        return runner()->timeline_done() ? dynamic_cast<game::GameRoot*>(tree->get_current_scene()) : nullptr;
    }
    [[nodiscard]] game::ScenarioRunner* runner() const {
        return dynamic_cast<game::ScenarioRunner*>(tree->get_root()->get_node(game::ScenarioRunner::NODE_NAME));
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::SceneTree> tree;

private:
    std::string _folder;
};

}  // namespace testdev
