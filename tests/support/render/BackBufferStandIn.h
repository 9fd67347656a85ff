#pragma once
// A window stand-in that keeps its back buffer (RenderContext::keeps_back_buffer): what is drawn
// into "the window" goes into a GL framebuffer of its own, which a test can read, and every
// showing of parts is written down. Made and read with the GL context current.

#include <span>
#include <vector>

#include "engine/core/Rect2i.h"
#include "engine/render/Image.h"
#include "tests/support/render/WindowStandIn.h"

namespace engine::testkit {

class BackBufferStandIn : public WindowStandIn {
public:
    BackBufferStandIn(RenderContext& inner, Vector2i drawable);
    ~BackBufferStandIn() override;
    BackBufferStandIn(const BackBufferStandIn&) = delete;
    BackBufferStandIn& operator=(const BackBufferStandIn&) = delete;

    [[nodiscard]] bool keeps_back_buffer() const override { return true; }
    void present_parts(std::span<const Rect2i> parts) override { shown.emplace_back(parts.begin(), parts.end()); }
    [[nodiscard]] unsigned int window_framebuffer() const override { return _framebuffer; }
    [[nodiscard]] Vector2i get_drawable_size() const override { return drawable; }

    // The back buffer as the window would show it, row 0 at the top.
    [[nodiscard]] Image back_buffer() const;
    // The first GL error raised since the last call (0: none); the rest are cleared with it.
    [[nodiscard]] static unsigned int take_gl_error();
    std::vector<std::vector<Rect2i>> shown;  // each present_parts, in order
    Vector2i drawable;  // what the window reports; its back buffer keeps the size it was made with

private:
    Vector2i _size;
    unsigned int _framebuffer = 0, _color = 0;
};

}  // namespace engine::testkit
