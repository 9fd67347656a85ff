/*
 * Turns the recorded draw commands of canvas items into coloured, textured triangles for a sink.
 * draw_item() sets up a Context and hands each drawing command to command(), which builds the
 * shape itself or passes it to a helper such as stroke() or textured_quad(). A shape calls state()
 * first and emit() last, because state() also sets the uv shift that emit() applies. emit() sends
 * the triangles on directly or through emit_clipped(). The vertex and index buffers are members
 * reused from shape to shape, so a shape must be emitted before the next one is begun.
 */
#include "engine/render/CanvasGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/AtlasTexture.h"
#include "engine/render/BatchedShaderMaterial.h"
#include "engine/render/RecordingCanvas.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Triangulate.h"

namespace engine {

// What the shapes of one item share. `base` is the batch state without its texture, which state()
// fills in per shape.
struct CanvasGeometry::Context {
    Transform2D xform;
    Color modulate;
    BatchState base;
    DrawParams params{};
    float pixel = 1.0f;  // one view pixel in item units
    bool snap = false;   // vertices on whole view pixels

    // Applies transform, snapping and modulate here, so the sink receives finished positions and
    // colours. `region_uv` travels beside the real uv as a second coordinate pair.
    [[nodiscard]] CanvasVertex vertex(Vector2 p, Vector2 uv, const Color& c, Vector2 region_uv = {}) const {
        Vector2 q = xform.xform(p);
        // Halves go up on both sides of zero (2.5 to 3, -2.5 to -2), so equal positions in
        // neighbouring shapes land on the same pixel.
        if (snap) q = {std::floor(q.x + 0.5f), std::floor(q.y + 0.5f)};
        const Color m = c * modulate;
        return {q.x, q.y, uv.x, uv.y, m.r, m.g, m.b, m.a, region_uv.x, region_uv.y, params};
    }
};

namespace {

// Needs static storage, since colour_at() returns a reference to it.
const Color WHITE{1, 1, 1, 1};

// A list too short for the index falls back to its first colour, so a single entry paints a whole
// shape.
const Color& colour_at(std::span<const Color> colors, std::size_t i) {
    if (colors.empty()) return WHITE;
    return colors.size() > i ? colors[i] : colors[0];
}

// A quarter turn: (1, 0) becomes (0, 1). The length is unchanged.
Vector2 normal_of(Vector2 dir) { return {-dir.y, dir.x}; }

bool finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The picture a nearest-sampled draw of `texture` takes: a region's drawn copy (the same
// pixels on another page) when it has one and the draw's material reads nothing beside the
// region that the copy lacks, else the texture itself.
const Texture2D& drawn_picture(const BatchState& base, const Texture2D& texture) {
    if (base.filter != TextureFilter::NEAREST) return texture;
    const auto* region = dynamic_cast<const AtlasTexture*>(&texture);
    const Texture2D* copy = region ? region->drawn_copy() : nullptr;
    // The sizes must match because the caller passes a source rectangle measured on the original
    // texture.
    if (!copy || copy->get_size() != texture.get_size()) return texture;
    if (!base.material) return *copy;
    const auto* shader = dynamic_cast<const ShaderMaterial*>(base.material);
    // With a material set, the copy is taken only for a ShaderMaterial, and only if both tests
    // hold; a material of another type keeps the original.
    return shader && shader->reads_right_half() && region->drawn_copy_keeps_right_half() ? *copy : texture;
}

}  // namespace

void CanvasGeometry::draw_item(const DrawItem& item, Space space) {
    const auto& commands = item.item->get_draw_commands();
    if (commands.empty()) return;
    ++_counts.items;
    // In canvas space the caller keeps the triangles: the canvas transform, the modulate and
    // the snapping are applied when they are drawn, and a clipped item is never kept.
    const bool in_canvas = space == Space::CANVAS;
    _clipped = !in_canvas && item.clipped;
    _clip = item.clip;
    // An empty clip rectangle hides the whole item, so its commands are not walked.
    if (_clipped && !_clip.has_area()) return;
    const Transform2D& place = in_canvas ? item.local : item.transform;
    Context ctx;
    ctx.snap = !in_canvas && _snap;
    ctx.xform = place;
    ctx.modulate = in_canvas ? WHITE : item.modulate;
    ctx.base.filter = item.filter;
    ctx.base.material = item.material;
    // The blend mode is read from the item's own material, before a batched one is replaced below.
    ctx.base.blend = item.material ? item.material->get_blend_mode() : BlendMode::MIX;
    // The per-item values of a batched material go into every vertex instead of the batch state.
    // Items that share a batch_material() can then have equal states even when their parameters
    // differ.
    if (const auto* batched = dynamic_cast<const BatchedShaderMaterial*>(item.material)) {
        ctx.base.material = batched->batch_material();
        ctx.params = batched->draw_params();
    }
    ctx.base.light_map = in_canvas ? -1 : item.light_map;
    // One view pixel in item units, from the whole transform to the view in either space.
    auto update_pixel = [&ctx](const Transform2D& to_view) {
        // The square root of the determinant is the mean scale of the two axes: doubling both
        // gives 4, then 2, so one view pixel is 0.5 item units. A collapsed transform falls back
        // to 1 instead of dividing by almost zero.
        const float scale = std::sqrt(std::fabs(to_view.determinant()));
        ctx.pixel = scale > 1e-6f ? 1.0f / scale : 1.0f;
    };
    update_pixel(item.transform);
    for (const DrawCommand& cmd : commands) {
        ++_counts.commands;
        if (auto* set = std::get_if<CmdSetTransform>(&cmd)) {
            // Starts from the item's placement each time, so a second transform command replaces
            // the first and does not add to it. The pixel size must follow, as line widths and
            // soft edges depend on it.
            ctx.xform = place * set->transform;
            update_pixel(item.transform * set->transform);
            continue;
        }
        command(ctx, cmd);
    }
}

// Must run before the shape's emit(): it announces the texture to the sink and works out the uv
// shift for it, clearing the shift left by the previous shape.
void CanvasGeometry::state(const Context& ctx, const Texture* texture) {
    BatchState s = ctx.base;
    s.texture = texture;
    _sink.set_state(s);
    _uv_nudge = {};
    if (texture && s.filter == TextureFilter::NEAREST) {
        const Vector2 size = texture->get_size();
        // The shift is given in texels; dividing by the texture size turns it into uv units. The
        // size test above prevents a division by zero.
        if (size.x > 0.0f && size.y > 0.0f) _uv_nudge = Vector2{NEAREST_TIE_NUDGE, NEAREST_TIE_NUDGE} / size;
    }
}

namespace {

// Blends every interpolated field linearly. `params` is copied from one end because the vertices
// of an item carry the same values.
CanvasVertex lerp_vertex(const CanvasVertex& a, const CanvasVertex& b, float t) {
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    return {mix(a.x, b.x), mix(a.y, b.y), mix(a.u, b.u), mix(a.v, b.v), mix(a.r, b.r),
            mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a), mix(a.ru, b.ru), mix(a.rv, b.rv), a.params};
}

// One edge of the clip rectangle: keeps the side where `inside` holds.
template <class Inside, class Cross>
void clip_polygon(std::vector<CanvasVertex>& poly, std::vector<CanvasVertex>& scratch, Inside inside, Cross cross) {
    // Walks the outline edge by edge: a point inside is kept, and an edge that changes sides adds
    // its crossing point. A triangle with one corner outside becomes a quad, and an outline wholly
    // outside ends up empty.
    scratch.clear();
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const CanvasVertex& a = poly[i];
        const CanvasVertex& b = poly[(i + 1) % poly.size()];
        const bool ina = inside(a), inb = inside(b);
        if (ina) scratch.push_back(a);
        // The ends lie on different sides here, so their coordinates differ and the divisor in
        // `cross` is not zero.
        if (ina != inb) scratch.push_back(lerp_vertex(a, b, cross(a, b)));
    }
    poly.swap(scratch);
}

}  // namespace

