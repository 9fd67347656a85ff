#pragma once
// A bar of pictures: the under texture, the progress texture cut by the value
// (along either axis, or growing from the centre), then the over texture. With
// nine-patch stretch the textures are drawn as nine-slices so any size keeps
// crisp ends.

#include <array>

#include "engine/render/Texture2D.h"
#include "engine/ui/Range.h"

namespace engine {

class TextureProgressBar : public Range {
public:
    enum class FillMode { LEFT_TO_RIGHT, RIGHT_TO_LEFT, TOP_TO_BOTTOM, BOTTOM_TO_TOP, BILINEAR_LEFT_AND_RIGHT, BILINEAR_TOP_AND_BOTTOM };

    explicit TextureProgressBar(std::string name = "");

    void set_under_texture(TextureRef t) { if (t == _under) return; _under = std::move(t); update_minimum_size(); queue_redraw(); }
    void set_progress_texture(TextureRef t) { if (t == _progress) return; _progress = std::move(t); update_minimum_size(); queue_redraw(); }
    void set_over_texture(TextureRef t) { if (t == _over) return; _over = std::move(t); update_minimum_size(); queue_redraw(); }
    [[nodiscard]] const TextureRef& get_under_texture() const { return _under; }
    [[nodiscard]] const TextureRef& get_progress_texture() const { return _progress; }
    void set_fill_mode(FillMode mode) { _fill = mode; queue_redraw(); }
    [[nodiscard]] FillMode get_fill_mode() const { return _fill; }
    void set_nine_patch_stretch(bool stretch) { _nine_patch = stretch; update_minimum_size(); queue_redraw(); }
    void set_stretch_margin(Side side, int pixels) { _margin[side] = static_cast<float>(std::max(0, pixels)); queue_redraw(); }
    void set_tint_under(const Color& c) { _tint_under = c; queue_redraw(); }
    void set_tint_progress(const Color& c) { _tint_progress = c; queue_redraw(); }
    void set_tint_over(const Color& c) { _tint_over = c; queue_redraw(); }
    // The part of the control the progress texture covers now.
    [[nodiscard]] Rect2 get_progress_rect() const;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"TextureProgressBar"}; }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _draw() override;

private:
    void _draw_layer(const TextureRef& t, const Color& tint);

    TextureRef _under, _progress, _over;
    FillMode _fill = FillMode::LEFT_TO_RIGHT;
    bool _nine_patch = false;
    std::array<float, 4> _margin{0, 0, 0, 0};
    Color _tint_under{1, 1, 1, 1}, _tint_progress{1, 1, 1, 1}, _tint_over{1, 1, 1, 1};
};

}  // namespace engine
