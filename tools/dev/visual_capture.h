#pragma once
// Renders one registered interface scene (a screen, the HUD or a window) into a PNG of a chosen
// size, filled with the fixed sample data its scene and the words of the output path choose,
// so a layout is reviewed populated the same way on every run. The services keep running.
//
//   client --headless-render --tool visual_capture -- scenes/ui/HUD /abs/hud-chat.png [1100 620]
//
// Prints "Saved visual capture: <path>"; exit 0 saved, 2 wrong arguments, 3 the scene is not
// registered, 4 the picture was not saved.

#include <string>

#include "engine/core/ObjectRef.h"
#include "src/dev/review/visual_fixture.h"
#include "tools/dev/dev_tool.h"

namespace engine {
class Node;
class SubViewport;
}  // namespace engine

namespace tools {

class VisualCapture : public DevTool {
public:
    static constexpr std::string_view NAME = "visual_capture";
    static constexpr int SETTLE_FRAMES = 2;

    [[nodiscard]] int run(ToolRun& run) override;
    [[nodiscard]] int resume(ToolRun& run, double delta) override;
    [[nodiscard]] bool keeps_services() const override { return true; }

    // No per-frame, fixed-rate, input or timer work left in the subtree; still drawn.
    static void hold_still(engine::Node& node);

private:
    game::VisualFixture::Request _request;
    engine::ObjectRef<engine::SubViewport> _viewport;
    int _frames_left = SETTLE_FRAMES;
};

}  // namespace tools
