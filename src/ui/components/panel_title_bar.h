#pragma once
// The one title bar of every window and dialog: a 22 px bar with the title on
// the left, header buttons and a close button. It only reports: the close
// press as close_requested and every input event of the bar as drag_input;
// the window does the dragging and collapsing. Windows with a bar of their
// own pass its parts to style_existing for the same look.
//
//   PanelTitleBar (column)
//     Bar (panel)
//       Row (row): Title, Actions (row of header buttons), CloseButton

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/ui/VBoxContainer.h"

namespace engine {
class Button;
class Control;
class InputEvent;
class Label;
class SceneTree;
}  // namespace engine

namespace game {

class PanelTitleBar : public engine::VBoxContainer {
public:
    static constexpr std::string_view SCENE = "scenes/ui/components/PanelTitleBar";
    static constexpr int ROW_SPACING = 3;

    explicit PanelTitleBar(std::string name = "PanelTitleBar");

    // Applied at once when the parts exist, and again on entering the tree.
    void set_title_text(std::string text);
    [[nodiscard]] const std::string& get_title_text() const { return _title_text; }
    void set_show_close(bool show);
    [[nodiscard]] bool get_show_close() const { return _show_close; }
    void set_title(std::string value) { set_title_text(std::move(value)); }
    // A header button appended to Bar/Row/Actions; null (and "ui_node_missing"
    // logged) when that row is gone.
    engine::Button* add_action(std::string text, std::string tooltip, std::function<void()> callback);

    // Skins a bar of a window's own scene; missing parts are passed over.
    static void style_existing(engine::Control* bar, engine::Label* title, engine::Button* close,
                               const std::vector<engine::Control*>& actions = {});

    static void register_scene(engine::SceneTree& tree);

    engine::Signal<> close_requested;
    engine::Signal<engine::InputEvent*> drag_input;

    void _enter_tree() override;

private:
    void _apply();

    std::string _title_text;
    bool _show_close = true;
};

}  // namespace game
