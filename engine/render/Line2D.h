/*
 * Holds a line's points and style and requests a redraw from each setter, so callers need not do
 * so themselves. The values are stored as given and are first interpreted in _draw, which is why
 * points and colours may be set in either order.
 */
#pragma once
// A polyline node: points, width, one colour or a colour per point, open or closed.

#include <vector>

#include "engine/render/Node2D.h"

namespace engine {

class Line2D : public Node2D {
public:
    explicit Line2D(std::string name = "") : Node2D(std::move(name)) {}

    void set_points(std::vector<Vector2> points) { _points = std::move(points); queue_redraw(); }
    // Refers to the live list, so a later edit may invalidate iterators taken from it; changes
    // must go through the methods here to trigger a redraw.
    [[nodiscard]] const std::vector<Vector2>& get_points() const { return _points; }
    void add_point(Vector2 point, int at = -1);
    void set_point_position(int index, Vector2 point);
    void remove_point(int index);
    void clear_points() { _points.clear(); queue_redraw(); }
    [[nodiscard]] int get_point_count() const { return static_cast<int>(_points.size()); }

    void set_width(float width) { _width = width; queue_redraw(); }
    [[nodiscard]] float get_width() const { return _width; }
    void set_default_color(const Color& color) { _color = color; queue_redraw(); }
    [[nodiscard]] const Color& get_default_color() const { return _color; }
    // One colour per point (overrides the default colour when the counts match).
    void set_point_colors(std::vector<Color> colors) { _point_colors = std::move(colors); queue_redraw(); }
    void set_closed(bool closed) { _closed = closed; queue_redraw(); }
    [[nodiscard]] bool is_closed() const { return _closed; }
    void set_antialiased(bool aa) { _antialiased = aa; queue_redraw(); }
    [[nodiscard]] bool get_antialiased() const { return _antialiased; }

    void _draw() override;

private:
    std::vector<Vector2> _points;
    // Adding or removing a point does not adjust this list; while the counts differ, _draw falls
    // back to _color.
    std::vector<Color> _point_colors;
    Color _color{1, 1, 1, 1};
    float _width = 10.0f;
    bool _closed = false;
    bool _antialiased = false;
};

}  // namespace engine
