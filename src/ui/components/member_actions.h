#pragma once
// The row of small action buttons at the end of a member row (guild and party lists): as
// wide on every row whatever it offers, so the columns before it line up; each button
// hidden until the row's rights show it.

#include "engine/ui/HBoxContainer.h"

namespace engine {
class Button;
}

namespace game {

class MemberActions : public engine::HBoxContainer {
public:
    explicit MemberActions(float width);
    // A hidden skinned button with a one-glyph face and a translated tooltip.
    engine::Button* add_action(const char* node, const char* face, const char* tooltip_key);
};

}  // namespace game
