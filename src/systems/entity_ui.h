#pragma once
// The packaged overhead display of one character, scenes/ui/components/EntityUI:
// the name and title rows, the badge, the HP bar (ghost, shield and fill in that
// drawing order), the mana row, the action row and the bubble stack. Its origin is
// its horizontal centre; the world overlay places, styles and fills it.
//
//   EntityUI
//     NameLabel, PartyNameLabel, Badge, HPBarGhost, ShieldBar, HPBar, ManaBar, ActionBar, ChatContainer
//
// Most characters of a crowd never show a title, a shield, an action row or a bubble: those
// parts are made the first time each is wanted (`make_part`) and kept, in the place among
// the display's children they have when all are there.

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

    // The parts made when first wanted.
    enum class Part { TITLE, SHIELD, ACTION, BUBBLES };
    // The part's node (made, styled and put in its place if it was not there yet).
    engine::Control* make_part(Part part);
    // A child added later (the guild tag) is put after every child that comes before it in
    // the display's order, and before those after it.
    void put_in_place(engine::Node& child);

    static void register_scene(engine::SceneTree& tree);
};

}  // namespace game
