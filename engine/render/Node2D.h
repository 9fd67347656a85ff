/*
 * Keeps the local transform as separate parts and derives matrices and global values from them on
 * request. The plain setters write one field and do not queue a redraw. The global setters rewrite
 * local parts to suit the parent's present transform, so a later move of the parent still carries
 * the node along.
 */
#pragma once
// A canvas item with a position, rotation, scale and skew of its own.

#include "engine/render/CanvasItem.h"

namespace engine {

class Node2D : public CanvasItem {
public:
    explicit Node2D(std::string name = "") : CanvasItem(std::move(name)) {}

    void set_position(Vector2 position) { _position = position; }
    [[nodiscard]] Vector2 get_position() const { return _position; }
    void set_rotation(float radians) { _rotation = radians; }
    [[nodiscard]] float get_rotation() const { return _rotation; }
    void set_rotation_degrees(float degrees);
    [[nodiscard]] float get_rotation_degrees() const;
    void set_scale(Vector2 scale) { _scale = scale; }
    [[nodiscard]] Vector2 get_scale() const { return _scale; }
    void set_skew(float radians) { _skew = radians; }
    [[nodiscard]] float get_skew() const { return _skew; }
    // Sets position, rotation, scale and skew from a matrix.
    void set_transform(const Transform2D& transform);
    [[nodiscard]] Transform2D get_transform() const override;

    [[nodiscard]] Vector2 get_global_position() const { return get_global_transform().origin; }
    void set_global_position(Vector2 position);
    [[nodiscard]] float get_global_rotation() const { return get_global_transform().get_rotation(); }
    void set_global_rotation(float radians);
    [[nodiscard]] Vector2 get_global_scale() const { return get_global_transform().get_scale(); }
    void set_global_transform(const Transform2D& transform);

    void translate(Vector2 offset) { _position += offset; }
    // Goes through the global position, so the offset is along canvas axes, while translate adds
    // it in the parent's space. Under a parent turned 90 degrees the two move the node in
    // different directions.
    void global_translate(Vector2 offset) { set_global_position(get_global_position() + offset); }
    // The angle is not wrapped: two turns of 350 degrees are kept as 700.
    void rotate(float radians) { _rotation += radians; }
    void apply_scale(Vector2 ratio) { _scale = _scale * ratio; }
    // Turns the node so its +x axis points at a global point.
    void look_at(Vector2 global_point);
    [[nodiscard]] float get_angle_to(Vector2 global_point) const;
    // Undoes the node's own transform as well as its ancestors', so the node's origin maps to (0,
    // 0).
    [[nodiscard]] Vector2 to_local(Vector2 global_point) const { return get_global_transform_inverse().xform(global_point); }
    [[nodiscard]] Vector2 to_global(Vector2 local_point) const { return get_global_transform().xform(local_point); }

private:
    Vector2 _position;
    float _rotation = 0.0f;
    Vector2 _scale{1, 1};
    float _skew = 0.0f;
};

}  // namespace engine