// Cuts triangles against the clip rectangle on the CPU. The vertices are already in view space,
// since draw_item() clips only outside canvas space. Output vertices are not shared between
// triangles: each one starts at its own `base`.
void CanvasGeometry::emit_clipped(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices) {
    const float x0 = _clip.position.x, y0 = _clip.position.y, x1 = _clip.end().x, y1 = _clip.end().y;
    _clip_vertices.clear();
    _clip_indices.clear();
    std::vector<CanvasVertex> poly, scratch;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        // A triangle with an index past the vertices is left out, and the rest are still drawn.
        if (indices[t] >= vertices.size() || indices[t + 1] >= vertices.size() || indices[t + 2] >= vertices.size())
            continue;
        const CanvasVertex* v[3] = {&vertices[indices[t]], &vertices[indices[t + 1]], &vertices[indices[t + 2]]};
        const float minx = std::min({v[0]->x, v[1]->x, v[2]->x}), maxx = std::max({v[0]->x, v[1]->x, v[2]->x});
        const float miny = std::min({v[0]->y, v[1]->y, v[2]->y}), maxy = std::max({v[0]->y, v[1]->y, v[2]->y});
        // Drops a triangle that lies outside or merely touches an edge, since it would cover no
        // area.
        if (maxx <= x0 || minx >= x1 || maxy <= y0 || miny >= y1) continue;
        const auto base = static_cast<std::uint32_t>(_clip_vertices.size());
        // Wholly inside, the usual cheap case: copied without cutting.
        if (minx >= x0 && maxx <= x1 && miny >= y0 && maxy <= y1) {
            for (const CanvasVertex* p : v) _clip_vertices.push_back(*p);
            _clip_indices.insert(_clip_indices.end(), {base, base + 1, base + 2});
            continue;
        }
        // The four cuts run one after another, each on the result of the last. A triangle can grow
        // to seven corners, one more per edge.
        poly.assign({*v[0], *v[1], *v[2]});
        clip_polygon(poly, scratch, [x0](const CanvasVertex& p) { return p.x >= x0; },
                     [x0](const CanvasVertex& a, const CanvasVertex& b) { return (x0 - a.x) / (b.x - a.x); });
        clip_polygon(poly, scratch, [x1](const CanvasVertex& p) { return p.x <= x1; },
                     [x1](const CanvasVertex& a, const CanvasVertex& b) { return (x1 - a.x) / (b.x - a.x); });
        clip_polygon(poly, scratch, [y0](const CanvasVertex& p) { return p.y >= y0; },
                     [y0](const CanvasVertex& a, const CanvasVertex& b) { return (y0 - a.y) / (b.y - a.y); });
        clip_polygon(poly, scratch, [y1](const CanvasVertex& p) { return p.y <= y1; },
                     [y1](const CanvasVertex& a, const CanvasVertex& b) { return (y1 - a.y) / (b.y - a.y); });
        if (poly.size() < 3) continue;
        for (const CanvasVertex& p : poly) _clip_vertices.push_back(p);
        // A cut triangle stays convex, so a fan from its first corner fills it: five corners give
        // three triangles.
        for (std::uint32_t i = 1; i + 1 < poly.size(); ++i)
            _clip_indices.insert(_clip_indices.end(), {base, base + i, base + i + 1});
    }
    // The triangle count below is taken after clipping, so parts cut away are not counted and an
    // empty result does not reach the sink.
    if (_clip_indices.empty()) return;
    _counts.triangles += _clip_indices.size() / 3;
    _sink.add_triangles(_clip_vertices, _clip_indices);
}

