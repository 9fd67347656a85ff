#include "engine/render/RecordingCanvas.h"

#include <algorithm>
#include <deque>
#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/Node2D.h"
#include "engine/render/Viewport.h"
#include "engine/render/WalkKeys.h"

namespace engine {
namespace {

using Canvas = CanvasDrawList::Canvas;
using Walked = CanvasDrawList::Walked;
using Kid = CanvasDrawList::Kid;

// What an item inherits from its parent item.
struct Inherited {
    bool from_item = false;
    Transform2D transform;
    Color modulate{1, 1, 1, 1};
    int z = 0;
    const Material* material = nullptr;
    TextureFilter filter = TextureFilter::LINEAR;
    bool clipped = false;
    Rect2 clip;  // canvas space
};

// One child placed by a y-sort.
struct SortEntry {
    Node* node = nullptr;
    const Inherited* parent = nullptr;
    Transform2D local;  // the node's own transform (items only)
    float y = 0.0f;
    bool direct = false;  // a child of the sorting item itself
    bool lends = false;
    std::uint8_t kinds = 0;  // NodeKinds of `node`
};

}  // namespace

struct CanvasDrawList::YSortRoom {
    std::vector<SortEntry> entries;
    std::deque<Inherited> states;  // what lending children pass on (entries point into it)
};

namespace {

using YSortRoom = CanvasDrawList::YSortRoom;

// The walk's time goes mostly to its first read of each node: the next sibling is fetched
// while this one (and what it holds) is walked.
void fetch(const Node* node) {
    const char* at = reinterpret_cast<const char*>(node);
    for (std::size_t line = 0; line < sizeof(Node2D); line += 64) __builtin_prefetch(at + line);
}

void fetch_ahead(const std::vector<std::unique_ptr<Node>>& children, std::size_t i) {
    if (i + 1 < children.size()) fetch(children[i + 1].get());
}

Inherited top_level(const Viewport& view) {
    Inherited state;
    state.filter = view.get_default_texture_filter();
    return state;
}

class Walker {
public:
    Walker(const Viewport& view, bool own_layers, std::size_t& visited, NodeKinds& kinds,
           std::vector<Canvas>& canvases, std::vector<Walked>& walked, std::vector<Kid>& kids,
           std::vector<std::unique_ptr<YSortRoom>>& rooms)
        : canvases(canvases), _view(view), _own_layers(own_layers), _visited(visited), _kinds(kinds),
          _walked(walked), _kids(kids), _rooms(rooms) {}

    std::vector<Canvas>& canvases;

    void walk_children(const Node& node, std::size_t canvas, const Inherited& state) {
        const auto& children = node.children();
        const std::vector<std::uint8_t>& marks = marks_of(node);
        for (std::size_t i = 0; i < children.size() && i < marks.size(); ++i) {
            fetch_ahead(children, i);
            if (!passed_over(node, marks[i]))
                visit(*children[i], canvas, state, false, static_cast<std::uint8_t>(marks[i] & KINDS));
        }
    }

