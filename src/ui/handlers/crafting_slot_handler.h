#pragma once
// One ingredient place of the crafting window (row `slot_index`). It takes only
// the ingredient its row wants, as a whole stack, offers the item placed in it
// for a drag back out, and shows the item tooltip; every decision is the window's
// and every change arrives with the server's next snapshot.

#include <memory>
#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/ui/TextureButton.h"
#include "src/ui/handlers/item_drag_payload.h"

namespace engine {
class TextureRect;
}

namespace game {

class CraftingWindow;

class CraftingSlotHandler : public engine::TextureButton {
public:
    static constexpr float SIZE = 32.0f;

    CraftingSlotHandler(std::string name, CraftingWindow* window, int index);

    engine::ObjectRef<CraftingWindow> crafting_window;
    int slot_index = 0;

    [[nodiscard]] ItemLocation location() const { return {"craft", 0, slot_index}; }
    [[nodiscard]] engine::TextureRect* icon() const { return _icon.get(); }

    [[nodiscard]] engine::Value _get_drag_data(engine::Vector2 at) override;
    [[nodiscard]] bool _can_drop_data(engine::Vector2 at, const engine::Value& data) override;
    void _drop_data(engine::Vector2 at, const engine::Value& data) override;
    [[nodiscard]] std::unique_ptr<engine::Control> _make_custom_tooltip(const std::string& text) override;

private:
    engine::ObjectRef<engine::TextureRect> _icon;
};

}  // namespace game
