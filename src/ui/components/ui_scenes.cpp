#include "src/ui/components/ui_scenes.h"

#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_look_gallery.h"

namespace game {

void register_ui_scenes(engine::SceneTree& tree) {
    PanelTitleBar::register_scene(tree);
    WindowLookGallery::register_scene(tree);
}

}  // namespace game
