#pragma once
// A box of flat colour: fill, borders of their own width per side, rounded
// corners, a drop shadow, optional soft (anti-aliased) edges and a skew. With
// square corners, no skew and no soft edges it records plain rectangles,
// pixel-exact for pixel-art looks.

#include <array>

#include "engine/core/Color.h"
#include "engine/ui/StyleBox.h"

namespace engine {

class StyleBoxFlat : public StyleBox {
public:
    StyleBoxFlat() = default;
    explicit StyleBoxFlat(const Color& bg) : _bg(bg) {}

    void set_bg_color(const Color& c) { _bg = c; }
    [[nodiscard]] const Color& get_bg_color() const { return _bg; }
    void set_draw_center(bool draw) { _draw_center = draw; }
    [[nodiscard]] bool is_draw_center_enabled() const { return _draw_center; }

    void set_border_color(const Color& c) { _border_color = c; }
    [[nodiscard]] const Color& get_border_color() const { return _border_color; }
    void set_border_width(Side side, int width) { _border[side] = width < 0 ? 0 : width; }
    void set_border_width_all(int width) { for (int s = 0; s < 4; ++s) set_border_width(static_cast<Side>(s), width); }
    [[nodiscard]] int get_border_width(Side side) const { return _border[side]; }
    // Blends the border into the fill towards the inside (soft inner edge).
    void set_border_blend(bool blend) { _border_blend = blend; }
    [[nodiscard]] bool get_border_blend() const { return _border_blend; }

    void set_corner_radius(Corner corner, int radius) { _radius[corner] = radius < 0 ? 0 : radius; }
    void set_corner_radius_all(int radius) { for (int c = 0; c < 4; ++c) set_corner_radius(static_cast<Corner>(c), radius); }
    [[nodiscard]] int get_corner_radius(Corner corner) const { return _radius[corner]; }
    // Points per rounded corner.
    void set_corner_detail(int detail) { _corner_detail = detail < 1 ? 1 : (detail > 20 ? 20 : detail); }
    [[nodiscard]] int get_corner_detail() const { return _corner_detail; }

    // Grows the drawn box beyond the control's rectangle (content margins unchanged).
    void set_expand_margin(Side side, float pixels) { _expand[side] = pixels; }
    void set_expand_margin_all(float pixels) { _expand.fill(pixels); }
    [[nodiscard]] float get_expand_margin(Side side) const { return _expand[side]; }

    void set_shadow_color(const Color& c) { _shadow_color = c; }
    [[nodiscard]] const Color& get_shadow_color() const { return _shadow_color; }
    void set_shadow_size(int size) { _shadow_size = size < 0 ? 0 : size; }
    [[nodiscard]] int get_shadow_size() const { return _shadow_size; }
    void set_shadow_offset(Vector2 offset) { _shadow_offset = offset; }
    [[nodiscard]] Vector2 get_shadow_offset() const { return _shadow_offset; }

    void set_anti_aliased(bool aa) { _anti_aliased = aa; }
    [[nodiscard]] bool is_anti_aliased() const { return _anti_aliased; }
    void set_aa_size(float size) { _aa_size = size < 0.01f ? 0.01f : size; }
    [[nodiscard]] float get_aa_size() const { return _aa_size; }
    // Horizontal skew moves the top edge right by skew.x x height / 2 and the bottom left.
    void set_skew(Vector2 skew) { _skew = skew; }
    [[nodiscard]] Vector2 get_skew() const { return _skew; }

    void draw(CanvasItem& item, const Rect2& rect) const override;
    [[nodiscard]] std::shared_ptr<StyleBox> duplicate() const override { return std::make_shared<StyleBoxFlat>(*this); }

protected:
    [[nodiscard]] float _default_margin(Side side) const override { return static_cast<float>(_border[side]); }

private:
    [[nodiscard]] bool _is_plain() const;
    void _draw_plain(CanvasItem& item, const Rect2& rect) const;
    void _draw_shaped(CanvasItem& item, const Rect2& rect) const;

    Color _bg{0.6f, 0.6f, 0.6f, 1.0f};
    Color _border_color{0.8f, 0.8f, 0.8f, 1.0f};
    Color _shadow_color{0, 0, 0, 0.6f};
    std::array<int, 4> _border{0, 0, 0, 0};
    std::array<int, 4> _radius{0, 0, 0, 0};
    std::array<float, 4> _expand{0, 0, 0, 0};
    Vector2 _shadow_offset;
    Vector2 _skew;
    int _shadow_size = 0;
    int _corner_detail = 8;
    float _aa_size = 1.0f;
    bool _draw_center = true;
    bool _border_blend = false;
    bool _anti_aliased = false;
};

}  // namespace engine
