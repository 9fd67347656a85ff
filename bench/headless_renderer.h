#pragma once
// The renderer the drawing benchmarks measure: GL on a headless context (Mesa's
// software rasteriser unless LIBGL_ALWAYS_SOFTWARE is already set otherwise, so runs
// compare across machines), or, when no GL context can be made,
// the recording renderer, which plans and batches identically. Made once per
// program and kept for its whole run; it keeps each frame's drawn quads (for the floor).

#include <cstdlib>
#include <memory>

#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"

namespace benchkit {

inline engine::Renderer& headless_renderer() {
    struct Gpu {
        std::unique_ptr<engine::RenderContext> context;
        std::unique_ptr<engine::Renderer> renderer;
    };
    static Gpu instance = [] {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        Gpu g;
        g.context = engine::create_headless_context();
        if (g.context) g.renderer = engine::Renderer::create_gl(*g.context);
        if (!g.renderer) g.renderer = engine::Renderer::create_recording();
        g.renderer->set_keep_drawn_quads(true);  // the floor draws the frames' quads again
        return g;
    }();
    return *instance.renderer;
}

}  // namespace benchkit
