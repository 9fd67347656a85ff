#pragma once
// Review pictures of the fog and the storm as the game animates them: the town under fog
// on every ground cell at dawn, at noon and four seconds later (the fog's own clock runs),
// and a night storm with lightning seen from inside a house, where the rain ends softly
// along the roof's outline.
//
//   client --headless-render --tool fog_variation_capture -- /abs/out
//
// Writes "fog-fullscreen-dawn", "-noon", "-later" and "storm-flash-soft-shelter-edge" (each
// with the base's companions); exit 0, 2 wrong arguments or no renderer.

#include <string_view>

#include "tools/dev/world_capture_base.h"

namespace tools {

class FogVariationCapture : public WorldCaptureBase {
public:
    static constexpr std::string_view TAG = "FOG_VARIATION";
    static constexpr const char* MAP = "quelmark-world";

protected:
    void _run() override;
    [[nodiscard]] std::string_view _tag() const override { return TAG; }

private:
    void _fog_every_ground_cell();
};

}  // namespace tools