void CanvasGeometry::emit(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices) {
    if (indices.empty()) return;
    if (_uv_nudge != Vector2{}) {
        // Shifts a copy because the input is read-only and may be a caller's local array. It
        // happens before clipping, so the corners added there blend shifted uvs. The region uv is
        // left as it was.
        _nudged.assign(vertices.begin(), vertices.end());
        for (CanvasVertex& v : _nudged) {
            v.u += _uv_nudge.x;
            v.v += _uv_nudge.y;
        }
        vertices = _nudged;
    }
    if (_clipped) {
        emit_clipped(vertices, indices);
        return;
    }
    _counts.triangles += indices.size() / 3;
    _sink.add_triangles(vertices, indices);
}

// Picks the branch for the command's type at compile time. A type with no branch draws nothing;
// CmdSetTransform is such a type, already handled by draw_item().
void CanvasGeometry::command(const Context& ctx, const DrawCommand& cmd) {
    std::visit(
        [&](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, CmdLine>) {
                const Vector2 pts[2] = {c.from, c.to};
                stroke(ctx, pts, std::span<const Color>(&c.color, 1), c.width, c.antialiased, false);
            } else if constexpr (std::is_same_v<T, CmdPolyline>) {
                stroke(ctx, c.points, c.colors, c.width, c.antialiased, false);
            } else if constexpr (std::is_same_v<T, CmdMultiline>) {
                // Points are taken in pairs and an odd last one is ignored. Colours count per
                // segment: five points give two lines, with colours 0 and 1.
                for (std::size_t i = 0; i + 1 < c.points.size(); i += 2) {
                    const Color col = colour_at(c.colors, i / 2);
                    stroke(ctx, std::span<const Vector2>(c.points.data() + i, 2), std::span<const Color>(&col, 1),
                           c.width, c.antialiased, false);
                }
            } else if constexpr (std::is_same_v<T, CmdArc>) {
                // Written as a negated comparison so that a NaN radius is refused too.
                if (c.point_count < 2 || !(c.radius > 0.0f)) {
                    ++_counts.skipped;
                    return;
                }
                std::vector<Vector2> pts(static_cast<std::size_t>(std::min(c.point_count, 4096)));
                // Both ends are included, so n points make n - 1 steps: 5 points over half a turn
                // lie an eighth of a turn apart.
                const float step = (c.end_angle - c.start_angle) / static_cast<float>(pts.size() - 1);
                for (std::size_t i = 0; i < pts.size(); ++i)
                    pts[i] = c.center + Vector2::from_angle(c.start_angle + step * static_cast<float>(i)) * c.radius;
                stroke(ctx, pts, std::span<const Color>(&c.color, 1), c.width, c.antialiased, false);
            } else if constexpr (std::is_same_v<T, CmdCircle>) {
                if (!(c.radius > 0.0f) || !finite(c.center)) {
                    ++_counts.skipped;
                    return;
                }
                // The first rim point is not repeated at the end; the outline closes through
                // stroke()'s `closed` flag and the fill through the modulo.
                std::vector<Vector2> rim(CIRCLE_POINTS);
                for (int i = 0; i < CIRCLE_POINTS; ++i)
                    rim[i] = c.center + Vector2::from_angle(2.0f * std::numbers::pi_v<float> * i / CIRCLE_POINTS) * c.radius;
                if (!c.filled) {
                    stroke(ctx, rim, std::span<const Color>(&c.color, 1), c.width, c.antialiased, true);
                    return;
                }
                state(ctx, nullptr);
                _vertices.clear();
                _indices.clear();
                // The centre is vertex 0 and the rim starts at 1, which is where the 1 + i in the
                // fan indices comes from.
                _vertices.push_back(ctx.vertex(c.center, {}, c.color));
                for (const Vector2& p : rim) _vertices.push_back(ctx.vertex(p, {}, c.color));
                for (std::uint32_t i = 0; i < CIRCLE_POINTS; ++i)
                    _indices.insert(_indices.end(), {0u, 1 + i, 1 + (i + 1) % CIRCLE_POINTS});
                // The soft edge is a second ring one view pixel further out with zero alpha,
                // joined to the rim by a quad per segment.
                if (c.antialiased) {
                    const Color clear = c.color.with_alpha(0.0f);
                    const std::uint32_t outer = static_cast<std::uint32_t>(_vertices.size());
                    for (const Vector2& p : rim)
                        _vertices.push_back(ctx.vertex(p + (p - c.center).normalized() * ctx.pixel, {}, clear));
                    for (std::uint32_t i = 0; i < CIRCLE_POINTS; ++i) {
                        const std::uint32_t j = (i + 1) % CIRCLE_POINTS;
                        _indices.insert(_indices.end(), {1 + i, outer + i, outer + j, 1 + i, outer + j, 1 + j});
                    }
                }
                emit(_vertices, _indices);
            } else if constexpr (std::is_same_v<T, CmdRect>) {
                const Rect2& r = c.rect;
                // The corners run around the rectangle, so they serve as an outline for stroke()
                // and, split along the diagonal from 0 to 2, as two triangles.
                const Vector2 corners[4] = {r.position, {r.end().x, r.position.y}, r.end(), {r.position.x, r.end().y}};
                if (c.filled) {
                    // Only an exact zero is refused; a negative size still covers an area.
                    if (r.size.x == 0.0f || r.size.y == 0.0f) {
                        ++_counts.skipped;
                        return;
                    }
                    state(ctx, nullptr);
                    const CanvasVertex v[4] = {ctx.vertex(corners[0], {}, c.color), ctx.vertex(corners[1], {}, c.color),
                                               ctx.vertex(corners[2], {}, c.color), ctx.vertex(corners[3], {}, c.color)};
                    static constexpr std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
                    emit(v, idx);
                } else {
                    stroke(ctx, corners, std::span<const Color>(&c.color, 1), c.width, false, true);
                }
            } else if constexpr (std::is_same_v<T, CmdPolygon>) {
                fill_polygon(ctx, c.points, c.colors, c.uvs, c.texture.get());
            } else if constexpr (std::is_same_v<T, CmdTriangles>) {
                // The source is the texture that is really bound; the given one may be just a
                // region of it. If it has no source the command is skipped, not drawn untextured.
                const Texture* source = c.texture ? c.texture->get_source() : nullptr;
                if (c.texture && !source) {
                    ++_counts.skipped;
                    return;
                }
                state(ctx, source);
                _vertices.clear();
                _indices.clear();
                const Rect2 region = c.texture ? c.texture->get_source_region() : Rect2{};
                const Vector2 full = c.texture ? c.texture->get_size() : Vector2{1, 1};
                const Vector2 margin = c.texture ? c.texture->get_margin().position : Vector2{};
                const Vector2 src_size = source ? source->get_size() : Vector2{1, 1};
                for (std::size_t i = 0; i < c.points.size(); ++i) {
                    Vector2 uv = i < c.uvs.size() ? c.uvs[i] : Vector2{};
                    // Maps 0..1 over the given texture to the source. For a 32x32 region at (64,
                    // 0) of a 256x256 source without margin, (0.5, 0.5) is pixel (80, 16), so uv
                    // (0.3125, 0.0625). The margin is subtracted because the full size includes it
                    // while the source does not store it.
                    if (source) uv = (region.position + uv * full - margin) / src_size;
                    _vertices.push_back(ctx.vertex(c.points[i], uv, colour_at(c.colors, i), uv));
                }
                const std::size_t n = c.points.size();
                for (std::size_t t = 0; t + 2 < c.indices.size(); t += 3) {
                    const int a = c.indices[t], b = c.indices[t + 1], d = c.indices[t + 2];
                    // The signs are tested first, as a negative index cast to size_t would turn
                    // into a huge one. A bad triangle counts as skipped and the others stay.
                    if (a < 0 || b < 0 || d < 0 || static_cast<std::size_t>(a) >= n || static_cast<std::size_t>(b) >= n ||
                        static_cast<std::size_t>(d) >= n) {
                        ++_counts.skipped;
                        continue;
                    }
                    _indices.insert(_indices.end(), {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b),
                                                     static_cast<std::uint32_t>(d)});
                }
                emit(_vertices, _indices);
            } else if constexpr (std::is_same_v<T, CmdTextureRect>) {
                if (!c.texture) return;
                const Rect2 whole{Vector2{}, c.texture->get_size()};
                if (c.tile) tiled(ctx, *c.texture, c.rect, whole, c.modulate, true, true, false, false);
                else textured_quad(ctx, drawn_picture(ctx.base, *c.texture), c.rect, whole, c.modulate, c.transpose, true);
            } else if constexpr (std::is_same_v<T, CmdTextureRectRegion>) {
                if (c.texture) textured_quad(ctx, *c.texture, c.rect, c.src_rect, c.modulate, c.transpose, c.clip_uv);
            } else if constexpr (std::is_same_v<T, CmdNinePatch>) {
                nine_patch(ctx, c);
            } else if constexpr (std::is_same_v<T, CmdString>) {
                text(ctx, c);
            }
        },
        cmd);
}

