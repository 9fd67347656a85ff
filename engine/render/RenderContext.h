#pragma once
// An OpenGL 3.3 core context the renderer draws in: a window's (Window.h) or
// a headless one on EGL surfaceless (no display needed; Mesa's software
// rasteriser on machines without a GPU).

#include <memory>
#include <span>
#include <string>

#include "engine/core/Rect2i.h"
#include "engine/core/Vector2i.h"

namespace engine {

class RenderContext {
public:
    virtual ~RenderContext() = default;
    virtual bool make_current() = 0;
    // Shows the finished frame (nothing for headless contexts).
    virtual void present() {}
    // Whether frames end in a window (else they are only kept off-screen).
    [[nodiscard]] virtual bool has_window() const = 0;
    // Size of the window's drawable in pixels (0 x 0 when headless).
    [[nodiscard]] virtual Vector2i get_drawable_size() const { return {}; }
    // A window that can show some rectangles of its back buffer and leaves that buffer as drawn:
    // the next frame may then draw again only where it changed, straight into the window.
    [[nodiscard]] virtual bool keeps_back_buffer() const { return false; }
    // Shows these rectangles of the back buffer (drawable pixels, row 0 at the top); called only
    // when keeps_back_buffer().
    virtual void present_parts(std::span<const Rect2i> parts) {
        (void)parts;
        present();
    }
    // The GL framebuffer the window's frames are drawn into (0: the window's own).
    [[nodiscard]] virtual unsigned int window_framebuffer() const { return 0; }
};

// EGL surfaceless context; null (reason in *error) when EGL or the extension is missing.
[[nodiscard]] std::unique_ptr<RenderContext> create_headless_context(std::string* error = nullptr);

}  // namespace engine
