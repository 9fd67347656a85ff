#pragma once
// A filled polygon node: colour or vertex colours, optional texture with UVs in
// texture pixels, and an offset.

#include <vector>

#include "engine/render/Node2D.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Polygon2D : public Node2D {
public:
    explicit Polygon2D(std::string name = "") : Node2D(std::move(name)) {}

    void set_polygon(std::vector<Vector2> points) { _polygon = std::move(points); queue_redraw(); }
    [[nodiscard]] const std::vector<Vector2>& get_polygon() const { return _polygon; }
    void set_color(const Color& color) { _color = color; queue_redraw(); }
    [[nodiscard]] const Color& get_color() const { return _color; }
    void set_vertex_colors(std::vector<Color> colors) { _vertex_colors = std::move(colors); queue_redraw(); }
    [[nodiscard]] const std::vector<Color>& get_vertex_colors() const { return _vertex_colors; }
    // Texture coordinates in texture pixels, one per point; empty: the points themselves.
    void set_uv(std::vector<Vector2> uv) { _uv = std::move(uv); queue_redraw(); }
    [[nodiscard]] const std::vector<Vector2>& get_uv() const { return _uv; }
    void set_texture(TextureRef texture) { _texture = std::move(texture); queue_redraw(); }
    [[nodiscard]] const TextureRef& get_texture() const { return _texture; }
    void set_offset(Vector2 offset) { _offset = offset; queue_redraw(); }
    [[nodiscard]] Vector2 get_offset() const { return _offset; }

    void _draw() override;

private:
    std::vector<Vector2> _polygon;
    std::vector<Color> _vertex_colors;
    std::vector<Vector2> _uv;
    TextureRef _texture;
    Color _color{1, 1, 1, 1};
    Vector2 _offset;
};

}  // namespace engine
