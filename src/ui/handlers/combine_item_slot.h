#pragma once
// One of the combining window's five places (0 the base, 1 to 4 the copies).
// A drop target only: it takes an item dragged from the backpack and hands it to
// the window, which judges it; it starts no drag and shows no item tooltip, and
// nothing is sent on a drop.

#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/ui/TextureButton.h"

namespace game {

class CombineItemsWindow;

class CombineItemSlot : public engine::TextureButton {
public:
    CombineItemSlot(std::string name, CombineItemsWindow* window, int index);

    engine::ObjectRef<CombineItemsWindow> combine_window;
    int combine_index = 0;

    // An item payload whose place is the backpack ("inv"); every other payload is refused.
    [[nodiscard]] static bool accepts(const engine::Value& data);

    [[nodiscard]] bool _can_drop_data(engine::Vector2 at, const engine::Value& data) override;
    void _drop_data(engine::Vector2 at, const engine::Value& data) override;
};

}  // namespace game
