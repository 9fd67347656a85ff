#pragma once
// A small dockable window for the docking scene and its tests: the light
// frame, the shared title bar, a few lines of content and, when asked, a
// bottom height grip; it follows the window contract in full.
//   DockingTestWindow (panel)
//     Column: PanelTitleBar, Content (lines), BottomResizeHandle (optional)

#include <memory>
#include <string>

#include "engine/ui/PanelContainer.h"
#include "src/ui/components/dockable_window_contract.h"

namespace game {

class PanelTitleBar;
class VerticalResizeHandle;

class DockingTestWindow : public engine::PanelContainer {
public:
    DockingTestWindow(std::string name, std::string title, engine::Vector2 size, bool with_grip = false);
    ~DockingTestWindow() override;

    void set_open(bool open, bool instant = false) { _contract.set_open(open, instant); }
    [[nodiscard]] bool is_open() const { return _contract.is_open(); }
    bool set_collapsed(bool collapsed) { return _contract.set_collapsed(collapsed); }
    [[nodiscard]] bool is_collapsed() const { return _contract.is_collapsed(); }
    [[nodiscard]] DockableWindowContract& contract() { return _contract; }
    [[nodiscard]] PanelTitleBar* title_bar() const { return _title_bar; }
    [[nodiscard]] engine::Control* content() const { return _content; }
    [[nodiscard]] VerticalResizeHandle* grip() const { return _grip; }
    [[nodiscard]] engine::Vector2 wanted_size() const { return _wanted_size; }

    void _ready() override;
    void _gui_input(engine::InputEvent& event) override;

private:
    std::string _title;
    engine::Vector2 _wanted_size;
    bool _with_grip;
    PanelTitleBar* _title_bar = nullptr;
    engine::Control* _content = nullptr;
    VerticalResizeHandle* _grip = nullptr;
    DockableWindowContract _contract;
};

}  // namespace game
