#pragma once
// One slot of the equipment window's doll (EquipmentGrid/<column>/Slot1 .. Slot13;
// the number minus one is the equipment slot). It shows the rich item tooltip and
// hands its drags and drops to the window, which knows the doll's rules and finds
// the doll slot under the pointer.

#include <memory>
#include <string>

#include "engine/ui/Button.h"

namespace game {

class EquipmentPanel;

class EquipmentSlotHandler : public engine::Button {
public:
    explicit EquipmentSlotHandler(std::string name);

    // Slot1 is 0, Slot13 is 12; -1 for a name that is no doll slot.
    [[nodiscard]] static int slot_index_of(std::string_view name);
    [[nodiscard]] int slot_index() const { return slot_index_of(get_name()); }

    [[nodiscard]] engine::Value _get_drag_data(engine::Vector2 at) override;
    [[nodiscard]] bool _can_drop_data(engine::Vector2 at, const engine::Value& data) override;
    void _drop_data(engine::Vector2 at, const engine::Value& data) override;
    [[nodiscard]] std::unique_ptr<engine::Control> _make_custom_tooltip(const std::string& text) override;

private:
    [[nodiscard]] EquipmentPanel* _window() const;
    // A point of this slot in the window's own coordinates.
    [[nodiscard]] engine::Vector2 _in_window(const EquipmentPanel& window, engine::Vector2 at) const;
};

}  // namespace game
