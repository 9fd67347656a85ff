#pragma once
// Base of everything drawn on a canvas: visibility, modulate, z order, y-sort,
// visibility layers, material and texture filter, and the `_draw` recording API.
//
// Drawing is retained: `_draw` runs only after `queue_redraw` (and once when the
// item enters the tree); the commands it records are kept and replayed every
// frame. Commands are in the item's local space and can be read back with
// `get_draw_commands`. The order of items across a canvas is built by
// `CanvasDrawList` (RecordingCanvas.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/Rect2.h"
#include "engine/core/Signal.h"
#include "engine/core/Transform2D.h"
#include "engine/render/DrawCommand.h"
#include "engine/render/Material.h"

namespace engine {

class Viewport;
class CanvasLayer;
class World2D;

enum class TextureFilter { PARENT_NODE, NEAREST, LINEAR };

// `rect` turned over along each flipped axis: drawn into or sampled from, a
// rectangle of negative size mirrors the picture along that axis.
[[nodiscard]] Rect2 mirrored(Rect2 rect, bool flip_h, bool flip_v);

class CanvasItem : public Node {
public:
    // Covers floors -4..+4 in bands of 100 with offsets -5..+99, with room to spare.
    static constexpr int Z_MIN = -4096;
    static constexpr int Z_MAX = 4096;

    explicit CanvasItem(std::string name = "");
    ~CanvasItem() override;

    // --- transform ---
    // Local transform relative to the parent item (identity for a plain item).
    [[nodiscard]] virtual Transform2D get_transform() const { return {}; }
    // Up to the canvas (the layer or viewport), through every CanvasItem ancestor.
    [[nodiscard]] Transform2D get_global_transform() const;
    [[nodiscard]] Transform2D get_global_transform_inverse() const { return get_global_transform().affine_inverse(); }
    // The canvas's transform to the view: the camera or the layer's own transform.
    [[nodiscard]] Transform2D get_canvas_transform() const;
    // Global transform followed by the canvas transform: item space to view pixels.
    [[nodiscard]] Transform2D get_global_transform_with_canvas() const;
    // Mouse position given by the view (set by the window from input), in local/global space.
    [[nodiscard]] Vector2 get_global_mouse_position() const;
    [[nodiscard]] Vector2 get_local_mouse_position() const;

    // --- the view ---
    // The nearest SubViewport above, else the tree's root view (null out of the tree).
    [[nodiscard]] Viewport* get_viewport() const;
    [[nodiscard]] Rect2 get_viewport_rect() const;
    // The nearest CanvasLayer above (null for the default canvas).
    [[nodiscard]] CanvasLayer* get_canvas_layer_node() const;
    // The parent when it is a CanvasItem (a plain Node parent starts a new top-level item).
    [[nodiscard]] CanvasItem* get_parent_item() const;

    // --- visibility ---
    void set_visible(bool visible);
    [[nodiscard]] bool is_visible() const { return _visible; }
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible and every CanvasItem ancestor visible (and a visible layer), in a tree.
    [[nodiscard]] bool is_visible_in_tree() const;
    // Which views draw the item: drawn only when it and every ancestor share a bit with the view's mask.
    void set_visibility_layer(std::uint32_t layers) { _visibility_layer = layers; }
    [[nodiscard]] std::uint32_t get_visibility_layer() const { return _visibility_layer; }
    void set_visibility_layer_bit(int bit, bool on);
    [[nodiscard]] bool get_visibility_layer_bit(int bit) const;
    // Views whose mask shares a bit with these walk the item for its children without drawing
    // the item itself (the ancestors of what only such a view draws). An item whose visibility
    // layer is 0 is walked by no view.
    void set_pass_through_layers(std::uint32_t layers) { _pass_through_layers = layers; }
    [[nodiscard]] std::uint32_t get_pass_through_layers() const { return _pass_through_layers; }
    // Which 2D lights reach the item: those whose item cull mask shares a bit with it.
    void set_light_mask(std::uint32_t mask) { _light_mask = mask; }
    [[nodiscard]] virtual std::uint32_t get_light_mask() const { return _light_mask; }

