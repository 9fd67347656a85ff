#pragma once
// Draws a scene tree's views. Attached to a tree it draws on every frame's
// draw step: first the off-screen views that ask for it (deepest first), then
// the root view. The root view's last stats, pre-draw and post-draw signals are
// published on the root Viewport, so nodes need no renderer pointer.
//
// Two kinds: a GL renderer (window or EGL headless context, current on this
// thread) and a recording renderer that runs every `_draw` and counts batches
// exactly like the GL one, without GL (logic-only runs).

#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Rect2.h"
#include "engine/render/Image.h"
#include "engine/render/RenderStats.h"

namespace engine {

class SceneTree;
class Viewport;
class RenderContext;
struct WarmUpLook;

class Renderer {
public:
    [[nodiscard]] static std::unique_ptr<Renderer> create_recording();
    // Needs `context` current; null (reason in *error) when GL 3.3 is missing.
    [[nodiscard]] static std::unique_ptr<Renderer> create_gl(RenderContext& context, std::string* error = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws `tree` on each of its draw steps until detached or destroyed.
    void attach(SceneTree& tree);
    void detach();
    // One frame of `tree`: the views that want it, then the root view.
    void draw_frame(SceneTree& tree);
    // Draws one view into its texture now.
    void render_view(Viewport& view);

    // The root view's last picture (an empty picture for the recording renderer).
    [[nodiscard]] Image capture_frame();
    [[nodiscard]] const RenderStats& get_stats() const;
    // Waits until the GL has carried out everything submitted so far (with a software GL, the
    // rasterising): a benchmark keeps the frame's own work apart from the rasteriser's this way.
    void finish();
    [[nodiscard]] const RenderInfo& get_info() const;
    [[nodiscard]] bool is_gpu() const;
    // For a window: a frame whose picture equals the one on screen is neither drawn nor presented
    // (at most MAX_REPEATED_FRAMES in a row, so an uncovered window is soon painted again).
    void set_skip_repeated_frames(bool skip);
    // The window lost what it showed (uncovered, restored): the next frame is drawn whatever it holds.
    void forget_shown();
    static constexpr int MAX_REPEATED_FRAMES = 30;
    // After this many changed pictures in a row, frames are drawn without comparing them,
    // and only every DIRECT_FRAMES_BETWEEN_LOOKS frames are two of them compared again.
    static constexpr int CHANGED_BEFORE_DIRECT = 4;
    static constexpr int DIRECT_FRAMES_BETWEEN_LOOKS = 8;
    // Time the shaders see as TIME: the drawn tree's stepped time (SceneTree::get_time), unless
    // pinned here (a test drawing one picture at a chosen time).
    void set_time(double seconds);
    // Shader compile errors so far ("name: log" lines).
    [[nodiscard]] std::string get_shader_errors() const;
    // Warms the looks' programs up before a scene needs them (ShaderWarmUp.h): one look at the
    // start of each frame, until all are drawn.
    void warm_up(std::vector<WarmUpLook> looks);
    [[nodiscard]] std::size_t warm_up_left() const;
    // New pictures whose first upload is spread over frames and not complete yet; what draws
    // them waits for them (SplitUploads.h). The bytes a frame may send while the root view asks
    // for new pictures to be spread (Viewport::set_spread_new_pictures); unlimited until set.
    [[nodiscard]] std::size_t uploads_pending() const;
    void set_upload_frame_bytes(std::size_t bytes);
    // Programs compiled so far (0 for the recording renderer).
    [[nodiscard]] std::uint64_t programs_built() const;
    // Distinct looks drawn in so far, the warm-up's included (GLBackend::looks_drawn).
    [[nodiscard]] std::size_t looks_drawn() const;
    // Keeps the quads each frame draws (DrawnQuads.h), for benchmarks and dev tools that draw
    // a frame's quads again without its logic; off by default (it costs a little per quad).
    void set_keep_drawn_quads(bool keep);
    // The last frame's quads in view pixels, across its views (none unless kept); a frame that
    // drew nothing leaves those of the last one that drew.
    [[nodiscard]] std::vector<Rect2> get_drawn_quads() const;

    struct Impl;

private:
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
