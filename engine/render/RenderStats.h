#pragma once
// What the renderer did in one frame, across every view (nothing drawn escapes
// the count), and which renderer did it.

#include <cstdint>
#include <cstddef>
#include <string>

namespace engine {

struct RenderStats {
    std::uint64_t frame = 0;
    std::uint64_t draw_calls = 0;       // GPU draws (batches)
    std::uint64_t objects = 0;          // canvas items that drew something
    std::uint64_t primitives = 0;       // triangles
    std::uint64_t commands = 0;         // recorded commands replayed (or drawn from kept triangles)
    std::uint64_t retained_items = 0;   // items drawn from triangles kept on the GPU
    std::uint64_t retained_builds = 0;  // items whose kept triangles were built this frame
    std::uint64_t texture_switches = 0;
    std::uint64_t material_switches = 0;
    std::uint64_t views = 0;            // views drawn this frame (root included)
    std::uint64_t lights = 0;           // 2D lights drawn (in view, enabled)
    std::uint64_t light_maps = 0;       // light maps drawn (one per distinct set of lights)
    std::uint64_t nodes = 0;            // nodes in the tree
    double cpu_usec = 0.0;              // building and submitting the frame
    double gpu_usec = -1.0;             // from timer queries; -1 when not measured
    double present_usec = 0.0;          // handing the picture to the window (part of cpu_usec; waits for the rasteriser)
    std::uint64_t texture_bytes = 0;    // GPU textures alive
    std::uint64_t buffer_bytes = 0;     // stream buffers
    bool repeated = false;              // the window already showed this picture: not drawn again
    std::uint64_t repeated_views = 0;   // off-screen views whose texture already held their picture
    std::uint64_t partly_redrawn_views = 0;  // off-screen views drawn again only where they changed
    std::uint64_t window_parts = 0;     // the window's kept picture drawn again in this many parts (0: whole or not)
    bool drawn_to_window = false;       // the root view went straight into the window's framebuffer
};

struct RenderInfo {
    std::string renderer_name = "recording";  // GL_RENDERER, or "recording" without GL
    std::string adapter_name;                 // GL_VENDOR
    std::string api_version;                  // GL_VERSION
    bool gpu = false;
    // Looks still to warm up before the scenes that need them (Renderer::warm_up).
    std::size_t warm_up_left = 0;
    // New pictures whose first upload is still spread over the coming frames.
    std::size_t uploads_pending = 0;
};

}  // namespace engine
