/*
 * Copies chosen rectangles of the back buffer to an X11 window through GLX, once a check has found
 * a current GLX context with a software renderer. Both functions act on whichever context is
 * current on the calling thread, so the window's context must be made current before either call.
 */
#include "engine/render/WindowSubBuffer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <string_view>

namespace engine::window_sub_buffer {

bool available(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it must be set before the query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    // An X11 window can also be driven through EGL, and then no GLX context is current.
    if (!display || !epoxy_has_glx(display) || !glXGetCurrentContext()) return false;
    if (!epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer")) return false;
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view renderer = name ? name : "";
    return renderer.find("llvmpipe") != std::string_view::npos || renderer.find("softpipe") != std::string_view::npos;
}

void show(std::span<const Rect2i> parts, int drawable_height) {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable) return;
    // GLX counts rows from the bottom: at a drawable height of 100, a part at y 10 and 20 high
    // starts at 100 - 10 - 20 = 70.
    for (const Rect2i& part : parts)
        if (part.size.x > 0 && part.size.y > 0)
            glXCopySubBufferMESA(display, drawable, part.position.x, drawable_height - part.position.y - part.size.y,
                                 part.size.x, part.size.y);
}

}  // namespace engine::window_sub_buffer
