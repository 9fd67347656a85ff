#include "src/dev/game_test_scene.h"

#include <cstdio>
#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "src/dev/scenario.h"
#include "src/dev/scenario_runner.h"
#include "src/singletons/log.h"

namespace game {

void GameTestScene::register_scene(engine::SceneTree& tree, std::vector<std::string> args) {
    tree.register_scene(std::string(PATH), [&tree, args = std::move(args)]() -> std::unique_ptr<engine::Node> {
        auto placeholder = std::make_unique<engine::Node>("GameTest");
        std::string error;
        std::optional<Scenario> scenario;
        if (args.empty()) error = "no scenario named: " + std::string(USAGE);
        else scenario = Scenario::load(engine::Paths::data_root(), args[0], &error);
        if (!scenario) {
            std::fprintf(stderr, "%s\n", error.c_str());
            if (Log* log = Log::get()) log->error("scenario_refused", {{"reason", error}});
            tree.quit(2);
            return placeholder;
        }
        // Under the root, not the scene: it changes the scene itself.
        if (engine::Node* old = tree.get_root()->get_node(ScenarioRunner::NODE_NAME)) old->queue_free();
        tree.get_root()->add_child(std::make_unique<ScenarioRunner>(std::move(*scenario), args[0]));
        return placeholder;
    });
}

}  // namespace game
