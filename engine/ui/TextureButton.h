#pragma once
// A button drawn only with pictures: normal, pressed, hover, disabled and
// focused textures (missing ones fall back to normal), stretched or kept.

#include "engine/render/Texture2D.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/TextureRect.h"

namespace engine {

class TextureButton : public BaseButton {
public:
    explicit TextureButton(std::string name = "") : BaseButton(std::move(name)) {}

    void set_texture_normal(TextureRef t) { _normal = std::move(t); update_minimum_size(); queue_redraw(); }
    void set_texture_pressed(TextureRef t) { _pressed_tex = std::move(t); queue_redraw(); }
    void set_texture_hover(TextureRef t) { _hover = std::move(t); queue_redraw(); }
    void set_texture_disabled(TextureRef t) { _disabled = std::move(t); queue_redraw(); }
    void set_texture_focused(TextureRef t) { _focused = std::move(t); queue_redraw(); }
    [[nodiscard]] const TextureRef& get_texture_normal() const { return _normal; }
    // The picture fills the button instead of setting its minimum size.
    void set_ignore_texture_size(bool ignore) { _ignore_size = ignore; update_minimum_size(); }
    void set_stretch_mode(TextureRect::StretchMode mode) { _stretch = mode; queue_redraw(); }
    void set_flip_h(bool flip) { _flip_h = flip; queue_redraw(); }
    // The texture for the state now.
    [[nodiscard]] TextureRef current_texture() const;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"TextureButton"}; }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override {
        return _normal && !_ignore_size ? _normal->get_size() : Vector2{};
    }
    void _draw() override;

private:
    TextureRef _normal, _pressed_tex, _hover, _disabled, _focused;
    TextureRect::StretchMode _stretch = TextureRect::StretchMode::SCALE;
    bool _ignore_size = false;
    bool _flip_h = false;
};

}  // namespace engine
