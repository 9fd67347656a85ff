#pragma once
// A picture in a control: scaled, tiled, kept at its size or centred keeping
// its aspect, optionally mirrored.

#include "engine/render/Texture2D.h"
#include "engine/ui/Control.h"

namespace engine {

class TextureRect : public Control {
public:
    enum class ExpandMode { KEEP_SIZE, IGNORE_SIZE, FIT_WIDTH, FIT_WIDTH_PROPORTIONAL, FIT_HEIGHT, FIT_HEIGHT_PROPORTIONAL };
    enum class StretchMode { SCALE, TILE, KEEP, KEEP_CENTERED, KEEP_ASPECT, KEEP_ASPECT_CENTERED, KEEP_ASPECT_COVERED };

    explicit TextureRect(std::string name = "", TextureRef texture = nullptr);

    void set_texture(TextureRef texture);
    [[nodiscard]] const TextureRef& get_texture() const { return _texture; }
    // KEEP_SIZE: the minimum size is the picture's; IGNORE_SIZE: no minimum.
    void set_expand_mode(ExpandMode mode);
    [[nodiscard]] ExpandMode get_expand_mode() const { return _expand; }
    void set_stretch_mode(StretchMode mode) { _stretch = mode; queue_redraw(); }
    [[nodiscard]] StretchMode get_stretch_mode() const { return _stretch; }
    void set_flip_h(bool flip) { _flip_h = flip; queue_redraw(); }
    void set_flip_v(bool flip) { _flip_v = flip; queue_redraw(); }
    [[nodiscard]] bool is_flipped_h() const { return _flip_h; }
    [[nodiscard]] bool is_flipped_v() const { return _flip_v; }
    // Where the picture lands inside the control for the stretch mode.
    [[nodiscard]] Rect2 get_draw_rect() const;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"TextureRect"}; }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _draw() override;

private:
    TextureRef _texture;
    ExpandMode _expand = ExpandMode::KEEP_SIZE;
    StretchMode _stretch = StretchMode::SCALE;
    bool _flip_h = false;
    bool _flip_v = false;
};

}  // namespace engine
