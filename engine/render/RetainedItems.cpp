/*
 * Keeps the triangles of canvas items that draw the same frame after frame, so they are placed
 * again instead of rebuilt. `draw` compares an item's key with the one from its last draw; an
 * unchanged item is built once through the collector into the store, and its batches then go to
 * the batcher with the current placement. A false result leaves the item to be streamed by the
 * caller. `end_frame` has to close each frame, because it turns this frame's draw order into the
 * next one's lookup hint and ages out entries.
 */
#include "engine/render/RetainedItems.h"

#include <algorithm>
#include <variant>

#include "engine/render/BatchedShaderMaterial.h"
#include "engine/render/Texture.h"

namespace engine {

// Consecutive triangles of equal state extend one run, and a state change opens another. Incoming
// indices count from the start of `v`, so they are shifted by the vertices already held: with 4
// collected, index 2 becomes 6. Empty input returns early, so no run is ever left without indices.
void RetainedItems::Collector::add_triangles(std::span<const CanvasVertex> v, std::span<const std::uint32_t> i) {
    if (i.empty()) return;
    if (runs.empty() || !(runs.back().state == _state))
        runs.push_back({_state, static_cast<std::uint32_t>(indices.size()), 0});
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), v.begin(), v.end());
    for (std::uint32_t index : i) indices.push_back(base + index);
    runs.back().index_count += static_cast<std::uint32_t>(i.size());
}

void RetainedItems::Collector::clear() {
    vertices.clear();
    indices.clear();
    runs.clear();
}

RetainedItems::~RetainedItems() {
    for (auto& [id, entry] : _entries) drop(*entry);
}

// While items come in last frame's order, the cursor answers without a map lookup. The id check
// makes a stale cursor harmless: it costs a lookup, never a wrong entry.
RetainedItems::Entry* RetainedItems::find(InstanceId id) {
    if (_cursor < _order.size() && _order[_cursor]->id == id) return _order[_cursor++];
    auto it = _entries.find(id);
    if (it == _entries.end()) return nullptr;
    // Items came and went: go on from where this one was last time.
    _cursor = it->second->place_in_order + 1;
    return it->second.get();
}

// Holds what the built triangles and their batches depend on. Modulate, light map and the full
// canvas transform stay out, since `draw` supplies them at each placement; a change in those alone
// forces no rebuild.
RetainedItems::Key RetainedItems::key_of(const DrawItem& item) {
    Key key;
    key.version = item.item->get_draw_version();
    key.local = item.local;
    key.canvas_x = item.canvas.x;
    key.canvas_y = item.canvas.y;
    key.filter = item.filter;
    key.material = item.material;
    key.blend = item.material ? item.material->get_blend_mode() : BlendMode::MIX;
    key.drawn_with = item.material;
    if (const auto* batched = dynamic_cast<const BatchedShaderMaterial*>(item.material)) {
        key.params = batched->draw_params();
        key.drawn_with = batched->batch_material();  // batched as another: the kept batches name that one
    }
    return key;
}

bool RetainedItems::keepable(const CanvasItem& item) {
    // Text is laid out on every draw (its glyph pages may move): it streams.
    for (const DrawCommand& cmd : item.get_draw_commands())
        if (std::holds_alternative<CmdString>(cmd)) return false;
    return true;
}

bool RetainedItems::current(const Entry& entry) const {
    for (const Batch& b : entry.batches)
        if (b.state.texture && b.state.texture->get_size() != b.texture_size) return false;
    return true;
}

// Leaves `streams` and the key alone; `draw` resets those. An item that draws nothing counts as
// kept, so the store is also handed its empty range.
void RetainedItems::drop(Entry& entry) {
    if (entry.kept) _store.release(entry.range);
    entry.kept = false;
    entry.batches.clear();
    entry.quads.reset();
}

void RetainedItems::set_drawn_quads(DrawnQuads* quads) {
    // Entries built while nothing recorded quads have none stored; dropping them makes their next
    // draw build again, this time with quads.
    if (quads && !_quads)
        for (auto& [id, entry] : _entries) drop(*entry);
    _quads = quads;
}

void RetainedItems::build(Entry& entry, const DrawItem& item) {
    drop(entry);
    ++_counts.builds;
    ++_total_builds;
    _collector.clear();
    _geometry.reset_counts();
    _geometry.draw_item(item, CanvasGeometry::Space::CANVAS);
    entry.commands = _geometry.counts().commands;
    entry.triangles = _geometry.counts().triangles;
    if (_collector.indices.empty()) {
        entry.kept = true;  // draws nothing, and keeps nothing
        entry.range = {};
        return;
    }
    // The old range was released at the top, so its room can already serve this request.
    const std::optional<RetainedStore::Range> range = _store.keep(_collector.vertices, _collector.indices);
    if (!range) {
        entry.streams = true;  // no room: this drawing streams until it changes
        return;
    }
    entry.kept = true;
    entry.range = *range;
    if (_quads) {
        auto quads = std::make_shared<std::vector<DrawnQuads::Quad>>();
        DrawnQuads::append_quads(_collector.vertices, _collector.indices, *quads);
        entry.quads = std::move(quads);
    }
    // One new serial per build, shared by all batches of the item.
    const std::uint64_t serial = ++_serial;
    for (const Collector::Run& run : _collector.runs) {
        Batch b;
        b.state = run.state;
        b.texture_size = run.state.texture ? run.state.texture->get_size() : Vector2{};
        // A run's start is relative to this item's indices: in a range starting at 600, a run at 6
        // starts at 606.
        b.span = {range->first_index + run.first_index, run.index_count, range->base_vertex, serial};
        b.bounds = bounds_of(run);
        entry.batches.push_back(b);
    }
}

