#pragma once
// The client window's own frame (title bar, buttons, resize edges), added for the life of the
// process.

namespace engine {
class SceneTree;
class WindowControl;
}  // namespace engine

namespace game {
class WindowFrame;
}

namespace client {

// Made with the window it frames before it enters the tree: the frame decides on entering
// whether it stands in for the system's decorations, and without a window it stays hidden.
game::WindowFrame* add_window_frame(engine::SceneTree& tree, engine::WindowControl* window);

}  // namespace client
