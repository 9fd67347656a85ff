#pragma once
// One cell of the stall's manage grid: a dark square with the listed item's
// picture, its price at the bottom right and its socket marker at the top left.
// Any item payload with an instance id dropped on it, and a left press on it,
// go to the owning stall window, which alone decides what they do.
//
//   ShopManageSlot (panel, 40 x 40)
//     IconCenter (centring box) / Icon (32 x 32)
//     Price (bottom right), Sockets (top left)

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextureRect.h"

namespace game {

class ShopWindow;

class ShopManageSlot : public engine::Panel {
public:
    static constexpr float SLOT_SIZE = 40.0f;
    static constexpr float ICON_SIZE = 32.0f;

    explicit ShopManageSlot(std::string name = "ShopManageSlot");

    engine::ObjectRef<ShopWindow> shop_window;
    int slot_index = -1;

    [[nodiscard]] engine::TextureRect* icon() const { return _icon.get(); }
    [[nodiscard]] engine::Label* price_label() const { return _price.get(); }
    [[nodiscard]] engine::Label* sockets_label() const { return _sockets.get(); }

    [[nodiscard]] bool _can_drop_data(engine::Vector2 at, const engine::Value& data) override;
    void _drop_data(engine::Vector2 at, const engine::Value& data) override;
    void _gui_input(engine::InputEvent& event) override;
    [[nodiscard]] std::unique_ptr<engine::Control> _make_custom_tooltip(const std::string& text) override;

    // The instance id a drop would list: an item payload's `iid`, 0 for any other payload.
    [[nodiscard]] static std::int64_t dropped_iid(const engine::Value& data);

private:
    engine::ObjectRef<engine::TextureRect> _icon;
    engine::ObjectRef<engine::Label> _price;
    engine::ObjectRef<engine::Label> _sockets;
};

}  // namespace game
