/*
 * Lets the profession slot accept only skills the hotbar approves, and never start a drag. It is
 * built with slot index -1, which SkillButton's own drag and drop methods reject, hence the
 * overrides.
 */
#include "src/ui/handlers/profession_skill_button.h"

#include "src/ui/hud/hud_hotbar.h"

namespace game {

engine::Value ProfessionSkillButton::_get_drag_data(engine::Vector2 /*at*/) { return nullptr; }

bool ProfessionSkillButton::_can_drop_data(engine::Vector2 /*at*/, const engine::Value& data) {
    return _hotbar && data.is_object() && engine::val::get_string(data, "type") == "skill" &&
           _hotbar->can_assign_profession_skill(engine::val::get_string(data, "skill_id"));
}

void ProfessionSkillButton::_drop_data(engine::Vector2 at, const engine::Value& data) {
    if (_can_drop_data(at, data)) _hotbar->assign_profession_skill(engine::val::get_string(data, "skill_id"));
}

}  // namespace game
