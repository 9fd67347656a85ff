/*
 * Builds a depot button with its icon and count label and forwards pointer events to the depot
 * panel. The slot's own part is to say which place it stands for, from its tab, its slot index and
 * the stash flag. Those fields are public, so the same button can be pointed at another place.
 */
#include "src/ui/handlers/depot_slot_handler.h"

#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "src/ui/handlers/item_slot_props.h"
#include "src/ui/overlays/depot_panel.h"

namespace game {

using engine::Value;

namespace {
// Gap on each side between button and icon: in a 32 by 32 slot the icon gets 28 by 28.
constexpr float ICON_INSET = 2.0f;
}

DepotSlotHandler::DepotSlotHandler(std::string name, DepotPanel* panel)
    : engine::TextureButton(std::move(name)), depot_panel(panel) {
    set_custom_minimum_size({DepotPanel::SLOT_SIZE, DepotPanel::SLOT_SIZE});
    set_ignore_texture_size(true);
    set_stretch_mode(engine::TextureRect::StretchMode::SCALE);
    set_focus_mode(FocusMode::NONE);
    auto* icon = add_new<engine::TextureRect>("ItemIcon");
    icon->set_anchors_preset(LayoutPreset::FULL_RECT, false);
    icon->set_offset(engine::SIDE_LEFT, ICON_INSET);
    icon->set_offset(engine::SIDE_TOP, ICON_INSET);
    // Right and bottom offsets count from the far edges under FULL_RECT, so they are negative to
    // move inwards.
    icon->set_offset(engine::SIDE_RIGHT, -ICON_INSET);
    icon->set_offset(engine::SIDE_BOTTOM, -ICON_INSET);
    icon->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    icon->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    // Keeps the icon from taking the pointer events meant for the button.
    icon->set_mouse_filter(MouseFilter::IGNORE);
    _icon = icon;
    _count = item_slot_props::corner_label(this, "CountLabel", engine::HorizontalAlignment::RIGHT,
                                           engine::VerticalAlignment::BOTTOM);
    mouse_entered.connect(this, [this] {
        if (DepotPanel* panel = depot_panel.get()) panel->on_slot_hover(this, true);
    });
    mouse_exited.connect(this, [this] {
        if (DepotPanel* panel = depot_panel.get()) panel->on_slot_hover(this, false);
    });
}

ItemLocation DepotSlotHandler::location() const {
    // The stash form ignores tab_index: with tab 1 and slot 5 this gives guild_stash, 0, 5 or
    // depot, 1, 5.
    return guild_stash ? ItemLocation{"guild_stash", 0, slot_index} : ItemLocation{"depot", tab_index, slot_index};
}

Value DepotSlotHandler::_get_drag_data(engine::Vector2 /*at*/) {
    DepotPanel* panel = depot_panel.get();
    return panel ? panel->drag_data_for(*this) : Value(nullptr);
}

bool DepotSlotHandler::_can_drop_data(engine::Vector2 /*at*/, const Value& data) {
    // A static check that needs no live panel, while the drop itself does nothing once the panel
    // is gone.
    return DepotPanel::accepts_drop(*this, data);
}

void DepotSlotHandler::_drop_data(engine::Vector2 /*at*/, const Value& data) {
    if (DepotPanel* panel = depot_panel.get()) panel->drop_on(*this, data);
}

std::unique_ptr<engine::Control> DepotSlotHandler::_make_custom_tooltip(const std::string& /*text*/) {
    return item_slot_props::build_tooltip(*this, "");
}

}  // namespace game