// Covers only vertices the run's indices reach, as other runs share the same array. Corners (2, 3)
// and (10, 7) give position (2, 3), size (8, 4).
Rect2 RetainedItems::bounds_of(const Collector::Run& run) const {
    const std::span<const std::uint32_t> indices =
        std::span(_collector.indices).subspan(run.first_index, run.index_count);
    if (indices.empty()) return {};
    const CanvasVertex& first = _collector.vertices[indices.front()];
    Vector2 lo{first.x, first.y}, hi = lo;
    for (std::uint32_t index : indices) {
        const CanvasVertex& v = _collector.vertices[index];
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    return {lo, hi - lo};
}

// All four corners are placed because a rotated canvas can make any of them the extreme. Under an
// identity canvas, a 10 by 10 box at the origin becomes 12 by 12 at (-1, -1).
Rect2 RetainedItems::in_view(const Rect2& bounds, const RetainedPlacement& place) {
    // The corners placed, and a pixel more for the rounding of snapped vertices.
    const Vector2 corners[4] = {bounds.position, {bounds.end().x, bounds.position.y}, bounds.end(),
                                {bounds.position.x, bounds.end().y}};
    Vector2 lo = place.canvas.xform(corners[0]), hi = lo;
    for (const Vector2& corner : corners) {
        const Vector2 p = place.canvas.xform(corner);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    constexpr float PAD = 1.0f;
    return {lo - Vector2{PAD, PAD}, hi - lo + Vector2{2 * PAD, 2 * PAD}};
}

// An unchanged item streams on its first draw, is built on its second and reused from the third,
// so one that changes on every draw never costs a build.
bool RetainedItems::draw(const DrawItem& item, Batcher& batcher, bool snap) {
    const CanvasItem& source = *item.item;
    if (!source.is_draw_retained() || item.clipped || source.get_draw_commands().empty()) return false;
    const Key key = key_of(item);
    const InstanceId id = source.get_instance_id();
    Entry* found = find(id);
    const bool fresh = found == nullptr;
    if (fresh) {
        auto made = std::make_unique<Entry>();
        made->id = id;
        found = made.get();
        // The map owns the entry through a pointer, so the raw pointers in the order lists stay
        // valid as the map grows.
        _entries.emplace(id, std::move(made));
    }
    Entry& entry = *found;
    entry.last_frame = _frame;
    entry.place_in_order = _next_order.size();
    _next_order.push_back(&entry);
    if (fresh || !(entry.key == key)) {
        // New or changed: streamed this time, kept if it draws the same next time.
        drop(entry);
        entry.item = &source;
        entry.key = key;
        entry.streams = !keepable(source);
        return false;
    }
    if (entry.streams) return false;
    if (!entry.kept || !current(entry)) build(entry, item);
    // The build may have found no room in the store.
    if (!entry.kept) return false;
    const RetainedPlacement place{item.canvas, item.modulate, snap};
    // Kept triangles and streamed ones never share a draw: a small item that would join only a
    // streamed batch of its state (a prop between characters drawn from the props' page) is
    // streamed this time, so the props and the characters around them go out as one.
    if (entry.triangles <= JOINS_STREAMED_TRIANGLES)
        for (const Batch& b : entry.batches) {
            BatchState state = b.state;
            state.light_map = item.light_map;
            if (batcher.joins_only_streamed(state, place, in_view(b.bounds, place))) return false;
        }
    // Added only once every batch has passed the check above; a false return after adding some
    // would draw those twice.
    for (const Batch& b : entry.batches) {
        BatchState state = b.state;
        state.light_map = item.light_map;
        batcher.add_retained(state, place, b.span, in_view(b.bounds, place));
    }
    if (_quads) _quads->add_placed(entry.quads, place.canvas);
    ++_counts.items;
    _counts.commands += entry.commands;
    _counts.triangles += entry.triangles;
    return true;
}

void RetainedItems::end_frame() {
    ++_frame;
    _order.swap(_next_order);
    _next_order.clear();
    _cursor = 0;
    // The sweep runs every 60th frame and removes entries whose item is gone or has not been drawn
    // for UNDRAWN_FRAMES.
    if (_frame % 60 != 0) return;
    _order.clear();  // it may point at entries about to go
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second->item.get() && _frame - it->second->last_frame < UNDRAWN_FRAMES) {
            ++it;
            continue;
        }
        drop(*it->second);
        it = _entries.erase(it);
    }
}

std::size_t RetainedItems::kept_items() const {
    std::size_t n = 0;
    // Entries kept for items that draw nothing have no batches and are not counted.
    for (const auto& [id, entry] : _entries) n += entry->kept && !entry->batches.empty() ? 1 : 0;
    return n;
}

}  // namespace engine
