#pragma once
// The least equipment and backpack window (HUD/Control/EquipmentPanel): the thirteen
// equipment slots and the first backpack tab as empty frames, shown and hidden with
// "toggle_inventory" (through the HUD's keys and menu bar). It is where world drags of ground items land: the slot under
// the pointer names the place the pickup asks for.

#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/ui/PanelContainer.h"
#include "src/singletons/item_drop_target.h"
#include "src/ui/hud/hud_window.h"

namespace game {

class EquipmentPanel : public engine::PanelContainer, public ItemDropTarget, public HudWindow {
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

    // The HUD's menu bar and its "toggle_inventory" key open and close it through these.
    bool set_open(bool open, bool instant = false) override;
    [[nodiscard]] std::optional<bool> is_open() const override { return is_visible(); }
    bool toggle() override { return set_open(!is_visible()); }
    bool _on_open_pressed() override { return set_open(true); }
    bool _on_close_pressed() override { return set_open(false); }
    [[nodiscard]] engine::Control* body() const override { return _body.get(); }

private:
    [[nodiscard]] static int slot_at(const std::vector<engine::ObjectRef<engine::Control>>& slots, engine::Vector2 at);

    std::vector<engine::ObjectRef<engine::Control>> _equipment;
    std::vector<engine::ObjectRef<engine::Control>> _backpack;
    engine::ObjectRef<engine::Control> _body;
};

}  // namespace game