    // `lent`: the item's children are drawn by a y-sorting ancestor among its own children.
    // `kinds`: the node's NodeKinds when the caller looked them up already; `local`: its transform
    // when the caller read it (a y-sort reads it to place the node).
    void visit(Node& node, std::size_t canvas, const Inherited& parent, bool lent = false,
               std::uint8_t kinds = UNKNOWN_KINDS, const Transform2D* local = nullptr) {
        ++_visited;
        if (kinds == UNKNOWN_KINDS) kinds = _kinds.of(node);
        if ((kinds & NodeKinds::ITEM) == 0) {
            if (kinds & NodeKinds::VIEW) return;  // drawn as a view of its own
            if (kinds & NodeKinds::LAYER) {
                auto* layer = static_cast<CanvasLayer*>(&node);
                if (!_own_layers || !layer->is_visible()) return;
                Canvas c;
                c.layer = layer->get_layer();
                c.transform = layer->is_following_viewport() ? _view.get_canvas_transform() * layer->get_transform()
                                                             : layer->get_transform();
                c.view_rect = c.transform.affine_inverse().xform_rect(_view.get_visible_rect());
                canvases.push_back(std::move(c));
                walk_children(node, canvases.size() - 1, top_level(_view));
                return;
            }
            // A plain node starts new top-level items below it.
            walk_children(node, canvas, top_level(_view));
            return;
        }
        auto* item = static_cast<CanvasItem*>(&node);
        const std::uint32_t mask = _view.get_canvas_cull_mask();
        if (!item->is_visible() || (walked_layers(*item) & mask) == 0) return;
        if (kinds & NodeKinds::TINT) canvases[canvas].modulate = static_cast<CanvasModulate*>(item)->get_color();
        // A leaf that draws nothing (a body's pick shape) is left before its state is worked out;
        // one still to draw may make children as it draws (a tile layer's quadrants).
        if ((node.children().empty() || lent) && !item->is_redraw_queued() && item->get_draw_commands().empty()) return;

        const Inherited mine = inherit(*item, parent, local);

        if (item->is_redraw_queued()) item->update_draw();
        // Left out of this view, but its children may be in it (a pass-through layer).
        const bool drawn = (item->get_visibility_layer() & mask) != 0;
        if (node.children().empty() || lent) {  // the common leaf (a sprite): nothing to order
            if (drawn) push(canvas, *item, mine);
            return;
        }
        if (item->is_y_sort_enabled()) {
            visit_y_sorted(node, canvas, mine, drawn ? item : nullptr);
            return;
        }
        // The children are listed on a stack shared by the walk (no list made per item); drawing a
        // child may add children to it, never to this node, but the listing keeps the walk safe.
        // A hidden child is listed unread; it is passed over unless a sibling's drawing changed
        // the children's visibility meanwhile (then it is read as it is now).
        const std::size_t first = _kids.size();
        {
            const auto& children = node.children();
            const std::vector<std::uint8_t>& marks = marks_of(node);
            // Listed from the marks alone: no child is read before it is visited.
            for (std::size_t i = 0; i < children.size() && i < marks.size(); ++i)
                _kids.push_back({children[i].get(), static_cast<std::uint8_t>(marks[i] & KINDS),
                                 (marks[i] & BEHIND) != 0, (marks[i] & HIDDEN) != 0});
        }
        const std::size_t end = _kids.size();
        auto behind = [&](const Kid& kid) { return kid.hidden ? behind_parent(*kid.node, kid.kinds) : kid.behind; };
        auto visit_kids = [&](bool behind_ones) {
            for (std::size_t i = first; i < end; ++i) {
                const Kid kid = _kids[i];
                if (passed_over(node, kid) || behind(kid) != behind_ones) continue;
                if (i + 1 < end) fetch(_kids[i + 1].node);
                visit(*kid.node, canvas, mine, false, kid.kinds);
            }
        };
        visit_kids(true);
        if (drawn) push(canvas, *item, mine);
        visit_kids(false);
        _kids.resize(first);
    }

    // The views that walk an item: its own layers, and its pass-through ones while it is in any
    // layer at all (an item in none is out of every view, with all it holds).
    static std::uint32_t walked_layers(const CanvasItem& item) {
        const std::uint32_t own = item.get_visibility_layer();
        return own == 0 ? 0 : own | item.get_pass_through_layers();
    }

    // The state an item passes to its children, from its parent's.
    Inherited inherit(const CanvasItem& item, const Inherited& parent, const Transform2D* local = nullptr) const {
        Inherited mine;
        mine.from_item = true;
        const Transform2D own = local ? *local : item.get_transform();
        mine.transform = parent.from_item ? parent.transform * own : own;
        mine.modulate = parent.from_item ? parent.modulate * item.get_modulate() : item.get_modulate();
        const int z = item.get_z_index();
        mine.z = std::clamp(item.is_z_relative() && parent.from_item ? parent.z + z : z, CanvasItem::Z_MIN,
                            CanvasItem::Z_MAX);
        if (item.get_material()) mine.material = item.get_material().get();
        else if (item.get_use_parent_material() && parent.from_item) mine.material = parent.material;
        const TextureFilter own_filter = item.get_texture_filter();
        mine.filter = own_filter != TextureFilter::PARENT_NODE ? own_filter : parent.filter;
        mine.clipped = parent.from_item && parent.clipped && !item.escapes_parent_clip();
        mine.clip = parent.clip;
        if (const std::optional<Rect2> own_clip = item.get_children_clip_rect()) {
            const Rect2 r = mine.transform.xform_rect(*own_clip);
            mine.clip = mine.clipped ? mine.clip.intersection(r) : r;
            mine.clipped = true;
        }
        return mine;
    }

    // A y-sorted item draws its children by their y. A visible child that y-sorts too
    // lends its own children to this sort (and so on down), so the rows of a y-sorted
    // tile layer interleave with the characters beside it.

