#pragma once
// The scripted game scene played in the test's own tree: a scenario to its end or to the end
// of its timeline, and the same with the input attached for the scenarios that hold keys.

#include "engine/input/Input.h"
#include "src/dev/game_test_scene.h"
#include "src/ui/hud/hud.h"
#include "tests/src/dev/scenario_run_kit.h"

class GameTestSceneRun : public testdev::ScenarioRunKit {
protected:
    GameTestSceneRun() : ScenarioRunKit("game_test_scene") {}
    // Plays a scenario to its end; the HUD of its scene, or null when the run failed.
    game::HUD* play(const char* name) {
        game::GameTestScene::register_scene(*tree, {name});
        if (!tree->change_scene_to_file(game::GameTestScene::PATH)) return nullptr;
        for (int i = 0; i < 4000 && !tree->is_quitting(); ++i) {
            frame();
            if (!runner() || !runner()->failure().empty()) return nullptr;
        }
        return tree->is_quitting() ? dynamic_cast<game::HUD*>(tree->get_first_node_in_group("hud")) : nullptr;
    }
    // Plays a scenario until its timeline is done; its game scene, or null when the run failed.
    game::GameRoot* play_timeline(const char* name) { return play_until_done(name); }
};

// The stall and pings scenarios, as the client plays them: held keys and the pointer's place follow the input.
class ShowcaseRun : public GameTestSceneRun {
protected:
    void SetUp() override {
        GameTestSceneRun::SetUp();
        engine::Input::get().attach(*tree);
    }
    void TearDown() override {
        engine::Input::get().reset();
        GameTestSceneRun::TearDown();
    }
};
