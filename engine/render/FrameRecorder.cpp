#include "engine/render/FrameRecorder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/render/ShaderMaterial.h"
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
    _last_material = nullptr;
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

namespace {

std::uint64_t texture_key(const Texture* texture) {
    if (!texture) return 0;
    return mix64(mix64(reinterpret_cast<std::uintptr_t>(texture), texture->get_version()),
                 static_cast<std::uint64_t>(texture->get_sizei().x) << 32 |
                     static_cast<std::uint32_t>(texture->get_sizei().y));
}

// One parameter's value as words for the signature.
struct ValueMixer {
    std::vector<std::uint64_t>& out;
    void word(const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; i += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, p + i, std::min<std::size_t>(8, bytes - i));
            out.push_back(w);
        }
    }
    void operator()(std::monostate) { out.push_back(0); }
    template <class T>
        requires std::is_trivially_copyable_v<T>
    void operator()(const T& v) { word(&v, sizeof v); }
    void operator()(const std::shared_ptr<const Texture2D>& t) {
        out.push_back(reinterpret_cast<std::uintptr_t>(t.get()));
        if (!t) return;
        out.push_back(texture_key(t->get_source()));
        const Rect2 region = t->get_source_region();
        word(&region, sizeof region);
    }
    template <class T>
    void operator()(const std::vector<T>& v) {
        out.push_back(v.size());
        if (!v.empty()) word(v.data(), v.size() * sizeof(T));
    }
};

}  // namespace

void FrameRecorder::mix_material(const Material& material) {
    const auto* shaded = dynamic_cast<const ShaderMaterial*>(&material);
    const std::uint64_t head[] = {reinterpret_cast<std::uintptr_t>(&material),
                                  static_cast<std::uint64_t>(material.get_blend_mode()) << 8 |
                                      static_cast<std::uint64_t>(material.get_light_mode())};
    mix(head, sizeof head);
    if (!shaded) return;
    const Shader* shader = shaded->get_shader().get();
    if (!shader) return;
    if (shader->uses_screen_texture()) _repeatable = false;
    if (shader->reads_time()) note(std::bit_cast<std::uint64_t>(_time));
    // Values are mixed in name order: the map's own order is not the same between two maps.
    std::vector<std::pair<std::string_view, const ShaderValue*>> values;
    values.reserve(shaded->get_parameters().size());
    for (const auto& [name, value] : shaded->get_parameters()) values.emplace_back(name, &value);
    std::sort(values.begin(), values.end());
    std::vector<std::uint64_t> words{shader->get_id()};
    ValueMixer mixer{words};
    for (const auto& [name, value] : values) {
        words.push_back(std::hash<std::string_view>{}(name));
        std::visit(mixer, *value);
    }
    mix(words.data(), words.size() * sizeof(std::uint64_t));
}

void FrameRecorder::mix_state(const BatchState& state) {
    if (state.light_map >= 0) _repeatable = false;
    if (state.material && state.material != _last_material) mix_material(*state.material);
    _last_material = state.material;
    // A texture is known by where it lives, its size and its change count, so new pixels in the
    // same texture (a glyph page, an arriving picture) change the signature.
    // A view's picture counts its draws the same way.
    const std::uint64_t fields[] = {
        texture_key(state.texture),
        reinterpret_cast<std::uintptr_t>(state.material),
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