void CanvasGeometry::stroke(const Context& ctx, std::span<const Vector2> input, std::span<const Color> colors,
                            float width, bool antialiased, bool closed) {
    // Drop repeated points; a last point equal to the first closes the line.
    std::vector<Vector2> pts;
    // Kept in step with `pts`, so a point that is dropped takes its colour with it.
    std::vector<Color> cols;
    pts.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        // One infinite or NaN point abandons the whole line, before any state is set.
        if (!finite(input[i])) {
            ++_counts.skipped;
            return;
        }
        // Two equal neighbours would make a segment without a direction, and so without a normal.
        if (!pts.empty() && pts.back() == input[i]) continue;
        pts.push_back(input[i]);
        cols.push_back(colour_at(colors, i));
    }
    if (pts.size() > 2 && pts.front() == pts.back()) {
        pts.pop_back();
        cols.pop_back();
        closed = true;
    }
    const std::size_t n = pts.size();
    if (n < 2) {
        ++_counts.skipped;
        return;
    }
    // Closing two points would only draw the same segment again backwards.
    if (n == 2) closed = false;

    // A width of zero or less means a hairline, one view pixel wide at any scale.
    const float line_width = width > 0.0f ? width : ctx.pixel;
    const float feather = antialiased ? ctx.pixel : 0.0f;
    // The soft band straddles the nominal edge. Width 4 with a pixel of 1 gives core 1.5 and outer
    // 2.5, so half the alpha is left at distance 2, the true half width.
    const float core = std::max(line_width * 0.5f - feather * 0.5f, 0.0f);
    const float outer = core + feather;
    const std::size_t segments = closed ? n : n - 1;
    // Direction of segment s, from point s to the next; the modulo gives a closed line its last
    // segment.
    auto dir = [&](std::size_t s) { return (pts[(s + 1) % n] - pts[s]).normalized(); };

    state(ctx, nullptr);
    _vertices.clear();
    _indices.clear();
    const std::uint32_t per_point = antialiased ? 4 : 2;  // [outer left, core left, core right, outer right]
    for (std::size_t i = 0; i < n; ++i) {
        Vector2 miter;
        float scale = 1.0f;
        const bool has_prev = closed || i > 0;
        const bool has_next = closed || i + 1 < n;
        // Adding n before subtracting avoids unsigned wrap-around at i = 0, where a closed line
        // looks back to its last segment.
        const Vector2 n_prev = has_prev ? normal_of(dir((i + n - 1) % n)) : Vector2{};
        const Vector2 n_next = has_next ? normal_of(dir(i % n)) : Vector2{};
        if (!has_prev) miter = n_next;
        else if (!has_next) miter = n_prev;
        else {
            // At a corner the rails follow the middle of both normals and move outwards to keep
            // the line's width. A right angle has a dot product of about 0.707, so the scale is
            // 1.414.
            miter = (n_prev + n_next).normalized();
            if (miter.length_squared() == 0.0f) miter = n_prev;  // a full turn back
            // The lower bound of 0.25 limits a sharp corner's spike to four times the half width.
            scale = 1.0f / std::max(miter.dot(n_next), 0.25f);
        }
        const Color& c = cols[i];
        const Color clear = c.with_alpha(0.0f);
        const Vector2 p = pts[i];
        // The order of the pushes must match the rail order given above, since the index loop
        // joins neighbouring rails by number.
        if (antialiased) _vertices.push_back(ctx.vertex(p + miter * (outer * scale), {}, clear));
        _vertices.push_back(ctx.vertex(p + miter * (core * scale), {}, c));
        _vertices.push_back(ctx.vertex(p - miter * (core * scale), {}, c));
        if (antialiased) _vertices.push_back(ctx.vertex(p - miter * (outer * scale), {}, clear));
    }
    // Segments that meet share the vertices of their common point, so the joint has neither a gap
    // nor a doubled strip. The modulo leads a closed line's last segment back to point 0.
    for (std::size_t s = 0; s < segments; ++s) {
        const std::uint32_t a = static_cast<std::uint32_t>(s) * per_point;
        const std::uint32_t b = static_cast<std::uint32_t>((s + 1) % n) * per_point;
        // Bands across the line: each pair of neighbouring rails makes a quad.
        for (std::uint32_t k = 0; k + 1 < per_point; ++k)
            _indices.insert(_indices.end(), {a + k, b + k, b + k + 1, a + k, b + k + 1, a + k + 1});
    }
    emit(_vertices, _indices);
}

