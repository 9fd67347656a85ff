/*
 * Names the frame node and gives it its window before the tree takes ownership through
 * add_autoload; the returned pointer is borrowed from the tree.
 */
#include "app/window_frame_setup.h"

#include <memory>
#include <string>

#include "engine/core/SceneTree.h"
#include "src/ui/components/window_frame.h"

namespace client {

game::WindowFrame* add_window_frame(engine::SceneTree& tree, engine::WindowControl* window) {
    auto frame = std::make_unique<game::WindowFrame>();
    frame->set_name(std::string(game::WindowFrame::NODE_NAME));
    frame->set_window_control(window);
    return static_cast<game::WindowFrame*>(tree.add_autoload(std::move(frame)));
}

}  // namespace client
