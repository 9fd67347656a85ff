#pragma once
// A frame around one item slot of the NPC pages. Its source is the slot's item button:
// the frame shows that button's tooltip and hands a left press on to it (its focus, its
// own input listeners, so a double click on the frame sells as one on the button does,
// and its press), so the whole frame is the place to click.

#include <memory>
#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/TextureButton.h"

namespace game {

class NpcSlotFrame : public engine::PanelContainer {
public:
    explicit NpcSlotFrame(std::string name = "SlotFrame");

    void set_source(engine::TextureButton* source);
    [[nodiscard]] engine::TextureButton* source() const { return _source.get(); }
    // The hover outline shown while the pointer is over the frame; null without a source.
    void set_outline(engine::Control* outline) { _outline = outline; }

    [[nodiscard]] std::unique_ptr<engine::Control> _make_custom_tooltip(const std::string& text) override;
    void _gui_input(engine::InputEvent& event) override;

private:
    engine::ObjectRef<engine::TextureButton> _source;
    engine::ObjectRef<engine::Control> _outline;
};

}  // namespace game
