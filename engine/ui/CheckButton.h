#pragma once
// A toggle button drawn as a switch before its text.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/CheckBox.h"

namespace engine {

class CheckButton : public CheckBox {
public:
    explicit CheckButton(std::string name = "", std::string text = "") : CheckBox(std::move(name), std::move(text)) {}
    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override {
        return {"CheckButton", "Button"};
    }
};

}  // namespace engine