    // --- colour ---
    // Tints this item and its children.
    void set_modulate(const Color& c) { _modulate = c; }
    [[nodiscard]] const Color& get_modulate() const { return _modulate; }
    // Tints only this item's own drawing.
    void set_self_modulate(const Color& c) { _self_modulate = c; }
    [[nodiscard]] const Color& get_self_modulate() const { return _self_modulate; }
    // Product of every ancestor's modulate and this item's modulate.
    [[nodiscard]] Color get_global_modulate() const;

    // --- order ---
    void set_z_index(int z);
    [[nodiscard]] int get_z_index() const { return _z_index; }
    // Relative: added to the parent's effective z; absolute: used as it is.
    void set_z_as_relative(bool relative) { _z_relative = relative; }
    [[nodiscard]] bool is_z_relative() const { return _z_relative; }
    [[nodiscard]] int get_effective_z_index() const;
    // Children drawn ordered by their y position (ties keep tree order).
    void set_y_sort_enabled(bool enabled) { _y_sort = enabled; }
    [[nodiscard]] bool is_y_sort_enabled() const { return _y_sort; }
    // Drawn before (beneath) the parent's own drawing.
    void set_draw_behind_parent(bool behind);
    [[nodiscard]] bool is_draw_behind_parent_enabled() const { return _behind_parent; }

    // --- material and filtering ---
    void set_material(std::shared_ptr<Material> material) { _material = std::move(material); }
    [[nodiscard]] const std::shared_ptr<Material>& get_material() const { return _material; }
    void set_use_parent_material(bool use) { _use_parent_material = use; }
    [[nodiscard]] bool get_use_parent_material() const { return _use_parent_material; }
    // The material the item draws with (its own, or the parent's when asked; may be null).
    [[nodiscard]] Material* get_effective_material() const;
    void set_texture_filter(TextureFilter filter) { _texture_filter = filter; }
    [[nodiscard]] TextureFilter get_texture_filter() const { return _texture_filter; }
    // Resolved through parents, then the view's default (NEAREST or LINEAR).
    [[nodiscard]] TextureFilter get_effective_texture_filter() const;

    // --- clipping ---
    // A rectangle (local coordinates) that this item's drawing and its
    // children's are cut to; none by default (interface controls clip on request).
    [[nodiscard]] virtual std::optional<Rect2> get_children_clip_rect() const { return std::nullopt; }
    // An item placed on the canvas itself (a popup) is not cut by its parents' clips.
    [[nodiscard]] virtual bool escapes_parent_clip() const { return false; }

    // --- culling ---
    // Bounds (local coordinates) of the item's own drawing, when it knows them: a
    // view that the bounds do not reach skips the item's drawing (its children are
    // still visited). Tile quadrants use it, so off-screen map costs nothing to draw.
    [[nodiscard]] virtual std::optional<Rect2> get_cull_rect() const { return std::nullopt; }

    // --- drawing ---
    void queue_redraw();
    [[nodiscard]] bool is_redraw_queued() const { return _redraw_queued; }
    // Runs `_draw` (and the `draw` signal) when a redraw is queued. Called by the
    // draw pass; tests may call it to read the commands at once.
    void update_draw();
    [[nodiscard]] const std::vector<DrawCommand>& get_draw_commands() const { return _commands; }
    // Bumped each time the commands are re-recorded.
    [[nodiscard]] std::uint64_t get_draw_version() const { return _draw_version; }
    // For drawing that seldom changes (map tiles, map objects): the GL renderer keeps its
    // triangles in a GPU buffer and redraws them by handle until the commands are
    // re-recorded, instead of rebuilding and sending them every frame. The item must queue
    // a redraw when a picture it draws changes its region. The look is the same either way.
    void set_draw_retained(bool retained) { _draw_retained = retained; }
    [[nodiscard]] bool is_draw_retained() const { return _draw_retained; }

    // Override to draw. Runs inside update_draw.
    virtual void _draw() {}

