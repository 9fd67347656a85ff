#pragma once
// A button that opens its PopupMenu below itself when pressed.

#include "engine/ui/Button.h"
#include "engine/ui/PopupMenu.h"

namespace engine {

class MenuButton : public Button {
public:
    explicit MenuButton(std::string name = "", std::string text = "");

    [[nodiscard]] PopupMenu* get_popup() const { return _popup; }
    void show_popup();
    // Whether its menu is open.
    [[nodiscard]] bool is_menu_open() const { return _popup->is_open(); }

    Signal<> about_to_popup;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"MenuButton", "Button"}; }

protected:
    void _pressed() override { show_popup(); }

private:
    PopupMenu* _popup = nullptr;
};

}  // namespace engine
