#pragma once
// A line or block of plain text: alignment both ways, word wrap, a cap on the
// lines shown, an ellipsis where text is cut, upper case, outline and shadow.
// The text is shown as it stands (no markup), so it is safe for outside text.

#include <string>

#include "engine/text/StyledText.h"
#include "engine/ui/Control.h"

namespace engine {

class Label : public Control {
public:
    enum class AutowrapMode { OFF, WORD };
    enum class OverrunBehavior { NO_TRIMMING, TRIM_ELLIPSIS };

    explicit Label(std::string name = "", std::string text = "");

    void set_text(std::string text);
    [[nodiscard]] const std::string& get_text() const { return _text; }
    // What is drawn (upper-cased when asked).
    [[nodiscard]] std::string get_shown_text() const;
    void set_horizontal_alignment(HorizontalAlignment a);
    [[nodiscard]] HorizontalAlignment get_horizontal_alignment() const { return _h_align; }
    void set_vertical_alignment(VerticalAlignment a);
    [[nodiscard]] VerticalAlignment get_vertical_alignment() const { return _v_align; }
    void set_autowrap_mode(AutowrapMode mode);
    [[nodiscard]] AutowrapMode get_autowrap_mode() const { return _autowrap; }
    // Lets the label be narrower than its text (the text is cut at the edge).
    void set_clip_text(bool clip);
    [[nodiscard]] bool is_clipping_text() const { return _clip_text; }
    void set_text_overrun_behavior(OverrunBehavior behavior);
    [[nodiscard]] OverrunBehavior get_text_overrun_behavior() const { return _overrun; }
    void set_uppercase(bool upper);
    [[nodiscard]] bool is_uppercase() const { return _uppercase; }
    // At most this many lines are shown (-1: all).
    void set_max_lines_visible(int lines);
    [[nodiscard]] int get_max_lines_visible() const { return _max_lines; }

    // How its styled lines go out (StyledText.h): a text shown many times over that seldom
    // changes may ask for one picture even in one layer.
    void set_styled_runs(StyledRuns runs);
    [[nodiscard]] StyledRuns get_styled_runs() const { return _styled_runs; }

    [[nodiscard]] int get_line_count() const;
    [[nodiscard]] int get_visible_line_count() const;
    [[nodiscard]] float get_line_height() const;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"Label"}; }
    [[nodiscard]] std::optional<Rect2> get_children_clip_rect() const override {
        if (_clip_text) return Rect2{Vector2{}, get_size()};
        return Control::get_children_clip_rect();
    }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _on_resized() override;

private:
    [[nodiscard]] TextRun _run(float width) const;
    [[nodiscard]] std::vector<std::string> _hard_lines() const;
    [[nodiscard]] bool _trims() const { return _clip_text || _overrun != OverrunBehavior::NO_TRIMMING; }

    std::string _text;
    HorizontalAlignment _h_align = HorizontalAlignment::LEFT;
    VerticalAlignment _v_align = VerticalAlignment::TOP;
    AutowrapMode _autowrap = AutowrapMode::OFF;
    OverrunBehavior _overrun = OverrunBehavior::NO_TRIMMING;
    bool _clip_text = false;
    bool _uppercase = false;
    int _max_lines = -1;
    float _wrap_width = -1.0f;
    StyledRuns _styled_runs = StyledRuns::AS_ONE_PICTURE;
};

}  // namespace engine
