/*
 * Ties a LineEdit child to the value of a Range. Typed text goes through apply into set_value, and
 * a changed value comes back through _value_changed into _refresh_text, which rewrites the edit.
 * The arrows are no child control but an icon drawn in a strip to the right of the edit; layout,
 * drawing and the press test all take the strip's width from _arrows_width and must keep agreeing
 * on it.
 */
#include "engine/ui/SpinBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseWheel.h"
#include "engine/input/InputMap.h"

namespace engine {

SpinBox::SpinBox(std::string name) : Range(std::move(name)) {
    set_mouse_filter(MouseFilter::PASS);
    // The edit has to exist before _refresh_text runs, as that uses the pointer unchecked.
    _edit = add_new<LineEdit>("_line_edit");
    _edit->text_submitted.connect(this, [this](std::string) { apply(); });
    _edit->focus_exited.connect(this, [this] { apply(); });
    _refresh_text();
}

void SpinBox::_refresh_text() {
    const double step = get_step();
    char buf[64];
    if (step >= 1.0 || step == 0.0 || is_rounded()) std::snprintf(buf, sizeof buf, "%.0f", get_value());
    else {
        int decimals = 0;
        // Counts the multiplications by ten that bring the step up to 1, with a cap of 6. A step
        // of 0.01 gives 2, so 1.5 is shown as 1.50.
        for (double s = step; s < 1.0 && decimals < 6; s *= 10.0) ++decimals;
        std::snprintf(buf, sizeof buf, "%.*f", decimals, get_value());
    }
    _edit->set_text(_prefix + buf + _suffix);
}

void SpinBox::apply() {
    std::string text = _edit->get_text();
    // Prefix and suffix are cut off only where they are still present, since the user may have
    // typed over them: with the suffix " px", both "12 px" and "12" read as 12.
    if (!_prefix.empty() && text.rfind(_prefix, 0) == 0) text.erase(0, _prefix.size());
    if (!_suffix.empty() && text.size() >= _suffix.size() && text.compare(text.size() - _suffix.size(), _suffix.size(), _suffix) == 0)
        text.erase(text.size() - _suffix.size());
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // An end equal to the start means that no number was found. strtod also takes "inf" and "nan",
    // which isfinite keeps out of the value. Text after a number is ignored, so "12abc" sets 12.
    if (end != text.c_str() && std::isfinite(v)) set_value(v);
    _refresh_text();  // a bad entry shows the value again
}

float SpinBox::_arrows_width() const {
    const TextureRef icon = get_theme_icon("updown");
    // The extra 6 pixels become a margin of about 3 on each side when _draw centres the icon.
    return icon ? icon->get_size().x + 6.0f : 12.0f;
}

Vector2 SpinBox::_get_minimum_size() const {
    Vector2 m = _edit->get_combined_minimum_size();
    m.x += _arrows_width();
    return m;
}

void SpinBox::_on_resized() { _edit->set_rect({0, 0, get_size().x - _arrows_width(), get_size().y}); }

void SpinBox::_draw() {
    const TextureRef icon = get_theme_icon("updown");
    if (!icon) return;
    const Vector2 s = icon->get_size();
    const Vector2 size = get_size();
    const float x = size.x - _arrows_width() + std::floor((_arrows_width() - s.x) * 0.5f);
    draw_texture_rect(icon, {x, std::floor((size.y - s.y) * 0.5f), s.x, s.y});
}

void SpinBox::_gui_input(InputEvent& event) {
    // A range without a step still moves, by 1.
    const double step = get_step() > 0 ? get_step() : 1.0;
    if (auto* mb = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (!mb->pressed || mb->button != MouseButton::LEFT) return;
        // A press left of the strip belongs to the edit and is not accepted here.
        if (mb->position.x < get_size().x - _arrows_width()) return;
        set_value(get_value() + (mb->position.y < get_size().y * 0.5f ? step : -step));
        accept_event();
        return;
    }
    if (auto* w = dynamic_cast<InputEventMouseWheel*>(&event)) {
        if (w->delta.y == 0.0f) return;
        set_value(get_value() + (w->delta.y > 0 ? step : -step));
        accept_event();
        return;
    }
    const InputMap& map = InputMap::get();
    if (map.event_is_action_pressed(event, "ui_up", true)) {
        // Commits typed text before stepping: with 7 typed and a step of 1, up gives 8. Without
        // this the old value would be stepped and the refresh would overwrite the typed 7.
        apply();
        set_value(get_value() + step);
        accept_event();
    } else if (map.event_is_action_pressed(event, "ui_down", true)) {
        apply();
        set_value(get_value() - step);
        accept_event();
    }
}

}  // namespace engine
