#include "engine/render/Batcher.h"

namespace engine {

void Batcher::set_state(const BatchState& state) {
    if (_has_state && state == _state) return;
    if (_has_state) {
        flush();
        ++_state_changes;
        if (state.texture != _state.texture) ++_texture_changes;
        if (state.material != _state.material) ++_material_changes;
    }
    _state = state;
    _has_state = true;
}

void Batcher::enter_streamed() {
    if (!_retained) return;
    flush();
    _retained = false;
}

void Batcher::add_triangles(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices) {
    if (indices.empty()) return;
    enter_streamed();
    if (_vertices.size() + vertices.size() > MAX_VERTICES) flush();
    const auto base = static_cast<std::uint32_t>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    _indices.reserve(_indices.size() + indices.size());
    for (std::uint32_t i : indices) _indices.push_back(base + i);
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
        ++_draw_calls;
        if (_submit_retained) _submit_retained(_state, _place, _spans);
        _spans.clear();
        return;
    }
    if (_indices.empty()) return;
    ++_draw_calls;
    if (_submit) _submit(_state, _vertices, _indices);
    _vertices.clear();
    _indices.clear();
}

}  // namespace engine
