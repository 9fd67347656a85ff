#pragma once
// Asks for the name of the player's stall and sends `shop_open`. Modal: a half
// dark backdrop takes every click while it is shown. It waits for nothing: the
// stall opens through the own character's world update, a refusal comes back
// as `shop_result` to the stall window.

#include <string>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/ui/Control.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/overlays/overlay_title_drag.h"

namespace game {

class ShopNameDialog : public engine::Control {
public:
    static constexpr std::string_view NODE_NAME = "ShopNameDialog";
    static constexpr int MAX_NAME_LEN = 24;
    static constexpr float PANEL_WIDTH = 280.0f;

    ShopNameDialog();

    // Empties the field, shows the dialog with its panel centred and focuses the field.
    void open();
    // OK or Enter: the trimmed name is sent and the dialog hides; an empty one does nothing.
    void confirm();
    void cancel();

    [[nodiscard]] engine::LineEdit* name_field() const { return _field.get(); }
    [[nodiscard]] engine::PanelContainer* panel() const { return _panel.get(); }

    void _input(engine::InputEvent& event) override;

private:
    engine::ObjectRef<engine::PanelContainer> _panel;
    engine::ObjectRef<PanelTitleBar> _title;
    engine::ObjectRef<engine::LineEdit> _field;
    OverlayTitleDrag _drag;
};

}  // namespace game
