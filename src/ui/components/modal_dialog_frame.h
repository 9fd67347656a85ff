#pragma once
// The frame the small modal dialogs share: the full-screen layer dimmed at half black
// that catches the mouse behind them, and a solid panel of a width with its rows and a
// title bar. The dialog adds its own rows and connects the title bar's close and drag.

#include <string>

namespace engine {
class Control;
class PanelContainer;
class VBoxContainer;
}  // namespace engine

namespace game {

class PanelTitleBar;

namespace modal_dialog_frame {

struct Parts {
    engine::PanelContainer* panel = nullptr;
    engine::VBoxContainer* rows = nullptr;
    PanelTitleBar* title = nullptr;
};

// Makes `layer` the full-screen dialog layer and adds the dimmed backdrop and the panel to it.
Parts build(engine::Control& layer, float panel_width, const std::string& title_text);

}  // namespace modal_dialog_frame
}  // namespace game
