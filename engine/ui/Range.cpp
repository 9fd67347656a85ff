/*
 * Holds a number within limits and reports its changes. Every change of value goes through _apply,
 * which cleans it in _clamped; the setters for limits, step and page feed the current value
 * through again.
 */
#include "engine/ui/Range.h"

#include <algorithm>
#include <cmath>

namespace engine {

double Range::_clamped(double value) const {
    if (!std::isfinite(value)) value = _min;
    // Steps count from the minimum, not from zero: with minimum 5 and step 10, 18 becomes 15.
    // Clamping comes afterwards, so a limit wins over the step.
    if (_step > 0.0) value = _min + std::round((value - _min) / _step) * _step;
    if (_rounded) value = std::round(value);
    // The page must fit below the maximum: 0 to 100 with a page of 20 stops at 80.
    const double top = std::max(_min, _max - _page);
    if (!_allow_greater) value = std::min(value, top);
    if (!_allow_lesser) value = std::max(value, _min);
    return value;
}

void Range::_apply(double value, bool emit) {
    value = _clamped(value);
    if (value == _value) return;
    // Stored before the signal, so handlers read the new value.
    _value = value;
    queue_redraw();
    if (!emit) return;
    _value_changed(value);
    value_changed.emit(value);
}

void Range::set_value(double value) { _apply(value, true); }
void Range::set_value_no_signal(double value) { _apply(value, false); }

// A bound set to what it already is changes nothing: no redraw, no signal, so a bar
// whose scale is set again every update keeps the geometry it has.
void Range::set_min(double min) {
    if (min == _min) return;
    _min = min;
    if (_max < _min) _max = _min;
    // Fits the value to the new limits, so value_changed can come before changed.
    set_value(_value);
    changed.emit();
    queue_redraw();
}

void Range::set_max(double max) {
    if (std::max(max, _min) == _max) return;
    _max = std::max(max, _min);
    set_value(_value);
    changed.emit();
    queue_redraw();
}

void Range::set_step(double step) {
    _step = std::max(0.0, step);
    set_value(_value);
    changed.emit();
}

void Range::set_page(double page) {
    const double clamped = std::clamp(page, 0.0, std::max(0.0, _max - _min));
    if (clamped == _page) return;
    _page = clamped;
    set_value(_value);
    changed.emit();
    queue_redraw();
}

double Range::get_as_ratio() const {
    const double span = _max - _min;
    // An empty range gives 0 instead of dividing by zero.
    return span > 0.0 ? std::clamp((_value - _min) / span, 0.0, 1.0) : 0.0;
}

void Range::set_as_ratio(double ratio) { set_value(_min + std::clamp(ratio, 0.0, 1.0) * (_max - _min)); }

}  // namespace engine
