#pragma once
// The ping wheel: four ring sectors around the point where a team-ping gesture
// began (on my way to the right, assist below, retreat to the left, danger above)
// with the chosen one lit, and a caption under it naming the kind, or the cancel
// text while the pointer is still within the dead zone. Takes no pointer input.

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Vector2.h"
#include "engine/ui/Control.h"

namespace game {

class TeamPingWheel : public engine::Control {
public:
    static constexpr float RADIUS = 86.0f;
    static constexpr float DEADZONE = 20.0f;
    // Sector order: index 0 right, 1 down, 2 left, 3 up (screen angles grow clockwise).
    static constexpr std::array<std::string_view, 4> KINDS = {"on_my_way", "assist", "retreat", "danger"};
    static constexpr int ARC_POINTS = 17;
    static constexpr float SECTOR_GAP = 0.025f;  // radians left out at each side of a sector
    static constexpr float SYMBOL_DISTANCE = 54.0f;
    static constexpr float SYMBOL_SIZE = 12.0f;
    static constexpr int CAPTION_SIZE = 13;
    static constexpr int CAPTION_OUTLINE = 4;

    explicit TeamPingWheel(std::string name = "TeamPingWheel");

    void open_at(engine::Vector2 screen_pos);
    void point_at(engine::Vector2 screen_pos);
    // The kind a drag of this displacement selects; empty within the dead zone.
    [[nodiscard]] static std::string kind_for_drag(engine::Vector2 displacement);
    // The caption as drawn: the chosen kind's name, else the cancel text.
    [[nodiscard]] std::string caption() const;

    engine::Vector2 origin;
    std::string selected;

    void _draw() override;

private:
    void _draw_sector(int index);
    void _draw_caption();

    engine::Vector2 _centre;
};

}  // namespace game
