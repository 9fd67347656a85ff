/*
 * Hands streamed triangles and kept spans to one BatchOrder and counts the draws that come back
 * out. Runs take the state set last, so set_state must come before add_triangles. Draws leave
 * through send and send_kept, either early once batches settle or all together in flush.
 */
#include "engine/render/Batcher.h"

#include "engine/render/DrawnQuads.h"

namespace engine {

void Batcher::set_state(const BatchState& state) {
    if (_has_state && state == _state) return;
    // Streamed triangles and kept spans are sorted into batches by BatchOrder as they come.
    _state = state;
    _has_state = true;
}

void Batcher::count_draw(const BatchState& state) {
    ++_draw_calls;
    // The first draw has nothing to differ from: textures A, B, A give three draw calls but two
    // texture changes.
    if (_has_drawn && !(state == _drawn)) {
        ++_state_changes;
        if (state.texture != _drawn.texture) ++_texture_changes;
        if (state.material != _drawn.material) ++_material_changes;
    }
    _drawn = state;
    _has_drawn = true;
}

void Batcher::add_triangles(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices) {
    if (indices.empty()) return;
    if (_quads) _quads->add(vertices, indices);
    // The count includes vertices already sent by drain_settled, since only a full drain empties
    // the store. With 262000 held, 200 more pass 262144 and flush first.
    if (_order.vertex_count() + vertices.size() > MAX_VERTICES) flush();
    _order.add(_state, vertices, indices);
    // Batches out of every later run's reach go out now, while their vertices are still warm.
    drain_settled();
}

void Batcher::drain_settled() {
    if (!_order.has_settled()) return;
    _order.drain_settled([this](const BatchState& s, auto v, auto i) { send(s, v, i); },
                         [this](const BatchState& s, const RetainedPlacement& p, auto spans) { send_kept(s, p, spans); });
}

void Batcher::send_kept(const BatchState& state, const RetainedPlacement& place, std::span<const RetainedSpan> spans) {
    // Counted before the callback is tested, so counts work without one.
    count_draw(state);
    if (_submit_retained) _submit_retained(state, place, spans);
}

void Batcher::send(const BatchState& state, std::span<const CanvasVertex> vertices,
                   std::span<const std::uint32_t> indices) {
    count_draw(state);
    if (_submit) _submit(state, vertices, indices);
}

void Batcher::add_retained(const BatchState& state, const RetainedPlacement& place, const RetainedSpan& span,
                           const Rect2& bounds) {
    if (span.index_count == 0) return;
    // This state stays current, so streamed triangles added next use it unless set_state is called
    // again.
    set_state(state);
    _order.add_kept(state, place, span, bounds);
    drain_settled();
}

void Batcher::flush() {
    _order.drain([this](const BatchState& s, auto v, auto i) { send(s, v, i); },
                 [this](const BatchState& s, const RetainedPlacement& p, auto spans) { send_kept(s, p, spans); });
}

}  // namespace engine
