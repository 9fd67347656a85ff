/*
 * Builds one cell of the stall grid and passes its input on to the stall window. Drops are reduced
 * to an instance id by dropped_iid, which both the acceptance test and the drop itself use, so the
 * two agree on what counts. The cell changes nothing itself: `shop_window` and `slot_index` have
 * to be set from outside before a press or drop reaches anyone. The tooltip is read from the item
 * metas on the cell.
 */
#include "src/ui/handlers/shop_manage_slot.h"

#include "engine/input/InputEventMouseButton.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/handlers/item_drag_payload.h"
#include "src/ui/handlers/item_slot_props.h"
#include "src/ui/handlers/item_tooltip_button.h"
#include "src/ui/overlays/shop_window.h"

namespace game {

using engine::Value;

namespace {

constexpr engine::Color FILL{0.06f, 0.045f, 0.03f, 0.92f};
constexpr engine::Color SOCKET_BLUE{0.46f, 0.78f, 0.94f};

}  // namespace

ShopManageSlot::ShopManageSlot(std::string name) : engine::Panel(std::move(name)) {
    set_custom_minimum_size({SLOT_SIZE, SLOT_SIZE});
    // The panel takes the pointer itself while its children ignore it, so a press on the picture
    // or a corner label still reaches _gui_input.
    set_mouse_filter(MouseFilter::STOP);
    auto style = WindowSkin::flat(FILL, WindowSkin::BRONZE, 1, 0.0f, 0.0f);
    add_theme_stylebox_override("panel", style);

    auto* centre = add_new<engine::CenterContainer>("IconCenter");
    centre->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    centre->set_mouse_filter(MouseFilter::IGNORE);
    auto* icon = centre->add_new<engine::TextureRect>("Icon");
    // A 32 pixel picture centred in the 40 pixel cell leaves 4 pixels on each side.
    icon->set_custom_minimum_size({ICON_SIZE, ICON_SIZE});
    icon->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    icon->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    icon->set_mouse_filter(MouseFilter::IGNORE);
    _icon = icon;

    _price = item_slot_props::corner_label(this, "Price",
                                           engine::HorizontalAlignment::RIGHT, engine::VerticalAlignment::BOTTOM);
    engine::Label* sockets = item_slot_props::corner_label(this, "Sockets",
                                                           engine::HorizontalAlignment::LEFT, engine::VerticalAlignment::TOP);
    sockets->add_theme_color_override("font_color", SOCKET_BLUE);
    _sockets = sockets;
}

std::int64_t ShopManageSlot::dropped_iid(const Value& data) {
    // Any item payload counts, whatever its origin; a stall lists by instance id alone.
    const std::optional<ItemDragPayload> payload = ItemDragPayload::from_value(data);
    // 0 stands both for "no item payload" and for an item without an instance id; neither can be
    // listed.
    return payload ? payload->iid() : 0;
}

bool ShopManageSlot::_can_drop_data(engine::Vector2 /*at*/, const Value& data) { return dropped_iid(data) != 0; }

void ShopManageSlot::_drop_data(engine::Vector2 /*at*/, const Value& data) {
    const std::int64_t iid = dropped_iid(data);
    // The id is worked out again from the data, so a payload without one is dropped silently even
    // if _can_drop_data was not asked first.
    if (ShopWindow* window = shop_window.get(); window && iid != 0) window->on_slot_drop(slot_index, iid);
}

void ShopManageSlot::_gui_input(engine::InputEvent& event) {
    auto* button = dynamic_cast<engine::InputEventMouseButton*>(&event);
    // Releases, other buttons and other kinds of event leave here without being accepted.
    if (!button || !button->pressed || button->button != engine::MouseButton::LEFT) return;
    if (ShopWindow* window = shop_window.get()) window->on_slot_clicked(slot_index);
    // The press is consumed even when no window is attached.
    accept_event();
}

std::unique_ptr<engine::Control> ShopManageSlot::_make_custom_tooltip(const std::string& /*text*/) {
    // Works although this class is no ItemTooltipButton, because only the metas are read.
    return ItemTooltipButton::tooltip_of(*this);
}

}  // namespace game
