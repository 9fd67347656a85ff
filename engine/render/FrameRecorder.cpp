#include "engine/render/FrameRecorder.h"

#include <cstring>

#include "engine/render/Texture.h"

namespace engine {
namespace {

constexpr std::uint64_t SEED = 0x9e3779b97f4a7c15ull;

std::uint64_t mix64(std::uint64_t h, std::uint64_t v) {
    h ^= v + SEED + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

}  // namespace

void FrameRecorder::clear() {
    _batches.clear();
    _vertices.clear();
    _indices.clear();
    _spans.clear();
    _signature = SEED;
    _repeatable = true;
}

void FrameRecorder::mix(const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t h = _signature;
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = mix64(h, word);
    }
    std::uint64_t tail = 0;
    if (bytes > i) std::memcpy(&tail, p + i, bytes - i);
    _signature = mix64(h, tail ^ bytes);
}

void FrameRecorder::note(std::uint64_t value) { _signature = mix64(_signature, value); }

void FrameRecorder::mix_state(const BatchState& state) {
    if (state.material || state.light_map >= 0 || (state.texture && state.texture->is_render_target()))
        _repeatable = false;
    // A texture is known by where it lives, its size and its change count, so new pixels in the
    // same texture (a glyph page, an arriving picture) change the signature.
    const Texture* texture = state.texture;
    const std::uint64_t fields[] = {
        reinterpret_cast<std::uintptr_t>(texture),
        texture ? texture->get_version() : 0,
        texture ? static_cast<std::uint64_t>(texture->get_sizei().x) << 32 | static_cast<std::uint32_t>(texture->get_sizei().y) : 0,
        static_cast<std::uint64_t>(state.filter) << 8 | static_cast<std::uint64_t>(state.blend),
    };
    mix(fields, sizeof(fields));
}

void FrameRecorder::record(const BatchState& state, std::span<const CanvasVertex> vertices,
                           std::span<const std::uint32_t> indices) {
    Batch batch;
    batch.state = state;
    batch.first_vertex = _vertices.size();
    batch.vertex_count = vertices.size();
    batch.first_index = _indices.size();
    batch.index_count = indices.size();
    _batches.push_back(batch);
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    _indices.insert(_indices.end(), indices.begin(), indices.end());
    mix_state(state);
    mix(vertices.data(), vertices.size_bytes());
    mix(indices.data(), indices.size_bytes());
}

void FrameRecorder::record_retained(const BatchState& state, const RetainedPlacement& place,
                                    std::span<const RetainedSpan> spans) {
    Batch batch;
    batch.state = state;
    batch.first_index = _spans.size();
    batch.index_count = spans.size();
    batch.retained = true;
    batch.place = place;
    _batches.push_back(batch);
    _spans.insert(_spans.end(), spans.begin(), spans.end());
    mix_state(state);
    const Transform2D& t = place.canvas;
    const float placed[] = {t.x.x, t.x.y, t.y.x, t.y.y, t.origin.x, t.origin.y,
                            place.modulate.r, place.modulate.g, place.modulate.b, place.modulate.a,
                            place.snap ? 1.0f : 0.0f};
    mix(placed, sizeof(placed));
    for (const RetainedSpan& p : spans) {
        const std::uint64_t fields[] = {std::uint64_t{p.first_index} << 32 | p.index_count,
                                        static_cast<std::uint32_t>(p.base_vertex), p.serial};
        mix(fields, sizeof(fields));
    }
}

void FrameRecorder::replay(const Submit& submit, const SubmitRetained& submit_retained) const {
    for (const Batch& batch : _batches) {
        if (batch.retained) {
            if (submit_retained)
                submit_retained(batch.state, batch.place, std::span(_spans).subspan(batch.first_index, batch.index_count));
            continue;
        }
        submit(batch.state, std::span(_vertices).subspan(batch.first_vertex, batch.vertex_count),
               std::span(_indices).subspan(batch.first_index, batch.index_count));
    }
}

}  // namespace engine
