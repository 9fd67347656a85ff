#pragma once
// A view: a rectangle of pixels that a canvas is drawn into, with the canvas's
// transform (camera), a mask of visibility layers it draws, a background and a
// mouse position. The tree's root view belongs to the SceneTree
// (`Viewport::of_tree`); `SubViewport` nodes draw their subtree (or another
// view's world) into a texture.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2.h"
#include "engine/core/Signal.h"
#include "engine/core/Transform2D.h"
#include "engine/core/Vector2i.h"
#include "engine/render/CanvasItem.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ViewportTexture.h"
#include "engine/render/World2D.h"

namespace engine {

class Camera2D;
class CanvasLayer;
class SceneTree;

class Viewport : public Node {
public:
    explicit Viewport(std::string name = "");
    ~Viewport() override;

    // The view a tree is drawn into, created on first use (1152 x 648).
    [[nodiscard]] static Viewport* of_tree(SceneTree* tree);

    void set_size(Vector2i size);
    [[nodiscard]] Vector2i get_size() const { return _size; }
    // The view in its own pixels: (0, 0) to size.
    [[nodiscard]] Rect2 get_visible_rect() const { return {Vector2{}, _size.to_float()}; }
    // The part of the world the view shows: the visible rect through the inverse canvas transform.
    [[nodiscard]] Rect2 get_world_visible_rect() const;

    // World to view pixels. Follows the current camera when there is one.
    void set_canvas_transform(const Transform2D& transform) { _canvas_transform = transform; }
    [[nodiscard]] Transform2D get_canvas_transform() const;
    // View pixels to window pixels (stretching of the base size to the window); identity by default.
    void set_final_transform(const Transform2D& transform) { _final_transform = transform; }
    [[nodiscard]] const Transform2D& get_final_transform() const { return _final_transform; }

    void set_canvas_cull_mask(std::uint32_t mask) { _cull_mask = mask; }
    [[nodiscard]] std::uint32_t get_canvas_cull_mask() const { return _cull_mask; }
    void set_canvas_cull_mask_bit(int bit, bool on);
    [[nodiscard]] bool get_canvas_cull_mask_bit(int bit) const;

    void set_transparent_background(bool transparent) { _transparent = transparent; }
    [[nodiscard]] bool has_transparent_background() const { return _transparent; }
    void set_clear_color(const Color& color) { _clear_color = color; }
    [[nodiscard]] const Color& get_clear_color() const { return _clear_color; }
    // Every drawn 2D vertex rounded to a whole pixel of this view, so neighbouring tiles
    // scaled by a fraction meet without seams. Off by default.
    void set_snap_2d_vertices_to_pixel(bool snap) { _snap_vertices = snap; }
    [[nodiscard]] bool is_snap_2d_vertices_to_pixel() const { return _snap_vertices; }
    // While set on the root view (a cover hides the world, as in the staged entry), a renderer
    // given a share of bytes a frame sends large new pictures over several frames and draws
    // them once whole (SplitUploads.h); otherwise each picture goes whole when first drawn.
    void set_spread_new_pictures(bool spread) { _spread_pictures = spread; }
    [[nodiscard]] bool spreads_new_pictures() const { return _spread_pictures; }
    // A layer of this view that is drawn opaque over all of it (the staged entry's cover).
    // While it is in the tree and shown, what lies under it is still sent to the renderer (new
    // pictures upload, kept geometry is built, the driver meets every look) but writes no pixel,
    // nor do the off-screen views drawn every frame outside it, which only show under it.
    void set_opaque_cover(const CanvasLayer* cover);
    // The cover while it hides this view: null once gone, out of the tree or hidden.
    [[nodiscard]] const CanvasLayer* get_opaque_cover() const;
    void set_default_texture_filter(TextureFilter filter);
    [[nodiscard]] TextureFilter get_default_texture_filter() const { return _default_filter; }

    void set_world_2d(std::shared_ptr<World2D> world);
    [[nodiscard]] const std::shared_ptr<World2D>& get_world_2d() const { return _world; }

    // The camera that drives the canvas transform (the last made current, still in this view).
    [[nodiscard]] Camera2D* get_camera_2d() const;
    void _set_current_camera(Camera2D* camera);
    void _clear_camera(const Camera2D* camera);

    // Mouse position in view pixels, set by the window's input translation.
    void set_mouse_position(Vector2 position) { _mouse = position; }
    [[nodiscard]] Vector2 get_mouse_position() const { return _mouse; }

    [[nodiscard]] const std::shared_ptr<ViewportTexture>& get_texture() const { return _texture; }
    // CPU time of this view's last render, in microseconds.
    [[nodiscard]] double get_render_cpu_usec() const { return _render_usec; }
    void _set_render_cpu_usec(double usec) { _render_usec = usec; }

    // --- published by the renderer on the root view, every frame ---
    Signal<> frame_pre_draw;   // before anything of the frame is drawn
    Signal<> frame_post_draw;  // once the frame has been drawn
    [[nodiscard]] const RenderStats& get_render_stats() const { return _stats; }
    [[nodiscard]] const RenderInfo& get_render_info() const { return _info; }
    void _publish_render(const RenderStats& stats, const RenderInfo& info) {
        _stats = stats;
        _info = info;
    }

    Signal<> size_changed;

private:
    Vector2i _size{1152, 648};
    Transform2D _canvas_transform;
    Transform2D _final_transform;
    std::uint32_t _cull_mask = 0xFFFFFFFFu;
    bool _transparent = false;
    bool _snap_vertices = false;
    bool _spread_pictures = false;
    Color _clear_color{0.3f, 0.3f, 0.3f, 1.0f};
    TextureFilter _default_filter = TextureFilter::LINEAR;
    std::shared_ptr<World2D> _world;
    ObjectRef<Node> _camera;
    ObjectRef<Node> _cover;
    Vector2 _mouse;
    std::shared_ptr<ViewportTexture> _texture;
    double _render_usec = 0.0;
    RenderStats _stats;
    RenderInfo _info;
};

}  // namespace engine
