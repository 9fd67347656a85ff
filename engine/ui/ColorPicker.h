#pragma once
// Picks a colour (no alpha): a saturation-value square, a hue strip and a
// hexadecimal field. Dragging in the square or strip, or entering a hex code,
// changes the colour and emits color_changed.

#include "engine/ui/Control.h"
#include "engine/ui/LineEdit.h"

namespace engine {

class ColorPicker : public Control {
public:
    static constexpr float SQUARE = 128.0f;
    static constexpr float STRIP = 16.0f;
    static constexpr float GAP = 6.0f;
    static constexpr int GRID = 8;  // quads per side of the square's gradient

    explicit ColorPicker(std::string name = "");

    // Sets the colour without color_changed.
    void set_pick_color(const Color& color);
    [[nodiscard]] Color get_pick_color() const;
    [[nodiscard]] float get_hue() const { return _h; }
    [[nodiscard]] float get_saturation() const { return _s; }
    [[nodiscard]] float get_value() const { return _v; }
    [[nodiscard]] LineEdit* get_hex_edit() const { return _hex; }
    [[nodiscard]] Rect2 get_square_rect() const { return {0, 0, SQUARE, SQUARE}; }
    [[nodiscard]] Rect2 get_hue_rect() const { return {SQUARE + GAP, 0, STRIP, SQUARE}; }

    Signal<Color> color_changed;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"ColorPicker"}; }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _gui_input(InputEvent& event) override;
    void _on_resized() override;

private:
    enum class Drag { NONE, SQUARE, HUE };
    void _pick_at(Vector2 local);
    void _changed();
    void _refresh_hex();
    void _apply_hex();

    float _h = 0.0f, _s = 0.0f, _v = 1.0f;
    Drag _drag = Drag::NONE;
    LineEdit* _hex = nullptr;
};

}  // namespace engine