    // Recording calls (local coordinates). Widths <= 0 draw a one-pixel line.
    void draw_line(Vector2 from, Vector2 to, const Color& color, float width = HAIRLINE_WIDTH, bool antialiased = false);
    void draw_dashed_line(Vector2 from, Vector2 to, const Color& color, float width = HAIRLINE_WIDTH, float dash = 2.0f);
    void draw_polyline(std::span<const Vector2> points, const Color& color, float width = HAIRLINE_WIDTH,
                       bool antialiased = false);
    void draw_polyline_colors(std::span<const Vector2> points, std::span<const Color> colors,
                              float width = HAIRLINE_WIDTH, bool antialiased = false);
    void draw_multiline(std::span<const Vector2> points, const Color& color, float width = HAIRLINE_WIDTH,
                        bool antialiased = false);
    void draw_arc(Vector2 center, float radius, float start_angle, float end_angle, int point_count,
                  const Color& color, float width = HAIRLINE_WIDTH, bool antialiased = false);
    void draw_circle(Vector2 center, float radius, const Color& color, bool filled = true,
                     float width = HAIRLINE_WIDTH, bool antialiased = false);
    void draw_rect(const Rect2& rect, const Color& color, bool filled = true, float width = HAIRLINE_WIDTH);
    void draw_colored_polygon(std::span<const Vector2> points, const Color& color, std::span<const Vector2> uvs = {},
                              TextureRef texture = nullptr);
    void draw_polygon(std::span<const Vector2> points, std::span<const Color> colors,
                      std::span<const Vector2> uvs = {}, TextureRef texture = nullptr);
    // One indexed triangle list (three indices per triangle).
    void draw_triangles(std::span<const Vector2> points, std::span<const int> indices, std::span<const Color> colors,
                        std::span<const Vector2> uvs = {}, TextureRef texture = nullptr);
    void draw_texture(TextureRef texture, Vector2 position, const Color& modulate = Color{});
    void draw_texture_rect(TextureRef texture, const Rect2& rect, bool tile = false, const Color& modulate = Color{},
                           bool transpose = false);
    void draw_texture_rect_region(TextureRef texture, const Rect2& rect, const Rect2& src_rect,
                                  const Color& modulate = Color{}, bool transpose = false, bool clip_uv = true);
    void draw_nine_patch(const CmdNinePatch& patch);
    // Text through the font seam (Font.h). Position: the first line's baseline.
    void draw_string(std::shared_ptr<Font> font, Vector2 position, std::string_view text,
                     HorizontalAlignment alignment = HorizontalAlignment::LEFT, float width = -1.0f,
                     int font_size = 16, const Color& modulate = Color{});
    void draw_multiline_string(std::shared_ptr<Font> font, Vector2 position, std::string_view text,
                               HorizontalAlignment alignment = HorizontalAlignment::LEFT, float width = -1.0f,
                               int font_size = 16, int max_lines = -1, const Color& modulate = Color{});
    void draw_string_outline(std::shared_ptr<Font> font, Vector2 position, std::string_view text,
                             HorizontalAlignment alignment = HorizontalAlignment::LEFT, float width = -1.0f,
                             int font_size = 16, int outline_size = 1, const Color& modulate = Color{});
    void draw_text_run(std::shared_ptr<Font> font, Vector2 position, TextRun run, const Color& modulate = Color{});
    // Transform for the commands that follow (relative to the item).
    void draw_set_transform(Vector2 position, float rotation = 0.0f, Vector2 scale = {1, 1});
    void draw_set_transform_matrix(const Transform2D& transform);
    // Appends any command (used by the convenience calls above).
    void add_command(DrawCommand command);

    // --- signals ---
    Signal<> draw;                // during update_draw, after _draw
    Signal<> visibility_changed;  // when set_visible changes the value
    Signal<> hidden;              // when hidden
    Signal<> item_rect_changed;

protected:
    void _enter_tree() override;

private:
    std::vector<DrawCommand> _commands;
    std::uint64_t _draw_version = 0;
    std::shared_ptr<Material> _material;
    Color _modulate{1, 1, 1, 1};
    Color _self_modulate{1, 1, 1, 1};
    std::uint32_t _visibility_layer = 1;
    std::uint32_t _pass_through_layers = 0;
    std::uint32_t _light_mask = 1;
    int _z_index = 0;
    TextureFilter _texture_filter = TextureFilter::PARENT_NODE;
    bool _visible = true;
    bool _z_relative = true;
    bool _y_sort = false;
    bool _behind_parent = false;
    bool _use_parent_material = false;
    bool _redraw_queued = true;
    bool _drawing = false;
    bool _draw_retained = false;
};

}  // namespace engine
