/*
 * Builds a title bar with a label, a slot for action buttons and a close button, and passes its
 * input on as signals. The parts are found again by node path, such as "Bar/Row/Title", so the
 * names given in the constructor must match those lookups. The setters store their value and call
 * _apply, which copies it to the nodes; _enter_tree styles everything and applies the values once
 * more.
 */
#include "src/ui/components/panel_title_bar.h"

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "src/core/log.h"
#include "src/ui/components/window_skin.h"

namespace game {

PanelTitleBar::PanelTitleBar(std::string name) : engine::VBoxContainer(std::move(name)) {
    auto* bar = add_new<engine::PanelContainer>("Bar");
    auto* row = bar->add_new<engine::HBoxContainer>("Row");
    row->add_theme_constant_override("separation", ROW_SPACING);
    auto* title = row->add_new<engine::Label>("Title");
    // The title takes the spare width, which pushes the actions and the close button to the far
    // end.
    title->set_h_size_flags(SIZE_EXPAND_FILL);
    row->add_new<engine::HBoxContainer>("Actions");
    auto* close = row->add_new<engine::Button>("CloseButton");
    // Passes on every input event of the bar unfiltered; moving the window is up to the listener.
    bar->gui_input.connect(this, [this](engine::InputEvent* event) { drag_input.emit(event); });
    close->pressed.connect(this, [this] { close_requested.emit(); });
}

void PanelTitleBar::register_scene(engine::SceneTree& tree) {
    tree.register_scene(std::string(SCENE), [] { return std::make_unique<PanelTitleBar>(); });
}

void PanelTitleBar::set_title_text(std::string text) {
    _title_text = std::move(text);
    _apply();
}

void PanelTitleBar::set_show_close(bool show) {
    _show_close = show;
    _apply();
}

void PanelTitleBar::_apply() {
    // A missing node is skipped, and the value stays in its member for the next call.
    if (auto* title = get_node_as<engine::Label>("Bar/Row/Title")) title->set_text(_title_text);
    if (auto* close = get_node_as<engine::Button>("Bar/Row/CloseButton")) close->set_visible(_show_close);
}

void PanelTitleBar::_enter_tree() {
    engine::VBoxContainer::_enter_tree();
    std::vector<engine::Control*> actions;
    // Collects the buttons already in the slot, so actions added before entering the tree are
    // styled here as well.
    if (engine::Node* row = get_node("Bar/Row/Actions"))
        for (const auto& child : row->children())
            if (auto* c = dynamic_cast<engine::Control*>(child.get())) actions.push_back(c);
    style_existing(get_node_as<engine::Control>("Bar"), get_node_as<engine::Label>("Bar/Row/Title"),
                   get_node_as<engine::Button>("Bar/Row/CloseButton"), actions);
    _apply();
}

// Returns a pointer to a button that the Actions node owns, or null when that node is missing; the
// new button is then freed with its unique_ptr.
engine::Button* PanelTitleBar::add_action(std::string text, std::string tooltip, std::function<void()> callback) {
    auto button = std::make_unique<engine::Button>("", std::move(text));
    button->set_tooltip_text(std::move(tooltip));
    // An empty std::function would throw when called, so it is not connected.
    if (callback) button->pressed.connect(this, std::move(callback));
    engine::Node* actions = get_node("Bar/Row/Actions");
    if (!actions) {
        if (Log* log = Log::get()) log->error("ui_node_missing", {{"node", "PanelTitleBar/Actions"}});
        return nullptr;
    }
    auto* added = static_cast<engine::Button*>(actions->add_child(std::move(button)));
    // Styled at once, because _enter_tree may already have run.
    WindowSkin::style_header_button(added);
    return added;
}

// Uses only its arguments and no member state, so it can also dress a bar that was built
// elsewhere. A null bar is skipped.
void PanelTitleBar::style_existing(engine::Control* bar, engine::Label* title, engine::Button* close,
                                   const std::vector<engine::Control*>& actions) {
    if (bar) {
        bar->set_meta(WindowSkin::DENSITY_IGNORE, engine::Value(true));
        bar->set_custom_minimum_size({bar->get_custom_minimum_size().x, WindowSkin::TITLE_BAR_HEIGHT});
        // With equal top and bottom anchors the offsets alone set the height, so the bottom is
        // placed one bar height below the top: a top offset of 4 gives 4 + TITLE_BAR_HEIGHT. With
        // different anchors the height follows the parent, and the offset is left alone.
        const bool stretched = std::abs(bar->get_anchor(engine::SIDE_TOP) - bar->get_anchor(engine::SIDE_BOTTOM)) > 0.001f;
        if (!stretched)
            bar->set_offset(engine::SIDE_BOTTOM, bar->get_offset(engine::SIDE_TOP) + WindowSkin::TITLE_BAR_HEIGHT);
        bar->set_default_cursor_shape(engine::CursorShape::MOVE);
        // Panels get an empty style so that they paint no background of their own; a plain box
        // container has none to remove and takes the row spacing instead.
        if (dynamic_cast<engine::PanelContainer*>(bar) || dynamic_cast<engine::Panel*>(bar))
            bar->add_theme_stylebox_override("panel", std::make_shared<engine::StyleBoxEmpty>());
        else if (dynamic_cast<engine::BoxContainer*>(bar))
            bar->add_theme_constant_override("separation", ROW_SPACING);
    }
    WindowSkin::style_title(title);
    WindowSkin::style_close(close);
    for (engine::Control* action : actions)
        if (auto* button = dynamic_cast<engine::Button*>(action)) WindowSkin::style_header_button(button);
}

}  // namespace game
