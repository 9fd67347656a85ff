/*
 * Lets a frame stand in for the item button inside it: hovering toggles the outline, and a left
 * press is replayed on the button as focus, input event and press. Both are held as ObjectRefs, so
 * each use first checks that they still exist.
 */
#include "src/ui/overlays/npc_slot_frame.h"

#include "engine/input/InputEventMouseButton.h"
#include "engine/ui/TextureButton.h"

namespace game {

NpcSlotFrame::NpcSlotFrame(std::string name) : engine::PanelContainer(std::move(name)) {
    set_custom_minimum_size({32.0f, 32.0f});
    mouse_entered.connect(this, [this] {
        if (engine::Control* outline = _outline.get()) outline->show();
    });
    mouse_exited.connect(this, [this] {
        if (engine::Control* outline = _outline.get()) outline->hide();
    });
}

// The tooltip text is taken once, at this call; the tooltip's content is asked of the source each
// time it is built.
void NpcSlotFrame::set_source(engine::TextureButton* source) {
    _source = source;
    if (!source) return;
    set_tooltip_text(source->get_tooltip_text());
    set_default_cursor_shape(engine::CursorShape::POINTING_HAND);
}

std::unique_ptr<engine::Control> NpcSlotFrame::_make_custom_tooltip(const std::string& text) {
    engine::TextureButton* source = _source.get();
    return source ? source->_make_custom_tooltip(text) : nullptr;
}

// A disabled source still gets the focus and the raw event; only `pressed` is withheld.
void NpcSlotFrame::_gui_input(engine::InputEvent& event) {
    engine::TextureButton* source = _source.get();
    const auto* press = dynamic_cast<const engine::InputEventMouseButton*>(&event);
    if (!source || !press || press->button != engine::MouseButton::LEFT || !press->pressed) return;
    source->grab_focus();
    source->gui_input.emit(&event);
    // The listeners may have freed the slot (a sale rebuilds the grid).
    if (engine::TextureButton* still = _source.get(); still && !still->is_disabled()) still->pressed.emit();
    accept_event();
}

}  // namespace game
