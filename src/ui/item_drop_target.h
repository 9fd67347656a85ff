#pragma once
// A window that takes ground items dropped on it (the HUD's equipment panel): its
// equipment slots and its backpack slots, read at the pointer.

#include "engine/core/Value.h"
#include "engine/core/Vector2.h"

namespace game {

class ItemDropTarget {
public:
    [[nodiscard]] virtual bool drop_target_visible() const = 0;
    [[nodiscard]] virtual bool drop_target_contains(engine::Vector2 screen) const = 0;
    // The equipment slot under the pointer, -1 when none or the content is hidden.
    [[nodiscard]] virtual int get_slot_under_mouse() const = 0;
    // The backpack location {"loc", "tab", "slot"} under the pointer, empty when none.
    [[nodiscard]] virtual engine::Value get_container_location_under_mouse() const = 0;

protected:
    ~ItemDropTarget() = default;
};

}  // namespace game