void CanvasGeometry::fill_polygon(const Context& ctx, std::span<const Vector2> points, std::span<const Color> colors,
                                  std::span<const Vector2> uvs, const Texture2D* texture) {
    // Triangulated in item space, before transform and snapping. The indices refer to the points
    // in their given order, which is why one vertex is pushed per point below.
    const std::vector<std::uint32_t> tri = triangulate_polygon(points);
    if (tri.empty()) {
        ++_counts.skipped;
        return;
    }
    const Texture* source = texture ? texture->get_source() : nullptr;
    if (texture && !source) {
        ++_counts.skipped;
        return;
    }
    state(ctx, source);
    _vertices.clear();
    const Rect2 region = texture ? texture->get_source_region() : Rect2{};
    const Vector2 full = texture ? texture->get_size() : Vector2{1, 1};
    const Vector2 margin = texture ? texture->get_margin().position : Vector2{};
    const Vector2 src_size = source ? source->get_size() : Vector2{1, 1};
    for (std::size_t i = 0; i < points.size(); ++i) {
        Vector2 uv = i < uvs.size() ? uvs[i] : Vector2{};
        // Saved before the conversion, so the vertex carries both the uv within the given texture
        // and the one within its source.
        const Vector2 region_uv = uv;
        if (source) uv = (region.position + uv * full - margin) / src_size;
        _vertices.push_back(ctx.vertex(points[i], uv, colour_at(colors, i), region_uv));
    }
    emit(_vertices, tri);
}

