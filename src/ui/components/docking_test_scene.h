#pragma once
// A test scene of dockable windows over a plain backdrop with the lane guides
// shown: three windows open on the lanes; with the argument "reflow" a fourth,
// full-height window opens after a third of a second in the middle and the
// docking moves the others aside. In a window the player drags, folds,
// resizes and closes them; the buttons in the bottom strip open them again.
//   client --headless-render --scene scenes/test/Docking --capture dock.png --frames 60
//   client --headless-render --scene scenes/test/Docking reflow --capture reflow.png --frames 60

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Control.h"

namespace engine {
class SceneTree;
}

namespace game {

class DockingTestWindow;

class DockingTestScene : public engine::Control {
public:
    static constexpr std::string_view SCENE = "scenes/test/Docking";
    static constexpr int REFLOW_FRAME = 20;

    explicit DockingTestScene(bool reflow = false);

    static void register_scene(engine::SceneTree& tree, std::vector<std::string> args = {});

    [[nodiscard]] const std::vector<DockingTestWindow*>& windows() const { return _windows; }

    void _ready() override;
    void _process(double delta) override;

private:
    bool _reflow;
    int _frames = 0;
    std::vector<DockingTestWindow*> _windows;
};

}  // namespace game
