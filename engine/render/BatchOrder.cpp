#include "engine/render/BatchOrder.h"

#include <algorithm>

namespace engine {

void BatchOrder::Box::widen(const Box& o) {
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
}

bool BatchOrder::Batch::touches(const Box& box) const {
    if (!bounds.touches(box)) return false;
    return std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return b.touches(box); });
}

void BatchOrder::Batch::take(std::span<const CanvasVertex> v, std::span<const std::uint32_t> i, const Box& box) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), v.begin(), v.end());
    indices.reserve(indices.size() + i.size());
    for (std::uint32_t index : i) indices.push_back(base + index);
    if (boxes.empty()) bounds = box;
    else bounds.widen(box);
    if (boxes.size() < KEPT_BOUNDS) boxes.push_back(box);
    else boxes.back().widen(box);
}

BatchOrder::Batch& BatchOrder::open(const BatchState& state) {
    if (_used == _batches.size()) _batches.emplace_back();
    Batch& batch = _batches[_used++];
    batch.state = state;
    batch.vertices.clear();
    batch.indices.clear();
    batch.boxes.clear();
    return batch;
}

void BatchOrder::add(const BatchState& state, std::span<const CanvasVertex> vertices,
                     std::span<const std::uint32_t> indices) {
    if (indices.empty() || vertices.empty()) return;
    Box box{vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y};
    for (const CanvasVertex& v : vertices) box.widen({v.x, v.y, v.x, v.y});
    _vertex_count += vertices.size();
    // The latest batch of this state within reach, then whether anything after it touches
    // the run: most runs either continue the last batch or start a state not seen nearby,
    // and neither needs the bounds compared.
    const bool movable = state.material == nullptr;
    const std::size_t stop = _used > LOOK_BACK ? _used - LOOK_BACK : 0;
    std::size_t found = _used;
    for (std::size_t at = _used; at > stop; --at) {
        const Batch& batch = _batches[at - 1];
        if (batch.state == state) {
            found = at - 1;
            break;
        }
        if (!movable || batch.fixed()) break;
    }
    for (std::size_t at = found + 1; at < _used; ++at)
        if (_batches[at].touches(box)) {
            found = _used;
            break;
        }
    (found < _used ? _batches[found] : open(state)).take(vertices, indices, box);
}

void BatchOrder::drain_settled(const Submit& submit) {
    if (!has_settled()) return;
    const std::size_t settled = _used - LOOK_BACK;
    for (std::size_t at = 0; at < settled; ++at) {
        const Batch& batch = _batches[at];
        _vertex_count -= batch.vertices.size();
        if (submit) submit(batch.state, batch.vertices, batch.indices);
    }
    // The sent batches' storage goes behind the open ones, to be used again.
    std::rotate(_batches.begin(), _batches.begin() + static_cast<std::ptrdiff_t>(settled),
                _batches.begin() + static_cast<std::ptrdiff_t>(_used));
    _used -= settled;
}

void BatchOrder::drain(const Submit& submit) {
    for (std::size_t at = 0; at < _used; ++at) {
        const Batch& batch = _batches[at];
        if (submit) submit(batch.state, batch.vertices, batch.indices);
    }
    _used = 0;
    _vertex_count = 0;
}

}  // namespace engine
