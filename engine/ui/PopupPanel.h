#pragma once
// A popup drawn in the theme's "panel" box.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Popup.h"

namespace engine {

class PopupPanel : public Popup {
public:
    explicit PopupPanel(std::string name = "") : Popup(std::move(name)) {}
    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override {
        return {"PopupPanel", "Popup"};
    }

protected:
    [[nodiscard]] StyleBoxRef _panel_style() const override { return get_theme_stylebox("panel"); }
};

}  // namespace engine