// Draws `source`, in pixels of the texture with its margins, onto `dest`. Images, tiles,
// nine-patch cells and glyphs all end here, so the cutting and uv rules live in one place.
void CanvasGeometry::textured_quad(const Context& ctx, const Texture2D& texture, Rect2 dest, Rect2 source,
                                   const Color& color, bool transpose, bool clip) {
    const Texture* src_tex = texture.get_source();
    // A zero source size would be a divisor below.
    if (!src_tex || source.size.x == 0.0f || source.size.y == 0.0f) {
        ++_counts.skipped;
        return;
    }
    const Vector2 src_size = src_tex->get_size();
    if (src_size.x <= 0.0f || src_size.y <= 0.0f) {
        ++_counts.skipped;
        return;
    }
    const Rect2 region = texture.get_source_region();
    const Vector2 margin = texture.get_margin().position;
    // The texture's own pixels sit inside its margins; clip the source to them.
    const Rect2 available{margin, region.size};
    Rect2 cut = source;
    // A texture with margins is cut even when clipping was not asked for, because its margin has
    // no pixels in the source and the uv would run into whatever lies beside the region.
    if (clip || margin != Vector2{} || texture.get_margin().size != Vector2{}) {
        cut = source.intersection(available);
        if (!cut.has_area()) return;  // all margin: nothing to draw
    }
    const Vector2 scale = dest.size / source.size;
    // The target shrinks by the same share as the source, so the picture keeps its place and
    // scale. Source 50 wide on a target 100 wide with a left margin of 10 leaves 40 source pixels,
    // drawn 80 wide and starting 20 in.
    dest = {dest.position + (cut.position - source.position) * scale, cut.size * scale};
    // From here on in pixels of the source: the margin goes off and the region's position comes
    // on.
    const Vector2 px0 = region.position + (cut.position - margin);
    const Vector2 uv0 = px0 / src_size;
    const Vector2 uv1 = (px0 + cut.size) / src_size;

    state(ctx, src_tex);
    const Vector2 c0 = dest.position, c2 = dest.end();
    const Vector2 c1{c2.x, c0.y}, c3{c0.x, c2.y};
    // Swapping the uvs of corners 1 and 3 mirrors the picture along the diagonal through corners 0
    // and 2. The target rectangle does not change.
    const Vector2 t1 = transpose ? Vector2{uv0.x, uv1.y} : Vector2{uv1.x, uv0.y};
    const Vector2 t3 = transpose ? Vector2{uv1.x, uv0.y} : Vector2{uv0.x, uv1.y};
    // The region uv spans 0..1 over the quad as drawn, whatever part of the source was cut.
    const CanvasVertex v[4] = {ctx.vertex(c0, uv0, color, {0, 0}), ctx.vertex(c1, t1, color, {1, 0}),
                               ctx.vertex(c2, uv1, color, {1, 1}), ctx.vertex(c3, t3, color, {0, 1})};
    static constexpr std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    emit(v, idx);
}

