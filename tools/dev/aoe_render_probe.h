#pragma once
// Draws one hostile cast countdown telegraph off-screen beside a white control square and
// checks that the telegraph really reaches the picture.
//
//   client --headless-render --tool aoe_render_probe [-- /abs/probe.png]
//
// Prints "indicator=<stats>" and "control=<stats>" (JSON); exit 0 passed, 2 the telegraph
// refused its configuration, 3 the picture was not saved, 4 the pixel check failed.

#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2i.h"
#include "tools/dev/dev_tool.h"

namespace engine {
class SubViewport;
}

namespace tools {

class AoeRenderProbe : public DevTool {
public:
    static constexpr std::string_view NAME = "aoe_render_probe";
    static constexpr std::string_view DEFAULT_FILE = "aoe-render-probe.png";
    static constexpr engine::Vector2i VIEW_SIZE{384, 256};
    static constexpr engine::Rect2i INDICATOR_REGION{40, 40, 176, 176};
    static constexpr engine::Rect2i CONTROL_REGION{320, 112, 32, 32};
    static constexpr int REFUSED = 2;
    static constexpr int NOT_SAVED = 3;
    static constexpr int SETTLE_FRAMES = 2;

    [[nodiscard]] int run(ToolRun& run) override;
    [[nodiscard]] int resume(ToolRun& run, double delta) override;
    [[nodiscard]] bool keeps_services() const override { return true; }

private:
    std::string _output;
    engine::ObjectRef<engine::SubViewport> _viewport;
    int _frames_left = SETTLE_FRAMES;
};

}  // namespace tools
