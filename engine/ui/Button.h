#pragma once
// A push button with text and an optional icon, drawn with one of five style
// boxes by its state — normal, hover, pressed, hover_pressed, disabled — and
// the focus box over it while focused. Text colours follow the same states.

#include <string>

#include "engine/render/Texture2D.h"
#include "engine/ui/BaseButton.h"

namespace engine {

class Button : public BaseButton {
public:
    explicit Button(std::string name = "", std::string text = "");

    void set_text(std::string text);
    [[nodiscard]] const std::string& get_text() const { return _text; }
    void set_button_icon(TextureRef icon);
    [[nodiscard]] const TextureRef& get_button_icon() const { return _icon; }
    // Flat buttons draw no box (only the focus box and their content).
    void set_flat(bool flat);
    [[nodiscard]] bool is_flat() const { return _flat; }
    void set_text_alignment(HorizontalAlignment a);
    [[nodiscard]] HorizontalAlignment get_text_alignment() const { return _align; }
    // Left: icon before the text; right: after it; centre: the icon alone, centred.
    void set_icon_alignment(HorizontalAlignment a);
    [[nodiscard]] HorizontalAlignment get_icon_alignment() const { return _icon_align; }
    // The icon grows to fill the button's height instead of keeping its own size.
    void set_expand_icon(bool expand);
    [[nodiscard]] bool is_expand_icon() const { return _expand_icon; }
    // Lets the button be narrower than its text (the text is cut with an ellipsis).
    void set_clip_text(bool clip);
    [[nodiscard]] bool get_clip_text() const { return _clip_text; }

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"Button"}; }
    // The style-box and colour name of the state now ("normal", "hover", ...).
    [[nodiscard]] const char* get_state_name() const;

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _draw() override;
    // Space kept on the left for a check mark (check boxes); 0 for plain buttons.
    [[nodiscard]] virtual float _indicator_width() const { return 0.0f; }
    virtual void _draw_indicator(const Rect2& /*content*/) {}
    [[nodiscard]] StyleBoxRef _state_style() const;

private:
    std::string _text;
    TextureRef _icon;
    bool _flat = false;
    bool _expand_icon = false;
    bool _clip_text = false;
    HorizontalAlignment _align = HorizontalAlignment::CENTER;
    HorizontalAlignment _icon_align = HorizontalAlignment::LEFT;
};

}  // namespace engine
