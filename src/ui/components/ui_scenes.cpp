/*
 * Hands the scene tree to each interface component's own scene registration in turn; only the
 * docking test scene also receives the command-line words.
 */
#include "src/ui/components/ui_scenes.h"

#include "src/ui/components/docking_test_scene.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_look_gallery.h"

namespace game {

void register_ui_scenes(engine::SceneTree& tree, const std::vector<std::string>& args) {
    PanelTitleBar::register_scene(tree);
    WindowLookGallery::register_scene(tree);
    DockingTestScene::register_scene(tree, args);
}

}  // namespace game