// Covers `dest` with repeats of `source`, one quad per tile. An axis that does not repeat gets a
// single tile stretched over its whole length.
void CanvasGeometry::tiled(const Context& ctx, const Texture2D& texture, Rect2 dest, Rect2 source, const Color& color,
                           bool tile_x, bool tile_y, bool fit_x, bool fit_y) {
    if (source.size.x <= 0.0f || source.size.y <= 0.0f) return;
    auto split = [](float length, float tile, bool repeat, bool fit, int& count, float& step) {
        const float len = std::fabs(length);
        if (!repeat || len <= 0.0f) {
            count = 1;
            step = length;
            return;
        }
        if (fit) {
            // Fitting rounds to a whole number of tiles and stretches them: length 100 with tile
            // 30 gives 3 tiles of 33.3.
            count = std::max(1, static_cast<int>(std::lround(len / tile)));
            step = length / static_cast<float>(count);
        } else {
            // A plain repeat rounds up: length 100 with tile 30 gives 4 tiles, the last one
            // partial. The small subtraction keeps rounding noise from adding a sliver of a tile.
            count = static_cast<int>(std::ceil(len / tile - 1e-4f));
            // A negative length lays its tiles in the negative direction.
            step = length < 0 ? -tile : tile;
        }
        count = std::max(count, 1);
    };
    int nx = 1, ny = 1;
    float sx = 0, sy = 0;
    split(dest.size.x, source.size.x, tile_x, fit_x, nx, sx);
    split(dest.size.y, source.size.y, tile_y, fit_y, ny, sy);
    // Multiplied as long long, since the product of two large counts could overflow an int. Beyond
    // the limit the whole draw is skipped, not just the excess.
    if (static_cast<long long>(nx) * ny > MAX_TILES) {
        ++_counts.skipped;
        return;
    }
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            Rect2 d{dest.position + Vector2{sx * i, sy * j}, {sx, sy}};
            Rect2 s = source;
            // The last tile of a plain repeat is cut short, with its source.
            if (tile_x && !fit_x && i == nx - 1) {
                // Length 100 with step 30 leaves 10 for the fourth tile. The source is cut to the
                // same 10 pixels, so the picture ends early instead of being squeezed.
                const float rest = std::fabs(dest.size.x) - std::fabs(sx) * (nx - 1);
                d.size.x = sx < 0 ? -rest : rest;
                s.size.x = rest;
            }
            if (tile_y && !fit_y && j == ny - 1) {
                const float rest = std::fabs(dest.size.y) - std::fabs(sy) * (ny - 1);
                d.size.y = sy < 0 ? -rest : rest;
                s.size.y = rest;
            }
            textured_quad(ctx, texture, d, s, color, false, true);
        }
    }
}

