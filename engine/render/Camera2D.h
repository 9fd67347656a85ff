#pragma once
// Drives its view's canvas transform: the camera's position (plus offset) is
// shown at the centre of the view (or at its top-left), scaled by zoom (2 shows
// everything twice as large), kept inside the limits.

#include <climits>

#include "engine/render/Node2D.h"

namespace engine {

class Camera2D : public Node2D {
public:
    enum class AnchorMode { FIXED_TOP_LEFT, DRAG_CENTER };
    static constexpr int NO_LIMIT = 10000000;

    explicit Camera2D(std::string name = "") : Node2D(std::move(name)) {}

    void set_enabled(bool enabled);
    [[nodiscard]] bool is_enabled() const { return _enabled; }
    // Becomes the view's camera (the first enabled camera to enter is current too).
    void make_current();
    [[nodiscard]] bool is_current() const;

    void set_zoom(Vector2 zoom);
    [[nodiscard]] Vector2 get_zoom() const { return _zoom; }
    void set_offset(Vector2 offset) { _offset = offset; }
    [[nodiscard]] Vector2 get_offset() const { return _offset; }
    void set_anchor_mode(AnchorMode mode) { _anchor = mode; }
    [[nodiscard]] AnchorMode get_anchor_mode() const { return _anchor; }
    void set_ignore_rotation(bool ignore) { _ignore_rotation = ignore; }

    // Limits in world pixels: left, top, right, bottom.
    void set_limit(int left, int top, int right, int bottom);
    [[nodiscard]] int get_limit_left() const { return _limit_left; }
    [[nodiscard]] int get_limit_top() const { return _limit_top; }
    [[nodiscard]] int get_limit_right() const { return _limit_right; }
    [[nodiscard]] int get_limit_bottom() const { return _limit_bottom; }

    // The world point at the view's centre, after limits.
    [[nodiscard]] Vector2 get_screen_center_position() const;
    // The world rectangle the camera shows.
    [[nodiscard]] Rect2 get_view_rect() const;
    // The canvas transform this camera gives a view of `view_size` pixels.
    [[nodiscard]] Transform2D canvas_transform_for(Vector2 view_size) const;

protected:
    void _enter_tree() override;
    void _exit_tree() override;

private:
    [[nodiscard]] Vector2 _view_size() const;

    Vector2 _zoom{1, 1};
    Vector2 _offset;
    AnchorMode _anchor = AnchorMode::DRAG_CENTER;
    int _limit_left = -NO_LIMIT, _limit_top = -NO_LIMIT, _limit_right = NO_LIMIT, _limit_bottom = NO_LIMIT;
    bool _enabled = true;
    bool _ignore_rotation = true;
};

}  // namespace engine
