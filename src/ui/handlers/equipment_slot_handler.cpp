/*
 * Passes drags and drops on a doll slot to the equipment window found among its ancestors. A drag
 * is identified by the slot index read from the node's name, a drop by its position converted to
 * window coordinates. Renaming a slot node therefore changes which equipment slot it drags from.
 */
#include "src/ui/handlers/equipment_slot_handler.h"

#include <charconv>

#include "src/stores/equipment_manager.h"
#include "src/ui/handlers/item_slot_props.h"
#include "src/ui/hud/equipment_panel.h"

namespace game {

EquipmentSlotHandler::EquipmentSlotHandler(std::string name) : engine::Button(std::move(name)) {}

// Slot3 gives 2, while Slot, Slot0 and Slot3x give -1.
int EquipmentSlotHandler::slot_index_of(std::string_view name) {
    constexpr std::string_view PREFIX = "Slot";
    if (!name.starts_with(PREFIX) || name.size() == PREFIX.size()) return -1;
    const std::string_view digits = name.substr(PREFIX.size());
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars stops at the first character that is no digit, so the end must be compared to
    // refuse Slot3x; a number too large for int is reported through the error.
    if (error != std::errc() || end != digits.data() + digits.size()) return -1;
    return number >= 1 && number <= EquipmentManager::EQUIP_SLOT_COUNT ? number - 1 : -1;
}

EquipmentPanel* EquipmentSlotHandler::_window() const {
    for (engine::Node* n = get_parent(); n; n = n->get_parent())
        if (auto* window = dynamic_cast<EquipmentPanel*>(n)) return window;
    return nullptr;
}

engine::Vector2 EquipmentSlotHandler::_in_window(const EquipmentPanel& window, engine::Vector2 at) const {
    // Goes through the shared canvas space: with the slot at 100, 50 and the window at 40, 20,
    // both unscaled, the point 5, 5 becomes 105, 55 and then 65, 35.
    const engine::Vector2 screen = get_global_transform_with_canvas().xform(at);
    return window.get_global_transform_with_canvas().affine_inverse().xform(screen);
}

engine::Value EquipmentSlotHandler::_get_drag_data(engine::Vector2 /*at*/) {
    EquipmentPanel* window = _window();
    return window ? window->_get_drag_data_for_slot(slot_index()) : engine::Value();
}

bool EquipmentSlotHandler::_can_drop_data(engine::Vector2 at, const engine::Value& data) {
    EquipmentPanel* window = _window();
    return window && window->_can_drop_data(_in_window(*window, at), data);
}

void EquipmentSlotHandler::_drop_data(engine::Vector2 at, const engine::Value& data) {
    if (EquipmentPanel* window = _window()) window->_drop_data(_in_window(*window, at), data);
}

std::unique_ptr<engine::Control> EquipmentSlotHandler::_make_custom_tooltip(const std::string& /*text*/) {
    return item_slot_props::build_tooltip(*this, "");
}

}  // namespace game
