/*
 * Lets the user pick an opaque colour from a saturation and value square, a hue strip or a hex
 * field. The colour is held as _h, _s and _v, and the RGB value and hex text are derived from
 * them. A left press sets _drag to the area hit, and _pick_at then turns that position and later
 * motions into new values and announces them through _changed. Hex input goes through _apply_hex
 * to set_pick_color, which itself emits nothing.
 */
#include "engine/ui/ColorPicker.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"

namespace engine {
namespace {

// The largest channel picks the sector of the colour wheel and the other two the offset in it.
// Orange (1, 0.5, 0) gives 0.5 / 6 = 0.083; magenta (1, 0, 1) gives -1 / 6, which wraps to 0.833.
void to_hsv(const Color& c, float& h, float& s, float& v) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    const float d = mx - mn;
    v = mx;
    s = mx > 0.0f ? d / mx : 0.0f;
    // Saturation and value are already written here; only h is left alone. Choosing a grey
    // therefore does not throw the square back to red, and d is not used as a divisor when zero.
    if (d <= 0.0f) return;  // grey: keep the hue
    float hue;
    if (mx == c.r) hue = (c.g - c.b) / d;
    else if (mx == c.g) hue = 2.0f + (c.b - c.r) / d;
    else hue = 4.0f + (c.r - c.g) / d;
    hue /= 6.0f;
    if (hue < 0.0f) hue += 1.0f;
    h = hue;
}

}  // namespace

ColorPicker::ColorPicker(std::string name) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::STOP);
    _hex = add_new<LineEdit>("_hex");
    _hex->set_max_length(9);
    _hex->text_submitted.connect(this, [this](std::string) { _apply_hex(); });
    // Leaving the field applies the text too, so typing without Enter is not lost.
    _hex->focus_exited.connect(this, [this] { _apply_hex(); });
    _refresh_hex();
}

Color ColorPicker::get_pick_color() const { return Color::from_hsv(_h, _s, _v, 1.0f); }

void ColorPicker::set_pick_color(const Color& color) {
    to_hsv(color, _h, _s, _v);
    _refresh_hex();
    queue_redraw();
}

void ColorPicker::_refresh_hex() { _hex->set_text("#" + get_pick_color().to_html(false)); }

void ColorPicker::_apply_hex() {
    const auto parsed = Color::from_html(_hex->get_text());
    if (!parsed) {
        _refresh_hex();  // not a colour: show the current one again
        return;
    }
    const Color before = get_pick_color();
    // Any alpha that was parsed is replaced by 1.
    set_pick_color(parsed->with_alpha(1.0f));
    // Compared as hex text, so leaving the field without an edit, or after a submit that already
    // took effect, sends no signal.
    if (get_pick_color().to_html(false) != before.to_html(false)) color_changed.emit(get_pick_color());
}

void ColorPicker::_changed() {
    _refresh_hex();
    queue_redraw();
    color_changed.emit(get_pick_color());
}

Vector2 ColorPicker::_get_minimum_size() const {
    const float hex_h = _hex->get_combined_minimum_size().y;
    return {SQUARE + GAP + STRIP, SQUARE + GAP + hex_h};
}

void ColorPicker::_on_resized() {
    const float hex_h = _hex->get_combined_minimum_size().y;
    const float swatch = hex_h;
    // The field starts one GAP after the square swatch, whose side is the field's height, and ends
    // at the strip's right edge.
    _hex->set_rect({swatch + GAP, SQUARE + GAP, SQUARE + GAP + STRIP - swatch - GAP, hex_h});
}

