/*
 * Checks a scenario's name and registers a scene whose factory loads that scenario and hands it to
 * a runner node. The factory returns an empty placeholder on success and on refusal alike, because
 * the runner hangs under the tree's root. The scenario is loaded once for the check and again when
 * the scene is built, so the factory handles a failed load itself.
 */
#include "src/dev/game_test_scene.h"

#include <cstdio>
#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "src/dev/scenario.h"
#include "src/dev/scenario_runner.h"
#include "src/core/log.h"

namespace game {

std::string GameTestScene::check_arguments(const std::vector<std::string>& args) {
    const std::string scene(PATH);
    if (args.size() != 1) return scene + " takes one argument: " + std::string(USAGE);
    std::string error;
    const std::optional<Scenario> scenario = Scenario::load(engine::Paths::data_root(), args[0], &error);
    if (!scenario) return scene + ": " + error;
    // A scenario can load and still be unplayable, so the runner has its own say; its message is
    // prefixed with the scenario's file name.
    if (std::string problem = ScenarioRunner::check(*scenario); !problem.empty())
        return scene + ": " + args[0] + ".json: " + problem;
    return {};
}

void GameTestScene::register_scene(engine::SceneTree& tree, std::vector<std::string> args) {
    tree.register_scene(std::string(PATH), [&tree, args = std::move(args)]() -> std::unique_ptr<engine::Node> {
        auto placeholder = std::make_unique<engine::Node>("GameTest");
        std::string error;
        std::optional<Scenario> scenario;
        if (args.empty()) error = std::string(PATH) + " takes one argument: " + std::string(USAGE);
        else scenario = Scenario::load(engine::Paths::data_root(), args[0], &error);
        // Also catches empty arguments, which keeps args[0] below within bounds.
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
    }, engine::SceneArguments{std::string(USAGE), check_arguments});
}

}  // namespace game
