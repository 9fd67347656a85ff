/*
 * Edits a line's points and turns both lines and polygons into draw calls. Edits that take effect
 * request a redraw; the _draw methods then build temporary point and colour lists, leaving the
 * stored ones unchanged.
 */
#include "engine/render/Line2D.h"
#include "engine/render/Polygon2D.h"

namespace engine {

void Line2D::add_point(Vector2 point, int at) {
    // Any index outside the list, including the point count itself, appends.
    if (at < 0 || at >= static_cast<int>(_points.size())) _points.push_back(point);
    else _points.insert(_points.begin() + at, point);
    queue_redraw();
}

void Line2D::set_point_position(int index, Vector2 point) {
    if (index < 0 || index >= static_cast<int>(_points.size())) return;
    _points[index] = point;
    queue_redraw();
}

void Line2D::remove_point(int index) {
    if (index < 0 || index >= static_cast<int>(_points.size())) return;
    _points.erase(_points.begin() + index);
    queue_redraw();
}

void Line2D::_draw() {
    if (_points.size() < 2) return;
    std::vector<Vector2> points = _points;
    std::vector<Color> colors =
        _point_colors.size() == _points.size() ? _point_colors : std::vector<Color>{_color};
    if (_closed) {
        // Repeating the first point draws the closing segment; per-point colours must grow with it
        // to keep the counts equal.
        points.push_back(points.front());
        if (colors.size() > 1) colors.push_back(colors.front());
    }
    draw_polyline_colors(points, colors, _width, _antialiased);
}

void Polygon2D::_draw() {
    if (_polygon.size() < 3) return;
    std::vector<Vector2> points;
    points.reserve(_polygon.size());
    for (Vector2 p : _polygon) points.push_back(p + _offset);
    std::vector<Color> colors = _vertex_colors.size() == _polygon.size() ? _vertex_colors : std::vector<Color>{_color};
    if (_vertex_colors.size() == _polygon.size())
        for (Color& c : colors) c = c * _color;
    std::vector<Vector2> uvs;
    if (_texture) {
        const Vector2 size = _texture->get_size();
        // Without one UV per vertex, the untransformed polygon serves as texture coordinates in
        // pixels, so _offset moves the shape without sliding the picture. Dividing by the size
        // gives fractions: 32 on a 64-pixel side becomes 0.5.
        const std::vector<Vector2>& source = _uv.size() == _polygon.size() ? _uv : _polygon;
        for (Vector2 uv : source) uvs.push_back(size.x > 0 && size.y > 0 ? uv / size : Vector2{});
    }
    draw_polygon(points, colors, uvs, _texture);
}

}  // namespace engine