// Cuts source and target into 3x3 cells along the margins and draws each cell on its own, so
// corners keep their size while edges and centre fill the rest.
void CanvasGeometry::nine_patch(const Context& ctx, const CmdNinePatch& p) {
    if (!p.texture) return;
    const Rect2 src = p.source.has_area() ? p.source : Rect2{Vector2{}, p.texture->get_size()};
    float l = std::max(p.margin_left, 0.0f), t = std::max(p.margin_top, 0.0f);
    float r = std::max(p.margin_right, 0.0f), b = std::max(p.margin_bottom, 0.0f);
    // Margins wider than the source or the target shrink together.
    auto fit = [](float& a, float& c, float limit) {
        // Margins of 30 and 30 in a space of 40 become 20 and 20. The ratio between the two sides
        // is kept, and they meet without overlapping.
        if (a + c > limit && a + c > 0) {
            const float k = limit / (a + c);
            a *= k;
            c *= k;
        }
    };
    // The target has its own copies of the margins: a small target shrinks its corners without
    // changing which source pixels belong to them.
    float dl = l, dr = r, dt = t, db = b;
    fit(l, r, src.size.x);
    fit(t, b, src.size.y);
    fit(dl, dr, std::fabs(p.rect.size.x));
    fit(dt, db, std::fabs(p.rect.size.y));
    // Four cut positions per axis bound three columns or rows; cell `col` lies between entries col
    // and col + 1.
    const float sx[4] = {src.position.x, src.position.x + l, src.end().x - r, src.end().x};
    const float sy[4] = {src.position.y, src.position.y + t, src.end().y - b, src.end().y};
    const float dx[4] = {p.rect.position.x, p.rect.position.x + dl, p.rect.end().x - dr, p.rect.end().x};
    const float dy[4] = {p.rect.position.y, p.rect.position.y + dt, p.rect.end().y - db, p.rect.end().y};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !p.draw_center) continue;
            const Rect2 d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            const Rect2 s{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            // A zero margin leaves empty cells, which are passed over here and so do not count as
            // skipped draws.
            if (d.size.x == 0 || d.size.y == 0 || s.size.x <= 0 || s.size.y <= 0) continue;
            // Only the middle column repeats across and only the middle row repeats down, so
            // corners go to textured_quad() and an edge tiles along its length alone.
            const bool tx = col == 1 && p.axis_h != NinePatchAxis::STRETCH;
            const bool ty = row == 1 && p.axis_v != NinePatchAxis::STRETCH;
            if (tx || ty)
                tiled(ctx, *p.texture, d, s, p.modulate, tx, ty, p.axis_h == NinePatchAxis::TILE_FIT,
                      p.axis_v == NinePatchAxis::TILE_FIT);
            else
                textured_quad(ctx, *p.texture, d, s, p.modulate, false, true);
        }
    }
}

void CanvasGeometry::text(const Context& ctx, const CmdString& cmd) {
    if (!cmd.font || cmd.run.text.empty()) return;
    // The buffer is reused between strings, so the glyphs of the previous one must go first.
    _glyphs.clear();
    cmd.font->layout(cmd.run, _glyphs);
    for (const GlyphQuad& g : _glyphs) {
        if (!g.atlas) continue;
        const Rect2 dest{cmd.position + g.rect.position, g.rect.size};
        // A colour bitmap keeps its own colours and takes only the alpha of the text colour, so it
        // still fades with the text.
        const Color tint = g.colour_bitmap ? Color{1, 1, 1, cmd.modulate.a} : cmd.modulate;
        // Each glyph is an ordinary textured quad. Glyphs from the same atlas therefore set equal
        // batch states one after another.
        textured_quad(ctx, *g.atlas, dest, g.source, tint * g.colour, false, true);
    }
}

}  // namespace engine
