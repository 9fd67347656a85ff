#pragma once
// A read-only view of many plain lines (a log's tail): only the lines in view
// are drawn, the view follows the end while it sits at the bottom, a mouse drag
// selects text, and it never takes the keyboard focus. The lines belong to the
// caller; the view is told when they changed.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "engine/ui/Control.h"

namespace engine {
class Font;
}

namespace game {

class LogView : public engine::Control {
public:
    static constexpr int FONT_SIZE = 12;
    // Following stays on while the view ends within this of the bottom.
    static constexpr float FOLLOW_SLACK_PX = 1.0f;

    explicit LogView(std::string name = "LogView");
    ~LogView() override;

    // The lines shown (kept by the caller, alive as long as the view).
    void set_source(const std::deque<std::string>* lines);
    // The lines changed: the view follows the end when it was following; `front_dropped`
    // says old lines went away (a selection would point elsewhere, so it ends).
    void lines_changed(bool front_dropped);

    void scroll_by(float pixels);
    [[nodiscard]] float scroll() const { return _scroll; }
    [[nodiscard]] float max_scroll() const;
    [[nodiscard]] bool is_following() const { return _following; }
    [[nodiscard]] float line_height() const;

    // Selection between two (line, byte) points, in reading order.
    struct Point {
        std::size_t line = 0, byte = 0;
        auto operator<=>(const Point&) const = default;
    };
    void select(Point from, Point to);
    void deselect() { _anchor = _caret = {}; queue_redraw(); }
    [[nodiscard]] bool has_selection() const { return _anchor != _caret; }
    [[nodiscard]] std::string get_selected_text() const;
    [[nodiscard]] Point point_at(engine::Vector2 local) const;

protected:
    void _draw() override;
    void _gui_input(engine::InputEvent& event) override;
    void _on_resized() override;

private:
    [[nodiscard]] std::shared_ptr<engine::Font> _font() const;
    [[nodiscard]] float _width_of(std::string_view text) const;

    const std::deque<std::string>* _lines = nullptr;
    float _scroll = 0.0f;
    bool _following = true;
    bool _selecting = false;
    Point _anchor, _caret;
};

}  // namespace game
