#pragma once
// Stand-ins for pixel tests of the window's frame: a headless context that reports a window
// (its framebuffer 0 shows nothing) and counts what it is given, and a filled rectangle.

#include <string>
#include <utility>

#include "engine/render/Node2D.h"
#include "engine/render/RenderContext.h"

namespace engine::testkit {

class WindowStandIn : public RenderContext {
public:
    WindowStandIn(RenderContext& inner, Vector2i drawable) : _inner(inner), _drawable(drawable) {}
    bool make_current() override { return _inner.make_current(); }
    void present() override { ++presented; }
    [[nodiscard]] bool has_window() const override { return true; }
    [[nodiscard]] Vector2i get_drawable_size() const override { return _drawable; }
    int presented = 0;

private:
    RenderContext& _inner;
    Vector2i _drawable;
};

class FilledBox : public Node2D {
public:
    Color color;
    Rect2 rect;
    FilledBox(std::string name, Rect2 r, Color c) : Node2D(std::move(name)), color(c), rect(r) {}
    void _draw() override { draw_rect(rect, color); }
    void paint(Color c) {
        color = c;
        queue_redraw();
    }
};

}  // namespace engine::testkit
