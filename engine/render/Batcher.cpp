#include "engine/render/Batcher.h"

namespace engine {

void Batcher::set_state(const BatchState& state) {
    if (_has_state && state == _state) return;
    // Kept spans are drawn in their order: a new state ends their batch. Streamed
    // triangles are sorted into batches by BatchOrder as they come.
    if (_has_state && _retained) flush();
    _state = state;
    _has_state = true;
}

void Batcher::count_draw(const BatchState& state) {
    ++_draw_calls;
    if (_has_drawn && !(state == _drawn)) {
        ++_state_changes;
        if (state.texture != _drawn.texture) ++_texture_changes;
        if (state.material != _drawn.material) ++_material_changes;
    }
    _drawn = state;
    _has_drawn = true;
}

void Batcher::enter_streamed() {
    if (!_retained) return;
    flush();
    _retained = false;
}

void Batcher::add_triangles(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices) {
    if (indices.empty()) return;
    enter_streamed();
    if (_order.vertex_count() + vertices.size() > MAX_VERTICES) flush();
    _order.add(_state, vertices, indices);
    // Batches out of every later run's reach go out now, while their vertices are still warm.
    if (_order.has_settled()) _order.drain_settled([this](const BatchState& s, auto v, auto i) { send(s, v, i); });
}

void Batcher::send(const BatchState& state, std::span<const CanvasVertex> vertices,
                   std::span<const std::uint32_t> indices) {
    count_draw(state);
    if (_submit) _submit(state, vertices, indices);
}

void Batcher::add_retained(const BatchState& state, const RetainedPlacement& place, const RetainedSpan& span) {
    if (span.index_count == 0) return;
    set_state(state);
    if (!_retained || !(place == _place)) {
        flush();
        _retained = true;
        _place = place;
    }
    _spans.push_back(span);
}

void Batcher::flush() {
    if (_retained) {
        if (_spans.empty()) return;
        count_draw(_state);
        if (_submit_retained) _submit_retained(_state, _place, _spans);
        _spans.clear();
        return;
    }
    _order.drain([this](const BatchState& s, auto v, auto i) { send(s, v, i); });
}

}  // namespace engine