void ColorPicker::_draw() {
    const float cell = SQUARE / GRID;
    // The square is a grid of quads with exact colours at their corners. Saturation grows to the
    // right and value falls downwards, the same axes that _pick_at reads.
    for (int y = 0; y < GRID; ++y)
        for (int x = 0; x < GRID; ++x) {
            const float s0 = static_cast<float>(x) / GRID, s1 = static_cast<float>(x + 1) / GRID;
            const float v0 = 1.0f - static_cast<float>(y) / GRID, v1 = 1.0f - static_cast<float>(y + 1) / GRID;
            const Vector2 pts[4] = {{x * cell, y * cell}, {(x + 1) * cell, y * cell}, {(x + 1) * cell, (y + 1) * cell}, {x * cell, (y + 1) * cell}};
            const Color cols[4] = {Color::from_hsv(_h, s0, v0), Color::from_hsv(_h, s1, v0), Color::from_hsv(_h, s1, v1),
                                   Color::from_hsv(_h, s0, v1)};
            draw_polygon(pts, cols);
        }
    const Rect2 strip = get_hue_rect();
    // Six bands suffice because between neighbouring multiples of 1/6 only one RGB channel
    // changes, and it does so linearly.
    for (int i = 0; i < 6; ++i) {
        const float y0 = strip.position.y + strip.size.y * static_cast<float>(i) / 6.0f;
        const float y1 = strip.position.y + strip.size.y * static_cast<float>(i + 1) / 6.0f;
        const Color a = Color::from_hsv(static_cast<float>(i) / 6.0f, 1, 1), b = Color::from_hsv(static_cast<float>(i + 1) / 6.0f, 1, 1);
        const Vector2 pts[4] = {{strip.position.x, y0}, {strip.end().x, y0}, {strip.end().x, y1}, {strip.position.x, y1}};
        const Color cols[4] = {a, a, b, b};
        draw_polygon(pts, cols);
    }
    const Color frame{0.36f, 0.24f, 0.12f, 1};
    draw_rect(get_square_rect().grow(1), frame, false, 1);
    draw_rect(strip.grow(1), frame, false, 1);
    // Markers.
    const Vector2 at{std::round(_s * SQUARE), std::round((1.0f - _v) * SQUARE)};
    draw_rect({at.x - 3, at.y - 3, 7, 7}, {0, 0, 0, 1}, false, 1);
    draw_rect({at.x - 2, at.y - 2, 5, 5}, {1, 1, 1, 1}, false, 1);
    const float hy = std::round(strip.position.y + _h * strip.size.y);
    draw_rect({strip.position.x - 2, hy - 1, strip.size.x + 4, 3}, {1, 1, 1, 1}, false, 1);
    // The swatch of the picked colour beside the hex field.
    const float hex_h = _hex->get_combined_minimum_size().y;
    draw_rect({0, SQUARE + GAP, hex_h, hex_h}, get_pick_color());
    draw_rect({0, SQUARE + GAP, hex_h, hex_h}, frame, false, 1);
}

// Expects _drag to name the area being dragged. Positions outside it are clamped, so a drag that
// leaves the square keeps following along its edge.
void ColorPicker::_pick_at(Vector2 local) {
    if (_drag == Drag::SQUARE) {
        // The last pixel row and column reach the extremes.
        _s = std::clamp(local.x / (SQUARE - 1.0f), 0.0f, 1.0f);
        _v = std::clamp(1.0f - local.y / (SQUARE - 1.0f), 0.0f, 1.0f);
    } else if (_drag == Drag::HUE) {
        _h = std::clamp((local.y - get_hue_rect().position.y) / (get_hue_rect().size.y - 1.0f), 0.0f, 1.0f);
        // Hue 1 is the same red as hue 0, so the bottom of the strip stops just short of it.
        if (_h >= 1.0f) _h = 0.9999f;
    }
    _changed();
}

void ColorPicker::_gui_input(InputEvent& event) {
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (mb->button != MouseButton::LEFT) return;
        if (!mb->pressed) {
            _drag = Drag::NONE;
            return;
        }
        if (get_square_rect().has_point(mb->position)) _drag = Drag::SQUARE;
        else if (get_hue_rect().grow(2).has_point(mb->position)) _drag = Drag::HUE;
        else return;
        accept_event();
        _pick_at(mb->position);
        return;
    }
    // Motion counts only during a drag that began in one of the two areas.
    if (auto* mm = dynamic_cast<InputEventMouseMotion*>(&event); mm && _drag != Drag::NONE) {
        _pick_at(mm->position);
        accept_event();
    }
}

}  // namespace engine
