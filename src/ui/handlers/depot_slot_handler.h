#pragma once
// One button of the depot grid: a depot slot (tab 0 or 1) or a guild stash slot.
// It keeps the physical slot it shows, whatever the sort order on screen, and
// hands drags, drops and the pointer's rest to its window, which alone decides;
// it shows the rich item tooltip of what it holds.
//
//   DepotSlotHandler (32 x 32)
//     ItemIcon, CountLabel (made once, reused)

#include <memory>
#include <optional>
#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/ui/TextureButton.h"
#include "src/ui/handlers/item_drag_payload.h"

namespace engine {
class Label;
class TextureRect;
}  // namespace engine

namespace game {

class DepotPanel;

class DepotSlotHandler : public engine::TextureButton {
public:
    explicit DepotSlotHandler(std::string name, DepotPanel* panel);

    engine::ObjectRef<DepotPanel> depot_panel;
    int tab_index = 0;
    int slot_index = 0;
    bool guild_stash = false;

    [[nodiscard]] ItemLocation location() const;
    [[nodiscard]] engine::TextureRect* icon() const { return _icon.get(); }
    [[nodiscard]] engine::Label* count_label() const { return _count.get(); }

    [[nodiscard]] engine::Value _get_drag_data(engine::Vector2 at) override;
    [[nodiscard]] bool _can_drop_data(engine::Vector2 at, const engine::Value& data) override;
    void _drop_data(engine::Vector2 at, const engine::Value& data) override;
    [[nodiscard]] std::unique_ptr<engine::Control> _make_custom_tooltip(const std::string& text) override;

private:
    engine::ObjectRef<engine::TextureRect> _icon;
    engine::ObjectRef<engine::Label> _count;
};

}  // namespace game
