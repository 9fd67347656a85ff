#pragma once
// A numbered canvas of its own with its own transform: its items are drawn
// after (above) the canvases of lower numbers, and not moved by the camera
// unless it follows the view. The default canvas is layer 0.

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Transform2D.h"

namespace engine {

class CanvasLayer : public Node {
public:
    explicit CanvasLayer(std::string name = "") : Node(std::move(name)) {}

    void set_layer(int layer) { _layer = layer; }
    [[nodiscard]] int get_layer() const { return _layer; }
    void set_offset(Vector2 offset) { _offset = offset; }
    [[nodiscard]] Vector2 get_offset() const { return _offset; }
    void set_rotation(float radians) { _rotation = radians; }
    [[nodiscard]] float get_rotation() const { return _rotation; }
    void set_scale(Vector2 scale) { _scale = scale; }
    [[nodiscard]] Vector2 get_scale() const { return _scale; }
    [[nodiscard]] Transform2D get_transform() const { return Transform2D::from_parts(_offset, _rotation, _scale); }
    // Moves with the camera (the view's canvas transform applied after the layer's).
    void set_follow_viewport(bool follow) { _follow = follow; }
    [[nodiscard]] bool is_following_viewport() const { return _follow; }

    void set_visible(bool visible);
    [[nodiscard]] bool is_visible() const { return _visible; }
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    Signal<> visibility_changed;

private:
    int _layer = 1;
    Vector2 _offset;
    float _rotation = 0.0f;
    Vector2 _scale{1, 1};
    bool _follow = false;
    bool _visible = true;
};

}  // namespace engine
