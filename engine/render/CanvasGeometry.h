#pragma once
// Turns recorded drawing commands into triangles in view pixels, grouped by
// the state that would force a separate GPU draw (texture, filter, material,
// blend). Independent of GL: the GL batcher is one sink, tests use another.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"
#include "engine/core/Transform2D.h"
#include "engine/render/CanvasItem.h"
#include "engine/render/DrawCommand.h"
#include "engine/render/DrawParams.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace engine {

struct DrawItem;
class Texture;

struct CanvasVertex {
    float x = 0, y = 0;    // view pixels
    float u = 0, v = 0;    // texture coordinates in the source texture (0..1)
    float r = 1, g = 1, b = 1, a = 1;
    float ru = 0, rv = 0;  // coordinates inside the drawn region (0..1), for shaders
    DrawParams params{};   // the item material's per-draw words (BatchedShaderMaterial.h)
};

// A further atlas page one draw samples besides its texture (BatchOrder joins batches of
// pages that follow each other into one draw): a vertex's params[3] says which (0: `texture`).
struct ExtraPage {
    static constexpr std::size_t PARAM = 3;  // the vertex word naming its page
    const Texture* texture = nullptr;
    TextureFilter filter = TextureFilter::LINEAR;
    bool operator==(const ExtraPage&) const = default;
};

struct BatchState {
    static constexpr std::size_t EXTRA_PAGES = 3;
    const Texture* texture = nullptr;  // null: plain colour
    TextureFilter filter = TextureFilter::LINEAR;
    const Material* material = nullptr;
    BlendMode blend = BlendMode::MIX;
    int light_map = -1;  // the light map the pixels are multiplied by (-1: none)
    std::array<ExtraPage, EXTRA_PAGES> extra{};  // only on draws without a material
    [[nodiscard]] bool has_extra_pages() const { return extra[0].texture != nullptr; }
    bool operator==(const BatchState&) const = default;
};

class GeometrySink {
public:
    virtual ~GeometrySink() = default;
    // The state of the triangles that follow (a sink flushes when it changes).
    virtual void set_state(const BatchState& state) = 0;
    // Triangles: indices into `vertices`, three per triangle.
    virtual void add_triangles(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices) = 0;
};

// Per-frame counts kept while tessellating.
struct GeometryCounts {
    std::uint64_t items = 0;
    std::uint64_t commands = 0;
    std::uint64_t triangles = 0;
    std::uint64_t skipped = 0;  // degenerate commands drawn as nothing
};

class CanvasGeometry {
public:
    // Tiles of a tiled texture rect or nine-slice beyond this are not drawn.
    static constexpr int MAX_TILES = 4096;
    // Points of a circle outline or filled circle.
    static constexpr int CIRCLE_POINTS = 64;
    // Nearest sampling at a point exactly on the edge between two texels is decided by the
    // rounding of the interpolated coordinate, which differs between a quad over a whole
    // picture and a quad over one tile of an atlas, so the same art drawn both ways would
    // pick different texels. Every nearest-sampled coordinate is moved this fraction of a
    // texel forward: such a point always takes the texel after the edge, as exact
    // arithmetic would, while points a real distance from an edge keep their texel (up to
    // a zoom of 64 screen pixels a texel).
    static constexpr float NEAREST_TIE_NUDGE = 1.0f / 128.0f;

    explicit CanvasGeometry(GeometrySink& sink) : _sink(sink) {}

    // VIEW: triangles in view pixels, ready to draw. CANVAS: in the item's canvas, with
    // neither the item's modulate nor snapping, never clipped (kept triangles, RetainedItems.h).
    enum class Space { VIEW, CANVAS };
    void draw_item(const DrawItem& item, Space space = Space::VIEW);
    // Rounds every vertex to whole view pixels (the view's 2D vertex snapping).
    void set_snap_vertices(bool snap) { _snap = snap; }
    [[nodiscard]] const GeometryCounts& counts() const { return _counts; }
    void reset_counts() { _counts = {}; }

private:
    struct Context;
    void command(const Context& ctx, const DrawCommand& cmd);
    void state(const Context& ctx, const Texture* texture);
    void emit(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices);
    // Cuts triangles to the item's clip rectangle (into the scratch buffers).
    void emit_clipped(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices);
    // Strokes an open (or closed) line through the points; colours: one or per point.
    void stroke(const Context& ctx, std::span<const Vector2> points, std::span<const Color> colors, float width,
                bool antialiased, bool closed);
    void fill_polygon(const Context& ctx, std::span<const Vector2> points, std::span<const Color> colors,
                      std::span<const Vector2> uvs, const Texture2D* texture);
    // A textured quad: dest in item space, source in pixels of the texture (Texture2D space).
    void textured_quad(const Context& ctx, const Texture2D& texture, Rect2 dest, Rect2 source, const Color& color,
                       bool transpose, bool clip);
    void tiled(const Context& ctx, const Texture2D& texture, Rect2 dest, Rect2 source, const Color& color,
               bool tile_x, bool tile_y, bool fit_x, bool fit_y);
    void nine_patch(const Context& ctx, const CmdNinePatch& patch);
    void text(const Context& ctx, const CmdString& cmd);

    GeometrySink& _sink;
    GeometryCounts _counts;
    bool _snap = false;
    Vector2 _uv_nudge;  // NEAREST_TIE_NUDGE in the coordinates of the current texture; zero when not nearest
    std::vector<CanvasVertex> _nudged;
    std::vector<CanvasVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<struct GlyphQuad> _glyphs;
    bool _clipped = false;
    Rect2 _clip;
    std::vector<CanvasVertex> _clip_vertices;
    std::vector<std::uint32_t> _clip_indices;
};

}  // namespace engine