    void gather(const Node& node, const Inherited& state, const Transform2D& to_sort, bool direct,
                std::vector<SortEntry>& out, std::deque<Inherited>& states) {
        const auto& children = node.children();
        const std::vector<std::uint8_t>& marks = marks_of(node);
        for (std::size_t i = 0; i < children.size() && i < marks.size(); ++i) {
            fetch_ahead(children, i);
            if (passed_over(node, marks[i])) continue;
            const auto& child = children[i];
            const auto kinds = static_cast<std::uint8_t>(marks[i] & KINDS);
            auto* ci = (kinds & NodeKinds::ITEM) ? static_cast<CanvasItem*>(child.get()) : nullptr;
            SortEntry e{child.get(), &state, Transform2D{}, 0.0f, direct, false, kinds};
            const bool drawable = ci != nullptr;  // an item is never a layer nor a view
            if (drawable) {
                e.local = ci->get_transform();
                e.y = (to_sort * e.local).origin.y;
            }
            e.lends = drawable && ci->is_y_sort_enabled() && ci->is_visible() &&
                      (walked_layers(*ci) & _view.get_canvas_cull_mask()) != 0;
            if (e.lends && ci->is_redraw_queued()) ci->update_draw();  // drawing may make children (a tile layer's rows)
            e.lends = e.lends && !child->children().empty();
            out.push_back(e);
            if (e.lends) {
                states.push_back(inherit(*ci, state, &e.local));
                gather(*child, states.back(), to_sort * e.local, false, out, states);
            }
        }
    }

    // `own`: the sorting item when it draws in this view.
    void visit_y_sorted(Node& node, std::size_t canvas, const Inherited& mine, const CanvasItem* own) {
        // Room kept between frames, one per depth of y-sorts inside y-sorted children.
        if (_sort_depth == _rooms.size()) _rooms.push_back(std::make_unique<YSortRoom>());
        YSortRoom& room = *_rooms[_sort_depth];
        ++_sort_depth;
        std::vector<SortEntry>& sorted = room.entries;
        std::deque<Inherited>& states = room.states;
        sorted.clear();
        states.clear();
        gather(node, mine, Transform2D{}, true, sorted, states);
        std::stable_sort(sorted.begin(), sorted.end(), [](const SortEntry& a, const SortEntry& b) { return a.y < b.y; });
        auto behind = [](const SortEntry& e) { return e.direct && behind_parent(*e.node, e.kinds); };
        auto local = [](const SortEntry& e) { return (e.kinds & NodeKinds::ITEM) ? &e.local : nullptr; };
        for (const SortEntry& e : sorted)
            if (behind(e)) visit(*e.node, canvas, *e.parent, e.lends, e.kinds, local(e));
        if (own) push(canvas, *own, mine);
        for (const SortEntry& e : sorted)
            if (!behind(e)) visit(*e.node, canvas, *e.parent, e.lends, e.kinds, local(e));
        --_sort_depth;
    }

private:
    static constexpr std::uint8_t UNKNOWN_KINDS = 0xff;
    // Beside a child's kinds in its parent's marks: an item that is hidden, with all it holds.
    static constexpr std::uint8_t HIDDEN = 0x80;
    // Beside a shown item's kinds: it is drawn behind its parent.
    static constexpr std::uint8_t BEHIND = 0x40;
    static constexpr std::uint8_t KINDS = NodeKinds::ITEM | NodeKinds::VIEW | NodeKinds::LAYER | NodeKinds::TINT;
    static_assert((KINDS & (HIDDEN | BEHIND)) == 0);

    // The kinds of each child of `node`, HIDDEN on hidden items and BEHIND on shown ones drawn
    // behind it, kept on the node between frames: the parent drops them when a child comes, or one
    // is shown, hidden or put behind or before it (moves carry them along).
    const std::vector<std::uint8_t>& marks_of(const Node& node) {
        if (const std::vector<std::uint8_t>* kept = node.child_marks()) return *kept;
        std::vector<std::uint8_t>& marks = node.keep_child_marks();
        const auto& children = node.children();
        for (std::size_t i = 0; i < children.size(); ++i) {
            const Node& child = *children[i];
            std::uint8_t kinds = _kinds.of(child);
            if (kinds & NodeKinds::ITEM) {
                const auto& item = static_cast<const CanvasItem&>(child);
                if (!item.is_visible()) kinds |= HIDDEN;
                else if (item.is_draw_behind_parent_enabled()) kinds |= BEHIND;
            }
            marks[i] = kinds;
        }
        return marks;
    }
    // A hidden child is skipped unread while its parent still keeps the marks read for it.
    static bool passed_over(const Node& parent, std::uint8_t mark) {
        return (mark & HIDDEN) && parent.child_marks() != nullptr;
    }
    static bool passed_over(const Node& parent, const Kid& kid) { return kid.hidden && parent.child_marks() != nullptr; }
    static bool behind_parent(const Node& node, std::uint8_t kinds) {
        return (kinds & NodeKinds::ITEM) && static_cast<const CanvasItem&>(node).is_draw_behind_parent_enabled();
    }

