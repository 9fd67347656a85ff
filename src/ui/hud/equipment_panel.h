#pragma once
// The least equipment and backpack window (HUD/Control/EquipmentPanel): the thirteen
// equipment slots and the first backpack tab as empty frames, shown and hidden with
// "toggle_inventory". It is where world drags of ground items land: the slot under
// the pointer names the place the pickup asks for.

#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/ui/PanelContainer.h"
#include "src/singletons/item_drop_target.h"

namespace game {

class EquipmentPanel : public engine::PanelContainer, public ItemDropTarget {
public:
    static constexpr const char* NODE_NAME = "EquipmentPanel";
    static constexpr float SLOT_SIZE = 34.0f;
    static constexpr int COLUMNS = 5;

    EquipmentPanel();

    [[nodiscard]] bool drop_target_visible() const override { return is_visible_in_tree(); }
    [[nodiscard]] bool drop_target_contains(engine::Vector2 screen) const override;
    [[nodiscard]] int get_slot_under_mouse() const override;
    [[nodiscard]] engine::Value get_container_location_under_mouse() const override;

    [[nodiscard]] engine::Control* equipment_slot(int slot) const;
    [[nodiscard]] engine::Control* backpack_slot(int slot) const;

    void _unhandled_input(engine::InputEvent& event) override;

private:
    [[nodiscard]] static int slot_at(const std::vector<engine::ObjectRef<engine::Control>>& slots, engine::Vector2 at);

    std::vector<engine::ObjectRef<engine::Control>> _equipment;
    std::vector<engine::ObjectRef<engine::Control>> _backpack;
};

}  // namespace game
