/*
 * Records what an item wants drawn and works out what it inherits from the nodes above it. The
 * draw calls append commands to one list, which update_draw empties and refills when a redraw was
 * queued, so the list stays valid between redraws. The inherited values (transform, modulate, z
 * index, material, texture filter, visibility) are not cached: each getter climbs the parents
 * again when called. That climb runs through directly nested items, and a plain node between two
 * items breaks it. Setters that change what the walk reads from a parent's marks also drop those
 * marks.
 */
#include "engine/render/CanvasItem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/NodeKinds.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Viewport.h"

namespace engine {
namespace {

// A colour list holds one entry for the whole shape or one per point, so a single colour travels
// as a list of one.
std::vector<Color> one_colour(const Color& c) { return {c}; }

// The line of text every draw_string form starts from.
TextRun text_run(std::string_view text, HorizontalAlignment alignment, float width, int font_size) {
    TextRun run;
    // Copied because the run is kept in the command list, longer than the caller's view of the
    // text need live.
    run.text = std::string(text);
    run.alignment = alignment;
    run.width = width;
    run.font_size = font_size;
    return run;
}

// Whether `node` is an item: what the draw walk learnt it to be, else a cast. Climbing to the
// canvas is asked of many items each frame, and a failed cast through a deep class tree is slow.
// Untagged while the node is built or torn down (see the destructor), where only a cast is right.
bool is_item(const Node* node) {
    const std::uint8_t tag = node->kind_tag();
    if (tag != Node::NO_KIND_TAG) return (tag & NodeKinds::ITEM) != 0;
    return dynamic_cast<const CanvasItem*>(node) != nullptr;
}

}  // namespace

// Moves the origin to the opposite edge and negates the size, so the same area is covered but
// walked backwards. A rect at x 10 with width 4 becomes x 14 with width -4, and flipping it again
// gives the first rect back.
Rect2 mirrored(Rect2 rect, bool flip_h, bool flip_v) {
    if (flip_h) {
        rect.position.x += rect.size.x;
        rect.size.x = -rect.size.x;
    }
    if (flip_v) {
        rect.position.y += rect.size.y;
        rect.size.y = -rect.size.y;
    }
    return rect;
}

CanvasItem::CanvasItem(std::string name) : Node(std::move(name)) {}

// Children torn down after this (by the node's own destructor) that climb to it find a plain node.
CanvasItem::~CanvasItem() { set_kind_tag(Node::NO_KIND_TAG); }

// Commands recorded before the item entered this tree may no longer fit, so they are rebuilt at
// the next update_draw.
void CanvasItem::_enter_tree() { queue_redraw(); }

// Looks one level up only. A null result ends every climb built on it, so an item under a plain
// node inherits no transform, modulate, z index or material from items further up.
CanvasItem* CanvasItem::get_parent_item() const {
    Node* parent = get_parent();
    return parent && is_item(parent) ? static_cast<CanvasItem*>(parent) : nullptr;
}

Transform2D CanvasItem::get_global_transform() const {
    Transform2D t = get_transform();
    // The parent goes on the left, so a point passes through the item's own transform first and
    // the outermost one last. A point at x 5 in an item without a transform, under a parent scaled
    // by 2 and placed at x 100, lands at 5 * 2 + 100 = 110.
    for (const CanvasItem* p = get_parent_item(); p; p = p->get_parent_item()) t = p->get_transform() * t;
    return t;
}

// The nearest layer wins, and the climb stops at a viewport: a layer outside a nested viewport
// does not place items inside it.
CanvasLayer* CanvasItem::get_canvas_layer_node() const {
    for (Node* n = get_parent(); n; n = n->get_parent()) {
        if (auto* layer = dynamic_cast<CanvasLayer*>(n)) return layer;
        if (dynamic_cast<Viewport*>(n)) return nullptr;
    }
    return nullptr;
}

Viewport* CanvasItem::get_viewport() const {
    for (Node* n = get_parent(); n; n = n->get_parent())
        if (auto* view = dynamic_cast<Viewport*>(n)) return view;
    // With no viewport among the ancestors, an item in the tree uses the tree's own; outside the
    // tree the result is null, which callers must check.
    return is_inside_tree() ? Viewport::of_tree(get_tree()) : nullptr;
}

Rect2 CanvasItem::get_viewport_rect() const {
    Viewport* view = get_viewport();
    if (!view) return {};
    const Rect2 rect = view->get_visible_rect();
    // A scaled layer that stays on screen sees the view in its own units: at scale 2 its
    // items fill the view with half as many units, so they are drawn twice as large.
    if (const CanvasLayer* layer = get_canvas_layer_node(); layer && !layer->is_following_viewport()) {
        const Transform2D t = layer->get_transform();
        // A transform with determinant 0 has no inverse, so such a layer gets the plain view rect,
        // and the identity would change nothing.
        if (t.determinant() != 0.0f && !(t == Transform2D{})) return t.affine_inverse().xform_rect(rect);
    }
    return rect;
}

// A layer that does not follow the viewport replaces the view's canvas transform, so moving the
// view leaves its items in place. A following layer combines both, its own transform applied
// first. Without a layer the view's transform stands alone, or the identity when there is no view.
Transform2D CanvasItem::get_canvas_transform() const {
    if (const CanvasLayer* layer = get_canvas_layer_node()) {
        Transform2D t = layer->get_transform();
        if (layer->is_following_viewport())
            if (Viewport* view = get_viewport()) t = view->get_canvas_transform() * t;
        return t;
    }
    Viewport* view = get_viewport();
    return view ? view->get_canvas_transform() : Transform2D{};
}

Transform2D CanvasItem::get_global_transform_with_canvas() const {
    return get_canvas_transform() * get_global_transform();
}

Vector2 CanvasItem::get_global_mouse_position() const {
    Viewport* view = get_viewport();
    if (!view) return {};
    // The mouse position comes in the view's coordinates, so the canvas transform is undone to
    // reach the space that get_global_transform maps into.
    return get_canvas_transform().affine_inverse().xform(view->get_mouse_position());
}

Vector2 CanvasItem::get_local_mouse_position() const {
    return get_global_transform_inverse().xform(get_global_mouse_position());
}

void CanvasItem::set_draw_behind_parent(bool behind) {
    if (behind == _behind_parent) return;
    _behind_parent = behind;
    if (const Node* parent = get_parent()) parent->drop_child_marks();  // the walk reads it from the parent's marks
}

void CanvasItem::set_visible(bool visible) {
    if (visible == _visible) return;
    _visible = visible;
    if (const Node* parent = get_parent()) parent->drop_child_marks();  // the walk passes over hidden children
    // The new state is stored and the parent's marks dropped before the signals go out, so
    // handlers already see the change. Setting the value it already has returns above and emits
    // nothing.
    visibility_changed.emit();
    if (!visible) hidden.emit();
    if (visible) queue_redraw();
}

// Climbs until something decides: a hidden item gives false, a layer answers with its own
// visibility, and a plain node gives true. Hidden items above a layer or a plain node therefore do
// not count. Outside the tree the answer is false.
bool CanvasItem::is_visible_in_tree() const {
    if (!is_inside_tree()) return false;
    for (const Node* n = this; n; n = n->get_parent()) {
        if (is_item(n)) {
            if (!static_cast<const CanvasItem*>(n)->_visible) return false;
        } else if (auto* layer = dynamic_cast<const CanvasLayer*>(n)) {
            return layer->is_visible();
        } else {
            // A plain node ends the chain of inherited visibility.
            return true;
        }
    }
    return true;
}

void CanvasItem::set_visibility_layer_bit(int bit, bool on) {
    // Shifting a 32-bit value by a negative count or by 32 or more is undefined, so other bits are
    // ignored here and read as false in the getter. Bit 3 stands for the mask value 8.
    if (bit < 0 || bit > 31) return;
    if (on) _visibility_layer |= 1u << bit;
    else _visibility_layer &= ~(1u << bit);
}

bool CanvasItem::get_visibility_layer_bit(int bit) const {
    return bit >= 0 && bit <= 31 && (_visibility_layer & (1u << bit)) != 0;
}

Color CanvasItem::get_global_modulate() const {
    Color c = _modulate;
    for (const CanvasItem* p = get_parent_item(); p; p = p->get_parent_item()) c = p->_modulate * c;
    return c;
}

void CanvasItem::set_z_index(int z) { _z_index = std::clamp(z, Z_MIN, Z_MAX); }

// Adds up z indices while the items are relative, and stops after the first that is not, whose own
// value still counts. A relative item at 2 under a non-relative parent at 5 gives 7, whatever the
// grandparent holds. Only the final sum is clamped, so a step on the way may pass the limits.
int CanvasItem::get_effective_z_index() const {
    int z = _z_index;
    const CanvasItem* item = this;
    while (item->_z_relative) {
        item = item->get_parent_item();
        if (!item) break;
        z += item->_z_index;
    }
    return std::clamp(z, Z_MIN, Z_MAX);
}

// An item's own material wins even when it is set to use its parent's. The climb ends with null at
// an item that has neither a material nor that setting, or when no parent item is left. The item
// keeps ownership; the pointer is only borrowed.
Material* CanvasItem::get_effective_material() const {
    const CanvasItem* item = this;
    while (item && !item->_material && item->_use_parent_material) item = item->get_parent_item();
    return item ? item->_material.get() : nullptr;
}

TextureFilter CanvasItem::get_effective_texture_filter() const {
    for (const CanvasItem* item = this; item; item = item->get_parent_item())
        if (item->_texture_filter != TextureFilter::PARENT_NODE) return item->_texture_filter;
    Viewport* view = get_viewport();
    const TextureFilter def = view ? view->get_default_texture_filter() : TextureFilter::LINEAR;
    // PARENT_NODE means "ask further up", and nothing is above the view, so it turns into LINEAR
    // here and callers never receive it.
    return def == TextureFilter::PARENT_NODE ? TextureFilter::LINEAR : def;
}

// Only sets a flag, so many calls before the next update_draw cost one redraw.
void CanvasItem::queue_redraw() { _redraw_queued = true; }

void CanvasItem::update_draw() {
    if (!_redraw_queued || _drawing) return;
    // Cleared before _draw runs, so a queue_redraw made while drawing survives and causes another
    // redraw at the next update. The _drawing flag keeps a nested update_draw from clearing the
    // list while it is being filled.
    _redraw_queued = false;
    _drawing = true;
    _commands.clear();
    _draw();
    // Handlers of the signal add their commands after those of _draw, into the same list.
    draw.emit();
    _drawing = false;
    // Goes up once per rebuild, after the list is complete, so an unchanged number means no
    // rebuild has finished since.
    ++_draw_version;
}

// Order is kept as called. Commands added outside update_draw stay only until the next rebuild
// clears the list.
void CanvasItem::add_command(DrawCommand command) { _commands.push_back(std::move(command)); }

void CanvasItem::draw_line(Vector2 from, Vector2 to, const Color& color, float width, bool antialiased) {
    add_command(CmdLine{from, to, color, width, antialiased});
}

void CanvasItem::draw_dashed_line(Vector2 from, Vector2 to, const Color& color, float width, float dash) {
    const float length = from.distance_to(to);
    // The length is a divisor below, and a dash of zero or less would never move the loop forward.
    if (length <= 0.0f || dash <= 0.0f) return;
    std::vector<Vector2> points;
    const Vector2 dir = (to - from) / length;
    // Each step covers a dash and a gap of equal length, and each dash adds a pair of points. With
    // length 10 and dash 4 the dashes run from 0 to 4 and from 8 to 10, the last cut short by the
    // min.
    for (float d = 0.0f; d < length; d += dash * 2.0f) {
        points.push_back(from + dir * d);
        points.push_back(from + dir * std::min(d + dash, length));
    }
    add_command(CmdMultiline{std::move(points), one_colour(color), width, false});
}

void CanvasItem::draw_polyline(std::span<const Vector2> points, const Color& color, float width, bool antialiased) {
    // The points are copied, here and in the other span forms, because the command outlives the
    // caller's arrays.
    add_command(CmdPolyline{{points.begin(), points.end()}, one_colour(color), width, antialiased});
}

void CanvasItem::draw_polyline_colors(std::span<const Vector2> points, std::span<const Color> colors, float width,
                                      bool antialiased) {
    add_command(CmdPolyline{{points.begin(), points.end()}, {colors.begin(), colors.end()}, width, antialiased});
}

void CanvasItem::draw_multiline(std::span<const Vector2> points, const Color& color, float width, bool antialiased) {
    add_command(CmdMultiline{{points.begin(), points.end()}, one_colour(color), width, antialiased});
}

void CanvasItem::draw_arc(Vector2 center, float radius, float start_angle, float end_angle, int point_count,
                          const Color& color, float width, bool antialiased) {
    add_command(CmdArc{center, radius, start_angle, end_angle, point_count, color, width, antialiased});
}

void CanvasItem::draw_circle(Vector2 center, float radius, const Color& color, bool filled, float width,
                             bool antialiased) {
    add_command(CmdCircle{center, radius, color, filled, width, antialiased});
}

void CanvasItem::draw_rect(const Rect2& rect, const Color& color, bool filled, float width) {
    add_command(CmdRect{rect, color, filled, width});
}

void CanvasItem::draw_colored_polygon(std::span<const Vector2> points, const Color& color,
                                      std::span<const Vector2> uvs, TextureRef texture) {
    add_command(CmdPolygon{{points.begin(), points.end()}, one_colour(color), {uvs.begin(), uvs.end()}, std::move(texture)});
}

void CanvasItem::draw_polygon(std::span<const Vector2> points, std::span<const Color> colors,
                              std::span<const Vector2> uvs, TextureRef texture) {
    add_command(CmdPolygon{{points.begin(), points.end()}, {colors.begin(), colors.end()}, {uvs.begin(), uvs.end()},
                           std::move(texture)});
}

void CanvasItem::draw_triangles(std::span<const Vector2> points, std::span<const int> indices,
                                std::span<const Color> colors, std::span<const Vector2> uvs, TextureRef texture) {
    add_command(CmdTriangles{{points.begin(), points.end()}, {indices.begin(), indices.end()},
                             {colors.begin(), colors.end()}, {uvs.begin(), uvs.end()}, std::move(texture)});
}

void CanvasItem::draw_texture(TextureRef texture, Vector2 position, const Color& modulate) {
    if (!texture) return;
    // The size is read before the texture is moved into the command; afterwards the reference
    // would be empty.
    const Rect2 rect{position, texture->get_size()};
    add_command(CmdTextureRect{std::move(texture), rect, false, modulate, false});
}

void CanvasItem::draw_texture_rect(TextureRef texture, const Rect2& rect, bool tile, const Color& modulate,
                                   bool transpose) {
    add_command(CmdTextureRect{std::move(texture), rect, tile, modulate, transpose});
}

void CanvasItem::draw_texture_rect_region(TextureRef texture, const Rect2& rect, const Rect2& src_rect,
                                          const Color& modulate, bool transpose, bool clip_uv) {
    add_command(CmdTextureRectRegion{std::move(texture), rect, src_rect, modulate, transpose, clip_uv});
}

void CanvasItem::draw_nine_patch(const CmdNinePatch& patch) { add_command(patch); }

void CanvasItem::draw_string(std::shared_ptr<Font> font, Vector2 position, std::string_view text,
                             HorizontalAlignment alignment, float width, int font_size, const Color& modulate) {
    draw_text_run(std::move(font), position, text_run(text, alignment, width, font_size), modulate);
}

void CanvasItem::draw_multiline_string(std::shared_ptr<Font> font, Vector2 position, std::string_view text,
                                       HorizontalAlignment alignment, float width, int font_size, int max_lines,
                                       const Color& modulate) {
    TextRun run = text_run(text, alignment, width, font_size);
    run.multiline = true;
    run.max_lines = max_lines;
    draw_text_run(std::move(font), position, std::move(run), modulate);
}

void CanvasItem::draw_string_outline(std::shared_ptr<Font> font, Vector2 position, std::string_view text,
                                     HorizontalAlignment alignment, float width, int font_size, int outline_size,
                                     const Color& modulate) {
    TextRun run = text_run(text, alignment, width, font_size);
    // An outline request of 0 or less is recorded as 1, so a run made here always has an outline.
    run.outline_size = std::max(outline_size, 1);
    draw_text_run(std::move(font), position, std::move(run), modulate);
}

void CanvasItem::draw_text_run(std::shared_ptr<Font> font, Vector2 position, TextRun run, const Color& modulate) {
    add_command(CmdString{std::move(font), position, std::move(run), modulate});
}

// Recorded as a command in its place in the list; the item's own transform does not change.
void CanvasItem::draw_set_transform(Vector2 position, float rotation, Vector2 scale) {
    add_command(CmdSetTransform{Transform2D::from_parts(position, rotation, scale)});
}

void CanvasItem::draw_set_transform_matrix(const Transform2D& transform) { add_command(CmdSetTransform{transform}); }

const char* draw_command_name(const DrawCommand& command) {
    // The names must stand in the order of the variant's alternatives, since index() picks them:
    // index 4 gives "circle".
    static constexpr const char* NAMES[] = {"line",         "polyline",      "multiline",  "arc",
                                            "circle",       "rect",          "polygon",    "triangles",
                                            "texture_rect", "texture_rect_region", "nine_patch", "string",
                                            "set_transform"};
    // Catches a command added without a name, but compares only the counts, so two swapped names
    // would still compile.
    static_assert(std::size(NAMES) == std::variant_size_v<DrawCommand>);
    return NAMES[command.index()];
}

}  // namespace engine