    void push(std::size_t canvas, const CanvasItem& item, const Inherited& mine) {
        if (item.get_draw_commands().empty()) return;  // a body or a holder: only its children draw
        if (const std::optional<Rect2> bounds = item.get_cull_rect();
            bounds && !mine.transform.xform_rect(*bounds).intersects(canvases[canvas].view_rect))
            return;  // nothing of it reaches the view
        Walked& out = _walked.emplace_back();
        out.canvas = static_cast<std::uint32_t>(canvas);
        out.item = &item;
        out.transform = mine.transform;
        out.modulate = mine.modulate * item.get_self_modulate();
        out.z = mine.z;
        out.material = mine.material;
        out.filter = mine.filter;
        out.light_mask = item.get_light_mask();
        out.clipped = mine.clipped;
        out.clip = mine.clip;
    }

    const Viewport& _view;
    bool _own_layers;
    std::size_t& _visited;
    NodeKinds& _kinds;
    std::vector<Walked>& _walked;
    std::vector<Kid>& _kids;
    std::vector<std::unique_ptr<YSortRoom>>& _rooms;
    std::size_t _sort_depth = 0;
};

}  // namespace

CanvasDrawList::CanvasDrawList() = default;
CanvasDrawList::~CanvasDrawList() = default;

void CanvasDrawList::build(Viewport& view) {
    _items.clear();
    _visited = 0;
    Node* root = view.get_world_2d() ? view.get_world_2d()->get_root_node() : nullptr;
    if (!root) return;
    // Canvas layers belong to the view that holds them; a view showing another's world draws its default canvas.
    const bool own_world =
        root == &view || (root->get_tree() && root == root->get_tree()->get_root() &&
                          Viewport::of_tree(root->get_tree()) == &view);
    _canvases.clear();
    _walked.clear();
    _kids.clear();
    Walker walker(view, own_world, _visited, _kinds, _canvases, _walked, _kids, _sort_rooms);
    Canvas base;
    base.transform = view.get_canvas_transform();
    base.view_rect = base.transform.affine_inverse().xform_rect(view.get_visible_rect());
    _canvases.push_back(base);
    walker.walk_children(*root, 0, top_level(view));

    // Canvases by layer (ties in walk order), then items by z, ties in walk order: sorted as
    // small keys, not as the items themselves.
    std::vector<std::uint32_t> rank(_canvases.size());
    {
        std::vector<std::uint32_t> by_layer(_canvases.size());
        for (std::uint32_t i = 0; i < by_layer.size(); ++i) by_layer[i] = i;
        std::stable_sort(by_layer.begin(), by_layer.end(),
                         [this](std::uint32_t a, std::uint32_t b) { return _canvases[a].layer < _canvases[b].layer; });
        for (std::uint32_t r = 0; r < by_layer.size(); ++r) rank[by_layer[r]] = r;
    }
    _keys.clear();
    _keys.reserve(_walked.size());
    for (std::size_t i = 0; i < _walked.size(); ++i) {
        const Walked& w = _walked[i];
        const auto z = static_cast<std::uint64_t>(w.z - CanvasItem::Z_MIN);  // 0 .. 8192
        _keys.push_back(std::uint64_t{rank[w.canvas]} << 46 | z << 32 | i);
    }
    order_walk_keys(_keys, _key_room);
    _items.reserve(_keys.size());
    for (const std::uint64_t key : _keys) {
        const Walked& w = _walked[key & 0xffffffffu];
        const Canvas& canvas = _canvases[w.canvas];
        DrawItem& d = _items.emplace_back();
        d.item = w.item;
        d.local = w.transform;
        d.canvas = canvas.transform;
        d.transform = canvas.transform * w.transform;
        d.z = w.z;
        d.layer = canvas.layer;
        d.material = w.material;
        d.filter = w.filter;
        d.light_mask = w.light_mask;
        d.clipped = w.clipped;
        d.clip = w.clipped ? canvas.transform.xform_rect(w.clip) : w.clip;
        d.own_modulate = w.modulate;
        d.canvas_modulate = canvas.modulate;
        d.modulate = w.modulate * canvas.modulate;
    }
}

std::vector<RecordedCommand> CanvasDrawList::commands() const {
    std::vector<RecordedCommand> out;
    for (const DrawItem& d : _items) {
        Transform2D current = d.transform;
        for (const DrawCommand& cmd : d.item->get_draw_commands()) {
            if (auto* set = std::get_if<CmdSetTransform>(&cmd)) current = d.transform * set->transform;
            out.push_back({d.item, &cmd, current, d.modulate});
        }
    }
    return out;
}

std::vector<std::string> CanvasDrawList::item_names() const {
    std::vector<std::string> out;
    for (const DrawItem& d : _items) out.push_back(d.item->get_name());
    return out;
}

std::vector<std::string> CanvasDrawList::drawing_item_names() const {
    std::vector<std::string> out;
    for (const DrawItem& d : _items)
        if (!d.item->get_draw_commands().empty()) out.push_back(d.item->get_name());
    return out;
}

}  // namespace engine
