#pragma once
// The skill bar's profession slot (Control/SkillBar/ProfessionSkill): a slot
// button that is no drag source and takes only a dragged skill that may sit
// there (the profession's main skill, or a learned `playdead`).

#include "src/ui/handlers/skill_button.h"

namespace game {

class ProfessionSkillButton : public SkillButton {
public:
    explicit ProfessionSkillButton(std::string name = "ProfessionSkill") : SkillButton(std::move(name), -1) {}

    [[nodiscard]] engine::Value _get_drag_data(engine::Vector2 at) override;
    [[nodiscard]] bool _can_drop_data(engine::Vector2 at, const engine::Value& data) override;
    void _drop_data(engine::Vector2 at, const engine::Value& data) override;
};

}  // namespace game
