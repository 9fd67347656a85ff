#pragma once
// The packaged overhead display of one character, scenes/ui/components/EntityUI:
// the name and title rows, the badge, the HP bar (ghost, shield and fill in that
// drawing order), the mana row, the action row and the bubble stack. Its origin is
// its horizontal centre; the world overlay places, styles and fills it.
//
//   EntityUI
//     NameLabel, PartyNameLabel, Badge, HPBarGhost, ShieldBar, HPBar, ManaBar, ActionBar, ChatContainer

#include <string_view>

#include "engine/ui/Control.h"

namespace engine {
class SceneTree;
}

namespace game {

class EntityUI : public engine::Control {
public:
    static constexpr std::string_view SCENE = "scenes/ui/components/EntityUI";
    // The frame in display units: the badge left of the bars, the bars 40 wide.
    static constexpr float BAR_LEFT = -16.0f;
    static constexpr float BAR_WIDTH = 40.0f;
    static constexpr float HP_HEIGHT = 6.0f;
    static constexpr float ROW_HEIGHT = 3.0f;
    static constexpr float BADGE_SIZE = 8.0f;
    static constexpr float LABEL_WIDTH = 240.0f;

    explicit EntityUI(std::string name = "EntityUI");

    static void register_scene(engine::SceneTree& tree);
};

}  // namespace game
