#pragma once
// The team-ping markers on the world: every live marker on the own character's
// floor, drawn over its tile's centre with the sender's name and the kind beside
// it, redrawn each frame so the ring pulses and the last second fades. Off-screen
// markers are skipped. Takes no pointer input.

#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/render/Node2D.h"
#include "engine/ui/Control.h"

namespace game {


class TeamPingWorldOverlay : public engine::Control {
public:
    static constexpr float MARKER_RADIUS = 15.0f;
    static constexpr float SCREEN_MARGIN = 24.0f;
    static constexpr int CAPTION_SIZE = 11;
    static constexpr int CAPTION_OUTLINE = 3;
    static constexpr float CAPTION_RISE = 26.0f;  // baseline above the marker's centre

    explicit TeamPingWorldOverlay(std::string name = "TeamPingWorldOverlay");

    engine::ObjectRef<engine::Node2D> game;  // the game scene's root
    // The markers drawn by the last redraw.
    [[nodiscard]] int drawn_markers() const { return _drawn; }
    // "%s · %s": the sender and the kind's name.
    [[nodiscard]] static std::string caption_of(const std::string& sender, const std::string& kind);

    void _process(double delta) override;
    void _draw() override;

private:
    int _drawn = 0;
};

}  // namespace game
