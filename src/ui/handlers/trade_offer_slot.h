#pragma once
// One cell of a trade offer: a dark square with the offered item's picture, its
// count at the bottom right and its socket marker at the top left. On the own
// side (editable) an item payload with an instance id dropped on it, and a left
// press on it, go to the owning trade window, which alone decides what they do;
// the partner's cells take nothing. A highlighted cell shows a change the
// partner just made.
//
//   TradeOfferSlot (panel, 40 x 40)
//     IconCenter (centring box) / Icon (32 x 32)
//     Count (bottom right), Sockets (top left)

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextureRect.h"

namespace game {

class TradeWindow;

class TradeOfferSlot : public engine::Panel {
public:
    static constexpr float SLOT_SIZE = 40.0f;
    static constexpr float ICON_SIZE = 32.0f;

    explicit TradeOfferSlot(std::string name = "TradeOfferSlot");

    engine::ObjectRef<TradeWindow> trade_window;
    int slot_index = -1;
    bool editable = false;

    [[nodiscard]] engine::TextureRect* icon() const { return _icon.get(); }
    [[nodiscard]] engine::Label* count_label() const { return _count.get(); }
    [[nodiscard]] engine::Label* sockets_label() const { return _sockets.get(); }
    void set_highlighted(bool on);
    [[nodiscard]] bool is_highlighted() const { return _highlighted; }

    [[nodiscard]] bool _can_drop_data(engine::Vector2 at, const engine::Value& data) override;
    void _drop_data(engine::Vector2 at, const engine::Value& data) override;
    void _gui_input(engine::InputEvent& event) override;
    [[nodiscard]] std::unique_ptr<engine::Control> _make_custom_tooltip(const std::string& text) override;

    // The instance id an item payload carries, 0 for any other payload.
    [[nodiscard]] static std::int64_t dropped_iid(const engine::Value& data);

private:
    engine::ObjectRef<engine::TextureRect> _icon;
    engine::ObjectRef<engine::Label> _count;
    engine::ObjectRef<engine::Label> _sockets;
    bool _highlighted = false;
};

}  // namespace game
