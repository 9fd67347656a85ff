#pragma once
// A value between a minimum and a maximum, snapped to a step, with an
// optional page (the visible part, for scroll bars). Base of scroll bars,
// sliders, progress bars and spin boxes.

#include "engine/ui/Control.h"

namespace engine {

class Range : public Control {
public:
    explicit Range(std::string name = "") : Control(std::move(name)) {}

    void set_value(double value);
    // Sets the value without value_changed (restoring stored settings).
    void set_value_no_signal(double value);
    [[nodiscard]] double get_value() const { return _value; }
    void set_min(double min);
    void set_max(double max);
    void set_step(double step);
    void set_page(double page);
    [[nodiscard]] double get_min() const { return _min; }
    [[nodiscard]] double get_max() const { return _max; }
    [[nodiscard]] double get_step() const { return _step; }
    [[nodiscard]] double get_page() const { return _page; }
    // 0..1 across the range (without the page).
    [[nodiscard]] double get_as_ratio() const;
    void set_as_ratio(double ratio);
    void set_allow_greater(bool allow) { _allow_greater = allow; }
    void set_allow_lesser(bool allow) { _allow_lesser = allow; }
    void set_rounded(bool rounded) { _rounded = rounded; set_value(_value); }
    [[nodiscard]] bool is_rounded() const { return _rounded; }

    Signal<double> value_changed;
    Signal<> changed;

protected:
    virtual void _value_changed(double /*value*/) {}

private:
    [[nodiscard]] double _clamped(double value) const;
    void _apply(double value, bool emit);

    double _min = 0.0;
    double _max = 100.0;
    double _step = 1.0;
    double _page = 0.0;
    double _value = 0.0;
    bool _allow_greater = false;
    bool _allow_lesser = false;
    bool _rounded = false;
};

}  // namespace engine
