/*
 * Stores what a nine-patch needs: texture, region, slice margins, stretch modes and tint. The
 * setters only change this state, and draw() reads it afresh on each call. The slice margins serve
 * twice, as cut lines in the texture and as the content margins used until explicit ones are set.
 */
#pragma once
// A box drawn from a texture as a nine-slice: corners kept, edges and centre
// stretched or tiled, the centre optional, tinted by a modulate colour.

#include <array>

#include "engine/core/Color.h"
#include "engine/render/DrawCommand.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/StyleBox.h"

namespace engine {

class StyleBoxTexture : public StyleBox {
public:
    using AxisStretchMode = NinePatchAxis;

    StyleBoxTexture() = default;
    explicit StyleBoxTexture(TextureRef texture) : _texture(std::move(texture)) {}

    void set_texture(TextureRef texture) { _texture = std::move(texture); }
    [[nodiscard]] const TextureRef& get_texture() const { return _texture; }
    // Part of the texture used; empty: the whole texture.
    void set_region_rect(const Rect2& region) { _region = region; }
    [[nodiscard]] const Rect2& get_region_rect() const { return _region; }
    // The slice lines, in texture pixels from each edge.
    void set_texture_margin(Side side, float pixels) { _margin[side] = pixels < 0 ? 0 : pixels; }
    // Goes through the single-side setter so that negative values are clamped to 0 here as well.
    void set_texture_margin_all(float pixels) { for (int s = 0; s < 4; ++s) set_texture_margin(static_cast<Side>(s), pixels); }
    [[nodiscard]] float get_texture_margin(Side side) const { return _margin[side]; }
    // Unlike the slice margins, this is not clamped: a negative value paints the box smaller than
    // the control's rectangle. Content margins are not affected.
    void set_expand_margin(Side side, float pixels) { _expand[side] = pixels; }
    void set_expand_margin_all(float pixels) { _expand.fill(pixels); }
    [[nodiscard]] float get_expand_margin(Side side) const { return _expand[side]; }
    void set_h_axis_stretch_mode(AxisStretchMode mode) { _axis_h = mode; }
    void set_v_axis_stretch_mode(AxisStretchMode mode) { _axis_v = mode; }
    [[nodiscard]] AxisStretchMode get_h_axis_stretch_mode() const { return _axis_h; }
    [[nodiscard]] AxisStretchMode get_v_axis_stretch_mode() const { return _axis_v; }
    void set_draw_center(bool draw) { _draw_center = draw; }
    [[nodiscard]] bool is_draw_center_enabled() const { return _draw_center; }
    void set_modulate_color(const Color& c) { _modulate = c; }
    [[nodiscard]] const Color& get_modulate_color() const { return _modulate; }

    void draw(CanvasItem& item, const Rect2& rect) const override;
    [[nodiscard]] std::shared_ptr<StyleBox> duplicate() const override {
        return std::make_shared<StyleBoxTexture>(*this);
    }

protected:
    // Keeps content off the border slices by default: a left slice of 6 starts the content 6
    // pixels in, unless a content margin of 0 or more was set for that side.
    [[nodiscard]] float _default_margin(Side side) const override { return _margin[side]; }

private:
    TextureRef _texture;
    Rect2 _region;
    std::array<float, 4> _margin{0, 0, 0, 0};
    std::array<float, 4> _expand{0, 0, 0, 0};
    // Horizontal and vertical modes are independent, so a box can stretch one way and tile the
    // other.
    AxisStretchMode _axis_h = AxisStretchMode::STRETCH;
    AxisStretchMode _axis_v = AxisStretchMode::STRETCH;
    Color _modulate{1, 1, 1, 1};
    bool _draw_center = true;
};

}  // namespace engine
