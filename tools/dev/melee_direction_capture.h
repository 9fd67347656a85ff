#pragma once
// Draws every melee swing and close-combat knight effect facing each of the eight directions
// on one labelled sheet, all frozen at one moment of the swing (the impact frame by default).
//
//   client --headless-render --tool melee_direction_capture -- /abs/sheet.png [phase 0..1] [left|right]
//
// Prints "Saved 96 melee direction samples: <path>"; exit 0 saved, 2 wrong arguments, 3 an
// effect refused its configuration, 4 no picture or not saved.

#include "engine/core/ObjectRef.h"
#include "src/dev/review/melee_sheet.h"
#include "tools/dev/dev_tool.h"

namespace engine {
class Node2D;
class SubViewport;
}  // namespace engine

namespace game {
class EffectNode;
}

namespace tools {

class MeleeDirectionCapture : public DevTool {
public:
    static constexpr std::string_view NAME = "melee_direction_capture";
    static constexpr int REFUSED = 3;
    static constexpr int NOT_SAVED = 4;
    static constexpr int SETTLE_FRAMES = 2;
    static constexpr std::int64_t SOURCE_ID = 7001;
    static constexpr std::int64_t TARGET_ID = 7002;

    [[nodiscard]] int run(ToolRun& run) override;
    [[nodiscard]] int resume(ToolRun& run, double delta) override;

    // The effect of a row configured for one cell, frozen at the moment of the swing; null when
    // it refused its configuration. `sheet` holds it (and the whirl's target).
    [[nodiscard]] static game::EffectNode* make_effect(engine::Node2D& sheet, int row, int column,
                                                       const game::MeleeSheet::Request& request);

private:
    game::MeleeSheet::Request _request;
    engine::ObjectRef<engine::SubViewport> _viewport;
    int _frames_left = SETTLE_FRAMES;
};

}  // namespace tools
