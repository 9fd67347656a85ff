#pragma once
// Toggle buttons with a mark before the text: a check box (a radio mark when
// it belongs to a button group) and a switch (CheckButton).

#include "engine/ui/Button.h"

namespace engine {

class CheckBox : public Button {
public:
    explicit CheckBox(std::string name = "", std::string text = "");
    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"CheckBox", "Button"}; }

protected:
    [[nodiscard]] float _indicator_width() const override;
    void _draw_indicator(const Rect2& content) override;
    [[nodiscard]] TextureRef _mark() const;
};

}  // namespace engine
