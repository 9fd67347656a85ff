/*
 * Shows one offered item and passes the player's gestures on to the trade window. The constructor
 * builds the icon and two corner labels and keeps references to them; the accessors hand these out
 * to be filled, as the slot itself never sets an item. Drops and left presses both end in a call
 * on trade_window with slot_index, so these two fields and editable must be set before the cell
 * can pass anything on.
 */
#include "src/ui/handlers/trade_offer_slot.h"

#include "engine/input/InputEventMouseButton.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/handlers/item_drag_payload.h"
#include "src/ui/handlers/item_slot_props.h"
#include "src/ui/handlers/item_tooltip_button.h"
#include "src/ui/overlays/trade_window.h"

namespace game {

using engine::Value;

namespace {

constexpr engine::Color FILL{0.06f, 0.045f, 0.03f, 0.92f};
constexpr engine::Color CHANGED_FILL{0.32f, 0.22f, 0.04f, 0.95f};
constexpr engine::Color CHANGED_BORDER{1.0f, 0.82f, 0.3f, 1.0f};
constexpr engine::Color SOCKET_BLUE{0.46f, 0.78f, 0.94f};

}  // namespace

TradeOfferSlot::TradeOfferSlot(std::string name) : engine::Panel(std::move(name)) {
    set_custom_minimum_size({SLOT_SIZE, SLOT_SIZE});
    set_mouse_filter(MouseFilter::STOP);
    // Gives the normal style at once; without this call the cell would keep the theme's panel
    // until its first highlight change.
    set_highlighted(false);

    auto* centre = add_new<engine::CenterContainer>("IconCenter");
    centre->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    centre->set_mouse_filter(MouseFilter::IGNORE);
    auto* icon = centre->add_new<engine::TextureRect>("Icon");
    icon->set_custom_minimum_size({ICON_SIZE, ICON_SIZE});
    icon->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    icon->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    icon->set_mouse_filter(MouseFilter::IGNORE);
    _icon = icon;

    _count = item_slot_props::corner_label(this, "Count",
                                           engine::HorizontalAlignment::RIGHT, engine::VerticalAlignment::BOTTOM);
    engine::Label* sockets = item_slot_props::corner_label(this, "Sockets",
                                                           engine::HorizontalAlignment::LEFT, engine::VerticalAlignment::TOP);
    sockets->add_theme_color_override("font_color", SOCKET_BLUE);
    _sockets = sockets;
}

void TradeOfferSlot::set_highlighted(bool on) {
    _highlighted = on;
    // Both states replace the same "panel" override, so switching off brings back the thin bronze
    // border.
    add_theme_stylebox_override("panel", on ? WindowSkin::flat(CHANGED_FILL, CHANGED_BORDER, 2, 0.0f, 0.0f)
                                            : WindowSkin::flat(FILL, WindowSkin::BRONZE, 1, 0.0f, 0.0f));
}

std::int64_t TradeOfferSlot::dropped_iid(const Value& data) {
    const std::optional<ItemDragPayload> payload = ItemDragPayload::from_value(data);
    // Zero stands for no item, which is why both drop methods compare with 0.
    return payload ? payload->iid() : 0;
}

bool TradeOfferSlot::_can_drop_data(engine::Vector2 /*at*/, const Value& data) {
    return editable && dropped_iid(data) != 0;
}

void TradeOfferSlot::_drop_data(engine::Vector2 /*at*/, const Value& data) {
    const std::int64_t iid = dropped_iid(data);
    // The conditions are tested again because the window may be gone, or the cell no longer
    // editable, since _can_drop_data agreed.
    if (TradeWindow* window = trade_window.get(); window && editable && iid != 0) window->on_offer_slot_drop(slot_index, iid);
}

void TradeOfferSlot::_gui_input(engine::InputEvent& event) {
    auto* button = dynamic_cast<engine::InputEventMouseButton*>(&event);
    if (!button || !button->pressed || button->button != engine::MouseButton::LEFT) return;
    if (TradeWindow* window = trade_window.get(); window && editable) window->on_offer_slot_clicked(slot_index);
    // A left press is used up even on a cell that is not editable, so it goes no further.
    accept_event();
}

std::unique_ptr<engine::Control> TradeOfferSlot::_make_custom_tooltip(const std::string& /*text*/) {
    return ItemTooltipButton::tooltip_of(*this);
}

}  // namespace game
