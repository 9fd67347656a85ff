#pragma once
// A bar filled by its value: the "background" box, then the "fill" box over
// the filled part (from either end, or from the middle outward), and the
// percentage when asked.

#include "engine/ui/Range.h"

namespace engine {

class ProgressBar : public Range {
public:
    enum class FillMode { BEGIN_TO_END, END_TO_BEGIN, TOP_TO_BOTTOM, BOTTOM_TO_TOP };

    explicit ProgressBar(std::string name = "");

    void set_fill_mode(FillMode mode) { _fill_mode = mode; queue_redraw(); }
    [[nodiscard]] FillMode get_fill_mode() const { return _fill_mode; }
    void set_show_percentage(bool show) { _show_percentage = show; update_minimum_size(); queue_redraw(); }
    [[nodiscard]] bool is_percentage_shown() const { return _show_percentage; }
    // The filled part in local coordinates.
    [[nodiscard]] Rect2 get_fill_rect() const;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"ProgressBar"}; }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _draw() override;

private:
    FillMode _fill_mode = FillMode::BEGIN_TO_END;
    bool _show_percentage = false;
};

}  // namespace engine
