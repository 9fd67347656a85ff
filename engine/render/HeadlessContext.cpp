#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string_view>

#include "engine/render/RenderContext.h"

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace engine {
namespace {

// The one off-screen display of the process, kept initialised between contexts (terminating it
// unloads the driver, and a later context would pay the whole start-up again) and terminated at
// exit: the software driver keeps a pool of rasteriser threads for the display's life, and threads
// still running when the leak check stops the process for its scan have crashed that check.
EGLDisplay process_display = EGL_NO_DISPLAY;

// Terminating the display would also unload the driver, and what the driver's own globals still
// hold would then look leaked: one more reference on each loaded driver keeps it mapped.
void pin_loaded_drivers() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("/dri/") != std::string_view::npos || name.find("libgallium") != std::string_view::npos)
                (void)dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD);  // held for the process's life
            return 0;
        },
        nullptr);
}

void terminate_process_display() {
    if (process_display == EGL_NO_DISPLAY) return;
    eglMakeCurrent(process_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglTerminate(process_display);
    eglReleaseThread();
    process_display = EGL_NO_DISPLAY;
}

class HeadlessContext : public RenderContext {
public:
    HeadlessContext(EGLDisplay display, EGLContext context) : _display(display), _context(context) {}
    ~HeadlessContext() override {
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(_display, _context);
        // The display stays initialised until exit (see process_display).
    }
    bool make_current() override { return eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context) == EGL_TRUE; }
    [[nodiscard]] bool has_window() const override { return false; }

private:
    EGLDisplay _display;
    EGLContext _context;
};

bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

}  // namespace

std::unique_ptr<RenderContext> create_headless_context(std::string* error) {
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        fail(error, "EGL surfaceless platform is not available");
        return nullptr;
    }
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        fail(error, "cannot initialise the EGL display");
        return nullptr;
    }
    if (process_display == EGL_NO_DISPLAY) {
        // Registered after the driver loaded, so it runs before the driver's own exit handlers.
        process_display = display;
        pin_loaded_drivers();
        std::atexit(terminate_process_display);
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        eglTerminate(display);
        fail(error, "EGL has no desktop OpenGL");
        return nullptr;
    }
    const EGLint config_attribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                     EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, config_attribs, &config, 1, &count) || count == 0) config = nullptr;  // no-config context
    const EGLint context_attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attribs);
    if (context == EGL_NO_CONTEXT) {
        eglTerminate(display);
        fail(error, "cannot create an OpenGL 3.3 core context");
        return nullptr;
    }
    auto result = std::make_unique<HeadlessContext>(display, context);
    if (!result->make_current()) {
        fail(error, "cannot make the headless context current");
        return nullptr;
    }
    return result;
}

}  // namespace engine
