/*
 * Converts whole matrices, degrees and canvas-space values into the local parts a node stores, and
 * builds the matrix back from them. The global setters go through the parent item's transform, or
 * take the value as local when there is no parent item.
 */
#include "engine/render/Node2D.h"

#include <numbers>

namespace engine {

void Node2D::set_rotation_degrees(float degrees) { _rotation = degrees * std::numbers::pi_v<float> / 180.0f; }
float Node2D::get_rotation_degrees() const { return _rotation * 180.0f / std::numbers::pi_v<float>; }

Transform2D Node2D::get_transform() const {
    // Most nodes never turn nor lean: no sine or cosine for them, and the walk asks this of each one every frame.
    if (_rotation == 0.0f && _skew == 0.0f) return {{_scale.x, 0}, {0, _scale.y}, _position};
    return Transform2D::from_parts(_position, _rotation, _scale, _skew);
}

void Node2D::set_transform(const Transform2D& t) {
    _position = t.origin;
    _rotation = std::atan2(t.x.y, t.x.x);
    const float det = t.determinant();
    // A negative determinant means a mirrored basis; the flip is put on the y scale. Axes (1, 0)
    // and (0, -1) give scale (1, -1) and, with the y axis turned back, skew 0.
    _scale = {t.x.length(), det < 0 ? -t.y.length() : t.y.length()};
    // Skew: the angle of the y axis away from perpendicular to x.
    const Vector2 y_dir = t.y * (det < 0 ? -1.0f : 1.0f);
    _skew = std::atan2(y_dir.y, y_dir.x) - _rotation - std::numbers::pi_v<float> / 2.0f;
    while (_skew > std::numbers::pi_v<float>) _skew -= 2 * std::numbers::pi_v<float>;
    while (_skew < -std::numbers::pi_v<float>) _skew += 2 * std::numbers::pi_v<float>;
    // Rounding residue is snapped to exact zero, or an unturned node would miss the shortcut in
    // get_transform.
    if (std::fabs(_skew) < 1e-6f) _skew = 0.0f;
}

void Node2D::set_global_transform(const Transform2D& transform) {
    const CanvasItem* parent = get_parent_item();
    set_transform(parent ? parent->get_global_transform().affine_inverse() * transform : transform);
}

void Node2D::set_global_position(Vector2 position) {
    const CanvasItem* parent = get_parent_item();
    _position = parent ? parent->get_global_transform().affine_inverse().xform(position) : position;
}

void Node2D::set_global_rotation(float radians) {
    const CanvasItem* parent = get_parent_item();
    _rotation = parent ? radians - parent->get_global_transform().get_rotation() : radians;
}

void Node2D::look_at(Vector2 global_point) { rotate(get_angle_to(global_point)); }

float Node2D::get_angle_to(Vector2 global_point) const {
    // to_local has divided the scale out; putting it back keeps the angle true under uneven scale.
    // With scale (2, 1) a local (1, 1) gives about 26.6 degrees, not 45.
    return (to_local(global_point) * get_scale()).angle();
}

}  // namespace engine
