/*
 * Builds a title bar, two lines of content and an optional grip in one column, then hands them to
 * the contract, which does the docking, folding and closing. Construction only stores the wishes;
 * the children are made in _ready(), so the part accessors return null before that.
 */
#include "src/ui/components/docking_test_window.h"

#include "engine/ui/Label.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/vertical_resize_handle.h"

namespace game {

DockingTestWindow::DockingTestWindow(std::string name, std::string title, engine::Vector2 size, bool with_grip)
    : engine::PanelContainer(std::move(name)), _title(std::move(title)), _wanted_size(size), _with_grip(with_grip) {}

DockingTestWindow::~DockingTestWindow() = default;

void DockingTestWindow::_ready() {
    auto* column = add_new<engine::VBoxContainer>("Column");
    _title_bar = column->add_new<PanelTitleBar>();
    _title_bar->set_title(_title);
    auto* content = column->add_new<engine::VBoxContainer>("Content");
    content->set_v_size_flags(SIZE_EXPAND_FILL);
    content->add_new<engine::Label>("", _title + ": drag the title to move");
    content->add_new<engine::Label>("", "click it to fold");
    _content = content;
    std::vector<engine::Control*> auxiliaries;
    if (_with_grip) {
        _grip = column->add_new<VerticalResizeHandle>("BottomResizeHandle");
        // The path starts at the grip: one step up is the column, two are this window, whose
        // height the grip changes.
        _grip->target_path = "../..";
        _grip->set_custom_minimum_size({0, 8});
        // Listed as an auxiliary so that folding hides the grip together with the content.
        auxiliaries.push_back(_grip);
    }
    set_size(_wanted_size);
    DockableWindowContract::Parts parts;
    parts.window = this;
    parts.content = content;
    parts.auxiliaries = auxiliaries;
    parts.height_source = _title_bar;
    parts.title_bar = _title_bar;
    // Null without a grip, and attach() then skips the resize wiring.
    parts.grip = _grip;
    _contract.attach(parts);
}

// The result can be dropped because the contract marks a used event as handled itself.
void DockingTestWindow::_gui_input(engine::InputEvent& event) { _contract.handle_body_input(&event); }

}  // namespace game
