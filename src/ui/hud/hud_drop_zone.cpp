#include "src/ui/hud/hud_drop_zone.h"

#include "src/ui/hud/hud_hotbar.h"

namespace game {

bool HudDropZone::_can_drop_data(engine::Vector2 /*at*/, const engine::Value& data) {
    return data.is_object() && engine::val::get_string(data, "origin") == "skill_bar" && data.contains("slot_index");
}

void HudDropZone::_drop_data(engine::Vector2 at, const engine::Value& data) {
    if (_can_drop_data(at, data)) _hotbar.clear_skill_slot(static_cast<int>(engine::val::get_int(data, "slot_index", -1)));
}

}  // namespace game
