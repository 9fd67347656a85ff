/*
 * Hands the tree to each group of scenes in turn, so that their paths can be started by name.
 */
#include "app/client_scenes.h"

#include "app/render_setup.h"
#include "src/dev/game_test_scene.h"
#include "src/dev/game_map_test_scene.h"
#include "src/dev/render_compare_scene.h"
#include "src/dev/step_test_scenes.h"
#include "src/game/game_root.h"
#include "src/menu/login_screen.h"
#include "src/menu/menu_scenes.h"
#include "src/menu/updater.h"
#include "src/ui/components/ui_scenes.h"
#include "src/ui/game_interface_scenes.h"

namespace client {

// The header spells these paths itself, without including the screens; a screen whose path changes
// alone stops the build here.
static_assert(game::LoginScreen::SCENE == DEFAULT_SCENE);
static_assert(game::Updater::SCENE == START_SCENE);

void register_client_scenes(engine::SceneTree& tree, const Display* display, std::vector<std::string> scene_args) {
    register_reference_scene(tree, display);
    game::GameMapTestScene::register_scene(tree, scene_args);
    game::GameTestScene::register_scene(tree, scene_args);
    game::StepTestScenes::register_scenes(tree);
    game::render_compare::RenderCompare::register_scene(tree, scene_args);
    game::GameRoot::register_scene(tree);
    game::register_game_interface_scenes(tree);
    game::register_menu_scenes(tree);
    // The words are moved away in this last call; a registration that needs them belongs above it.
    game::register_ui_scenes(tree, std::move(scene_args));
}

}  // namespace client
