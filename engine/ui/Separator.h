/*
 * Draws a rule centred across its thickness and stretched along its whole length, where vertical
 * means that the rule itself stands upright.
 */
#pragma once
// A rule between items: the "separator" style box drawn across the middle,
// `separation` pixels thick as a minimum.

#include <algorithm>
#include <cmath>

#include "engine/ui/Control.h"

namespace engine {

class Separator : public Control {
public:
    Separator(std::string name, bool vertical) : Control(std::move(name)), _vertical(vertical) {
        // Purely decorative, so the mouse is left to other controls.
        set_mouse_filter(MouseFilter::IGNORE);
    }
    [[nodiscard]] bool is_vertical() const { return _vertical; }
    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override {
        if (_vertical) return {"VSeparator", "Separator"};
        return {"HSeparator", "Separator"};
    }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override {
        const Vector2 style = get_theme_stylebox("separator")->get_minimum_size();
        const float sep = static_cast<float>(get_theme_constant("separation"));
        // Only the thickness is claimed; the length is 0 so that the parent's layout decides it. A
        // separation of 4 with a style 2 thick gives 4.
        return _vertical ? Vector2{std::max(sep, style.x), 0.0f} : Vector2{0.0f, std::max(sep, style.y)};
    }
    void _draw() override {
        const StyleBoxRef style = get_theme_stylebox("separator");
        const Vector2 s = style->get_minimum_size();
        const Vector2 size = get_size();
        // The box keeps its own minimum thickness and the separation stays as space around it: 2
        // in a width of 10 starts at 4.
        if (_vertical)
            style->draw(*this, {std::floor((size.x - s.x) * 0.5f), 0.0f, s.x, size.y});
        else
            style->draw(*this, {0.0f, std::floor((size.y - s.y) * 0.5f), size.x, s.y});
    }

private:
    bool _vertical;
};

}  // namespace engine
