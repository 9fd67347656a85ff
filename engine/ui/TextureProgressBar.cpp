/*
 * Draws a bar in three layers, under, progress and over, each with its own tint. The value reaches
 * the drawing as a ratio, which get_progress_rect turns into the filled rectangle in control
 * pixels. The progress layer is then either a nine-slice fitted to that rectangle or the matching
 * cut of its texture, while the other two layers cover the whole control.
 */
#include "engine/ui/TextureProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawCommand.h"

namespace engine {

TextureProgressBar::TextureProgressBar(std::string name) : Range(std::move(name)) {
    set_step(0.0);
    set_mouse_filter(MouseFilter::PASS);
}

// In nine-patch mode the fixed borders set the minimum and texture sizes don't count. Otherwise
// each axis takes the largest of the textures present, so a wide one and a tall one can both raise
// it.
Vector2 TextureProgressBar::_get_minimum_size() const {
    if (_nine_patch) return {_margin[SIDE_LEFT] + _margin[SIDE_RIGHT], _margin[SIDE_TOP] + _margin[SIDE_BOTTOM]};
    Vector2 m;
    for (const TextureRef* t : {&_under, &_progress, &_over})
        if (*t) m = {std::max(m.x, (*t)->get_size().x), std::max(m.y, (*t)->get_size().y)};
    return m;
}

// Rounds the filled length to whole pixels: 120 wide at ratio 0.72 gives 86. From the right that
// starts at x 34, and from the centre at x 17.
Rect2 TextureProgressBar::get_progress_rect() const {
    const Vector2 s = get_size();
    const float r = static_cast<float>(get_as_ratio());
    switch (_fill) {
        case FillMode::LEFT_TO_RIGHT: return {0, 0, std::round(s.x * r), s.y};
        case FillMode::RIGHT_TO_LEFT: return {s.x - std::round(s.x * r), 0, std::round(s.x * r), s.y};
        case FillMode::TOP_TO_BOTTOM: return {0, 0, s.x, std::round(s.y * r)};
        case FillMode::BOTTOM_TO_TOP: return {0, s.y - std::round(s.y * r), s.x, std::round(s.y * r)};
        case FillMode::BILINEAR_LEFT_AND_RIGHT: {
            const float w = std::round(s.x * r);
            return {std::floor((s.x - w) * 0.5f), 0, w, s.y};
        }
        case FillMode::BILINEAR_TOP_AND_BOTTOM: {
            const float h = std::round(s.y * r);
            return {0, std::floor((s.y - h) * 0.5f), s.x, h};
        }
    }
    return {};
}

void TextureProgressBar::_draw_layer(const TextureRef& t, const Color& tint) {
    if (!t) return;
    const Rect2 rect{Vector2{}, get_size()};
    if (_nine_patch) {
        CmdNinePatch patch;
        patch.texture = t;
        patch.rect = rect;
        patch.margin_left = _margin[SIDE_LEFT];
        patch.margin_top = _margin[SIDE_TOP];
        patch.margin_right = _margin[SIDE_RIGHT];
        patch.margin_bottom = _margin[SIDE_BOTTOM];
        patch.modulate = tint;
        draw_nine_patch(patch);
    } else {
        draw_texture_rect(t, rect, false, tint);
    }
}

void TextureProgressBar::_draw() {
    _draw_layer(_under, _tint_under);
    if (_progress) {
        const Rect2 part = get_progress_rect();
        // At a ratio of zero, or one that rounds to no pixels, the progress layer is skipped.
        if (part.has_area()) {
            const Vector2 size = get_size();
            if (_nine_patch) {
                // The whole bar's nine-slice, cut to the filled part.
                CmdNinePatch patch;
                patch.texture = _progress;
                patch.rect = part;
                // Opposite margins are held to half the filled part so that they can't overlap
                // while the bar is nearly empty: margins of 2 on a part 3 wide become 1.5 each.
                patch.margin_left = std::min(_margin[SIDE_LEFT], part.size.x * 0.5f);
                patch.margin_right = std::min(_margin[SIDE_RIGHT], part.size.x * 0.5f);
                patch.margin_top = std::min(_margin[SIDE_TOP], part.size.y * 0.5f);
                patch.margin_bottom = std::min(_margin[SIDE_BOTTOM], part.size.y * 0.5f);
                patch.modulate = _tint_progress;
                draw_nine_patch(patch);
            } else {
                const Vector2 ts = _progress->get_size();
                // Texture pixels per control pixel, with zero for an empty axis to avoid dividing
                // by it. A 60 wide texture on a 120 wide bar gives 0.5, so a fill of 86 reads 43
                // texture pixels, and the picture is uncovered as the value grows, not squeezed.
                const Vector2 scale{size.x > 0 ? ts.x / size.x : 0, size.y > 0 ? ts.y / size.y : 0};
                const Rect2 src{part.position * scale, part.size * scale};
                draw_texture_rect_region(_progress, part, src, _tint_progress);
            }
        }
    }
    _draw_layer(_over, _tint_over);
}

}  // namespace engine
