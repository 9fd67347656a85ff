/*
 * Keeps a copy of one view's draw batches, hashes what goes into them, and compares two such
 * copies to find the rectangles that must be drawn again. Recording appends to flat vertex, index,
 * span and parameter arrays; a batch holds only ranges into them, so it is read with its own
 * recorder. Both record paths go through mix_state, which feeds the running signature and leaves
 * the parameter range the batch then takes. changed_parts pairs batches by position and gives up
 * when one cannot be placed. The time must be set before recording, since materials are mixed with
 * it.
 */
#include "engine/render/FrameRecorder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

constexpr std::uint64_t SEED = 0x9e3779b97f4a7c15ull;

// Unsigned overflow wraps here by definition. The shifted copies of h make the order of mixing
// count, so the same values in another order give, in general, another hash.
std::uint64_t mix64(std::uint64_t h, std::uint64_t v) {
    h ^= v + SEED + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

}  // namespace

// The time is kept. Forgetting the last material matters: the next frame's first batch must mix it
// again, even if it is the same one, as the parameter range it left has just been emptied.
void FrameRecorder::clear() {
    _batches.clear();
    _vertices.clear();
    _indices.clear();
    _spans.clear();
    _params.clear();
    _material_first_param = _material_param_count = 0;
    _signature = SEED;
    _repeatable = true;
    _last_material = nullptr;
}

// Whole 8-byte words first, then one last word of the bytes left over, zero-padded and xored with
// the length. 12 bytes give one full word and a 4-byte tail xored with 12; 0 bytes still mix one
// word, so an empty list counts too.
void FrameRecorder::mix(const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t h = _signature;
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t word;
        // Copied rather than read through a cast pointer, as the data need not be aligned for
        // 64-bit words.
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
    // Zero stands for no texture, both here and in the parameter words.
    if (!texture) return 0;
    // The width fills the upper 32 bits and the height the lower ones, so 640x480 and 480x640
    // differ. The height's cast to 32 bits keeps a sign from spilling into the width.
    return mix64(mix64(reinterpret_cast<std::uintptr_t>(texture), texture->get_version()),
                 static_cast<std::uint64_t>(texture->get_sizei().x) << 32 |
                     static_cast<std::uint32_t>(texture->get_sizei().y));
}

// The key of every page a draw samples: its texture's, with its extra pages' (and their
// samplers) mixed in.
std::uint64_t pages_key(const BatchState& state) {
    std::uint64_t key = texture_key(state.texture);
    // A page without a texture adds nothing, so with no page filled in, the key is the plain
    // texture's.
    for (const ExtraPage& page : state.extra)
        if (page.texture) key = mix64(mix64(key, texture_key(page.texture)), static_cast<std::uint64_t>(page.filter));
    return key;
}

Rect2 bounds_of(std::span<const CanvasVertex> vertices) {
    // No vertices give the zero rectangle, which unite() takes to mean nothing there.
    if (vertices.empty()) return {};
    Vector2 low{vertices[0].x, vertices[0].y}, high = low;
    for (const CanvasVertex& v : vertices) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y)};
    }
    return {low, high - low};
}

Rect2 unite(const Rect2& a, const Rect2& b) {
    // Merging with a zero rectangle at the origin would stretch the result to (0, 0): with b at
    // (100, 100) sized 10x10 it would reach from 0 to 110. So an empty a is left out.
    if (a.size.x <= 0 && a.size.y <= 0 && a.position == Vector2{}) return b;
    return a.merge(b);
}

// Compares bytes, not numbers: 0.0 and -0.0 count as different, which costs at most a redraw.
bool same_vertex(const CanvasVertex& a, const CanvasVertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One parameter's value as words for the signature.
struct ValueMixer {
    // A reference to the vector itself, so the words stay reachable when push_back moves its
    // storage.
    std::vector<std::uint64_t>& out;
    void word(const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        // Any size is accepted: 12 bytes become two words, the second with its upper half zero, so
        // no bytes from beyond the value get in.
        for (std::size_t i = 0; i < bytes; i += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, p + i, std::min<std::size_t>(8, bytes - i));
            out.push_back(w);
        }
    }
    // An unset value still leaves a word, so it differs from a value that pushes none.
    void operator()(std::monostate) { out.push_back(0); }
    template <class T>
        requires std::is_trivially_copyable_v<T>
    void operator()(const T& v) { word(&v, sizeof v); }
    // Pointer, source pixels and region are all mixed: two regions of one source, or new pixels in
    // the same source, give different words. A null pointer ends after its single zero word.
    void operator()(const std::shared_ptr<const Texture2D>& t) {
        out.push_back(reinterpret_cast<std::uintptr_t>(t.get()));
        if (!t) return;
        out.push_back(texture_key(t->get_source()));
        const Rect2 region = t->get_source_region();
        word(&region, sizeof region);
    }
    template <class T>
    void operator()(const std::vector<T>& v) {
        // The count goes first, so an empty list still leaves a word. The elements are read as raw
        // bytes and so must be plain values.
        out.push_back(v.size());
        if (!v.empty()) word(v.data(), v.size() * sizeof(T));
    }
};

}  // namespace

// Mixes a material into the signature and appends its entries to _params, for batch_changed to
// compare one by one. The first entry is nameless and covers pointer, modes, shader and time; one
// entry per parameter follows, in name order.
void FrameRecorder::mix_material(const Material& material) {
    const auto* shaded = dynamic_cast<const ShaderMaterial*>(&material);
    const std::uint64_t head[] = {reinterpret_cast<std::uintptr_t>(&material),
                                  static_cast<std::uint64_t>(material.get_blend_mode()) << 8 |
                                      static_cast<std::uint64_t>(material.get_light_mode())};
    mix(head, sizeof head);
    _material_first_param = _params.size();
    // The material's own kind first (its shader, the time it read): a change there is one anywhere.
    Param kind;
    kind.value = mix64(head[0], head[1]);
    _params.push_back(kind);
    _material_param_count = 1;
    // A plain material, or a shader material without a shader, is left with the single nameless
    // entry.
    if (!shaded) return;
    const Shader* shader = shaded->get_shader().get();
    if (!shader) return;
    _params.back().value = mix64(_params.back().value, shader->get_id());
    // What such a shader reads depends on the pixels already drawn, which the signature does not
    // hold.
    if (shader->uses_screen_texture()) _repeatable = false;
    // The time goes in twice: into the signature, so the frame counts as new, and into the
    // nameless entry, so batch_changed finds this batch changed.
    if (shader->reads_time()) {
        note(std::bit_cast<std::uint64_t>(_time));
        _params.back().value = mix64(_params.back().value, std::bit_cast<std::uint64_t>(_time));
    }
    // Values are mixed in name order: the map's own order is not the same between two maps.
    std::vector<std::pair<std::string_view, const ShaderValue*>> values;
    values.reserve(shaded->get_parameters().size());
    for (const auto& [name, value] : shaded->get_parameters()) values.emplace_back(name, &value);
    std::sort(values.begin(), values.end());
    std::vector<std::uint64_t> words{shader->get_id()};
    ValueMixer mixer{words};
    for (const auto& [name, value] : values) {
        Param param;
        // Parameters are later compared by this hash instead of by text, so the recorder keeps no
        // names.
        param.name = std::hash<std::string_view>{}(name);
        words.push_back(param.name);
        // Marks where this value's words start. The name is already pushed, so it counts in the
        // signature but not in param.value, which batch_changed compares apart from the name.
        const std::size_t from = words.size();
        std::visit(mixer, *value);
        param.value = SEED;
        for (std::size_t i = from; i < words.size(); ++i) param.value = mix64(param.value, words[i]);
        // The source and its version are kept beside the hash, so that a change of pixels alone
        // can be told from a change of picture and placed through the reach.
        if (const auto* sampled = std::get_if<std::shared_ptr<const Texture2D>>(value); sampled && *sampled) {
            param.picture = (*sampled)->get_source();
            param.version = param.picture ? param.picture->get_version() : 0;
            if (const TextureReach* reach = shaded->find_texture_reach(name)) param.reach = *reach;
        }
        _params.push_back(param);
    }
    // Batches that follow with the same material reuse this range without adding entries.
    _material_param_count = _params.size() - _material_first_param;
    mix(words.data(), words.size() * sizeof(std::uint64_t));
}

// Must run before a batch reads _material_first_param and _material_param_count, since it settles
// both.
void FrameRecorder::mix_state(const BatchState& state) {
    // A light map's content is not in the signature, so an equal signature would not prove an
    // equal picture.
    if (state.light_map >= 0) _repeatable = false;
    // Only directly following batches share one mixing. With materials A, A, B, A, the last A is
    // mixed again and gets a new range.
    if (state.material && state.material != _last_material) mix_material(*state.material);
    if (!state.material) _material_first_param = _material_param_count = 0;
    _last_material = state.material;
    // A texture is known by where it lives, its size and its change count, so new pixels in the
    // same texture (a glyph page, an arriving picture) change the signature.
    // A view's picture counts its draws the same way.
    const std::uint64_t fields[] = {
        pages_key(state),
        reinterpret_cast<std::uintptr_t>(state.material),
        static_cast<std::uint64_t>(state.filter) << 8 | static_cast<std::uint64_t>(state.blend),
    };
    mix(fields, sizeof(fields));
}

// Copies the geometry, so the caller's spans need not outlive the call. Indices stay relative to
// the batch's own first vertex, as replay hands out that same subspan.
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
    // Filled in after mix_state, which has by now set the parameter range. The versions are taken
    // at recording time, so a later change of the texture shows as a difference to the next
    // recording.
    Batch& kept = _batches.back();
    kept.bounds = bounds_of(vertices);
    kept.texture = pages_key(state);
    kept.own_version = state.texture ? state.texture->get_version() : 0;
    kept.first_param = _material_first_param;
    kept.param_count = _material_param_count;
    if (const auto* shaded = dynamic_cast<const ShaderMaterial*>(state.material))
        if (const TextureReach* reach = shaded->find_texture_reach(OWN_PICTURE)) kept.own_reach = *reach;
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
    // The batch's own key: its picture, placement and spans, apart from what came before it in
    // the frame (a change earlier in the frame does not move these triangles). Its material's
    // values are compared as parameters.
    const std::uint64_t frame_so_far = _signature;
    _signature = SEED;
    const std::uint64_t own[] = {texture_key(state.texture), reinterpret_cast<std::uintptr_t>(state.material),
                                 static_cast<std::uint64_t>(state.filter) << 8 |
                                     static_cast<std::uint64_t>(state.blend)};
    mix(own, sizeof(own));
    const Transform2D& t = place.canvas;
    const float placed[] = {t.x.x, t.x.y, t.y.x, t.y.y, t.origin.x, t.origin.y,
                            place.modulate.r, place.modulate.g, place.modulate.b, place.modulate.a,
                            place.snap ? 1.0f : 0.0f};
    mix(placed, sizeof(placed));
    for (const RetainedSpan& p : spans) {
        // First index in the upper half, count in the lower: first 6 and count 12 become 6 * 2^32
        // + 12. The serial tells a rebuilt span from an old one at the same place.
        const std::uint64_t fields[] = {std::uint64_t{p.first_index} << 32 | p.index_count,
                                        static_cast<std::uint32_t>(p.base_vertex), p.serial};
        mix(fields, sizeof(fields));
    }
    Batch& kept = _batches.back();
    kept.placed = _signature;
    kept.first_param = _material_first_param;
    kept.param_count = _material_param_count;
    // Puts the frame's signature back and adds the batch to it as one value.
    _signature = mix64(frame_so_far, kept.placed);
}

// The submit functions get views into the recorder's arrays, so the recorder must not be cleared
// or recorded into meanwhile. Without a retained function, those batches are skipped.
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

namespace {

float area(const Rect2& r) { return std::max(r.size.x, 0.0f) * std::max(r.size.y, 0.0f); }

// Rectangles this close are one part: a scissor more costs more than a few pixels drawn again.
constexpr float NEAR_PARTS = 8.0f;
// While gathering, the list is kept this short (nearest neighbours merged).
constexpr std::size_t GATHERED_PARTS = 32;

// Needs at least two parts, as the starting pair is 0 and 1. It joins the pair whose union adds
// the least area.
void merge_cheapest(std::vector<Rect2>& parts) {
    std::size_t best_a = 0, best_b = 1;
    float best = std::numeric_limits<float>::max();
    for (std::size_t a = 0; a < parts.size(); ++a)
        for (std::size_t b = a + 1; b < parts.size(); ++b) {
            // Two 10x10 parts at x 0 and x 30 have a union of 40x10, so the cost is 400 - 200 =
            // 200. Overlapping parts can cost less than zero and so go first.
            const float cost = area(parts[a].merge(parts[b])) - area(parts[a]) - area(parts[b]);
            if (cost < best) {
                best = cost;
                best_a = a;
                best_b = b;
            }
        }
    parts[best_a] = parts[best_a].merge(parts[best_b]);
    // best_b is larger than best_a, so erasing it does not move the merged part.
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(best_b));
}

void add_part(std::vector<Rect2>& parts, const Rect2& r) {
    if (!r.has_area()) return;  // a change that shows nowhere
    // Joins the first part within reach and stops there. The grown part may now touch others,
    // which settle_parts sorts out at the end.
    for (Rect2& kept : parts)
        if (kept.grow(NEAR_PARTS).intersects(r)) {
            kept = kept.merge(r);
            return;
        }
    parts.push_back(r);
    if (parts.size() > GATHERED_PARTS) merge_cheapest(parts);
}

// Parts that came to overlap are merged, then the nearest until at most `most` are left.
void settle_parts(std::vector<Rect2>& parts, std::size_t most) {
    // A merged rectangle can reach parts that were checked before it grew, so the search starts
    // over after each merge and ends when a full pass finds none. Each round removes one part, so
    // it terminates.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t a = 0; a < parts.size() && !merged; ++a)
            for (std::size_t b = a + 1; b < parts.size(); ++b)
                if (parts[a].grow(NEAR_PARTS).intersects(parts[b])) {
                    parts[a] = parts[a].merge(parts[b]);
                    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(b));
                    merged = true;
                    break;
                }
    }
    while (parts.size() > std::max<std::size_t>(most, 1)) merge_cheapest(parts);
}

}  // namespace

// An empty list means nothing changed, while nullopt means the whole view. Parts gathered before a
// batch fails are thrown away with it.
std::optional<std::vector<Rect2>> FrameRecorder::changed_parts(const FrameRecorder& before,
                                                               const PictureChange& picture, std::size_t most) const {
    // Batches are paired by position, so with another count there is no telling which belongs to
    // which.
    if (before._batches.size() != _batches.size()) return std::nullopt;
    std::vector<Rect2> parts;
    for (std::size_t i = 0; i < _batches.size(); ++i)
        if (!batch_changed(before, before._batches[i], _batches[i], picture, parts)) return std::nullopt;
    settle_parts(parts, most);
    return parts;
}

std::optional<Rect2> FrameRecorder::changed_since(const FrameRecorder& before, const PictureChange& picture) const {
    const std::optional<std::vector<Rect2>> parts = changed_parts(before, picture, 1);
    if (!parts) return std::nullopt;
    return parts->empty() ? Rect2{} : parts->front();
}

// Order is kept, since later batches blend over earlier ones. The caller has to limit drawing to
// the part, as a batch that touches it is sent whole.
void FrameRecorder::replay_part(const Rect2& part, const Submit& submit, const SubmitRetained& submit_retained) const {
    for (const Batch& batch : _batches) {
        if (batch.retained) {
            submit_retained(batch.state, batch.place, std::span(_spans).subspan(batch.first_index, batch.index_count));
            continue;
        }
        // Uses the same one-pixel margin as batch_changed, so a batch that put an edge pixel into
        // the part is also drawn again there.
        if (!batch.bounds.grow(1.0f).intersects(part)) continue;
        submit(batch.state, std::span(_vertices).subspan(batch.first_vertex, batch.vertex_count),
               std::span(_indices).subspan(batch.first_index, batch.index_count));
    }
}

// True means that `parts` now covers every difference found, perhaps none; false makes the caller
// redraw everything.
bool FrameRecorder::batch_changed(const FrameRecorder& before, const Batch& was, const Batch& now,
                                  const PictureChange& picture, std::vector<Rect2>& parts) const {
    if (was.retained != now.retained || was.state.texture != now.state.texture ||
        was.state.material != now.state.material || was.state.filter != now.state.filter ||
        was.state.blend != now.state.blend || was.state.light_map != now.state.light_map ||
        was.state.extra != now.state.extra)
        return false;
    if (now.retained) {
        // Kept triangles: where they draw is not known here, so any change is anywhere.
        if (was.placed != now.placed || was.param_count != now.param_count) return false;
        for (std::size_t k = 0; k < now.param_count; ++k) {
            // Each side reads its range from its own recorder; the two ranges can start at
            // different places.
            const Param& a = before._params[was.first_param + k];
            const Param& b = _params[now.first_param + k];
            if (a.name != b.name) return false;
            if (a.value == b.value && a.version == b.version) continue;
            // The one change let through is new pixels in the same picture, when the material's
            // reach marks it unseen.
            if (!(a.picture && a.picture == b.picture && b.reach && b.reach->unseen)) return false;
        }
        return true;
    }
    // Covers old and new places, so what the batch left behind is redrawn too. The margin takes in
    // pixels only partly covered at the edges.
    const Rect2 anywhere = unite(was.bounds, now.bounds).grow(1.0f);
    const auto everywhere = [&] {
        add_part(parts, anywhere);
        return true;
    };
    // Equal counts are also what makes the paired subspans and the one-ended std::equal below stay
    // in range.
    if (was.vertex_count != now.vertex_count || was.index_count != now.index_count || was.param_count != now.param_count)
        return everywhere();
    if (was.texture != now.texture) {
        // A view's picture drawn by this batch: where it changed, through the reach its material gives.
        std::optional<std::vector<Rect2>> moved;
        if (now.own_reach && picture && now.state.texture && now.state.texture->is_render_target())
            moved = picture(now.state.texture, was.own_version, now.own_version);
        if (!moved) return everywhere();
        // The reach turns a changed rectangle of the picture into view pixels; clipping to the
        // batch drops what it cannot draw.
        for (const Rect2& one : *moved) add_part(parts, now.own_reach->of(one).intersection(now.bounds.grow(1.0f)));
    }
    // Entry 0 has no picture, so a new shader, mode or time ends in everywhere().
    for (std::size_t k = 0; k < now.param_count; ++k) {
        const Param& a = before._params[was.first_param + k];
        const Param& b = _params[now.first_param + k];
        if (a.name != b.name) return everywhere();
        if (a.value == b.value && a.version == b.version) continue;
        if (a.picture && a.picture == b.picture && b.reach && b.reach->unseen) continue;
        std::optional<std::vector<Rect2>> moved;
        if (a.picture && a.picture == b.picture && b.reach && picture)
            moved = picture(b.picture, a.version, b.version);
        if (!moved) return everywhere();
        for (const Rect2& one : *moved) add_part(parts, b.reach->of(one).intersection(now.bounds.grow(1.0f)));
    }
    const auto old_indices = std::span(before._indices).subspan(was.first_index, was.index_count);
    const auto new_indices = std::span(_indices).subspan(now.first_index, now.index_count);
    // With other indices, triangles can no longer be paired by position.
    if (!std::equal(old_indices.begin(), old_indices.end(), new_indices.begin())) return everywhere();
    const auto old_vertices = std::span(before._vertices).subspan(was.first_vertex, was.vertex_count);
    const auto new_vertices = std::span(_vertices).subspan(now.first_vertex, now.vertex_count);
    // Steps by whole triangles; one or two indices left at the end are ignored.
    for (std::size_t t = 0; t + 2 < new_indices.size(); t += 3) {
        const std::uint32_t corner[] = {new_indices[t], new_indices[t + 1], new_indices[t + 2]};
        bool moved = false;
        // A corner beyond the vertices cannot be compared. Both vertex lists have the same length,
        // so one test serves for both.
        for (const std::uint32_t c : corner)
            if (c >= new_vertices.size()) return everywhere();
            else if (!same_vertex(old_vertices[c], new_vertices[c])) moved = true;
        if (!moved) continue;
        const CanvasVertex old_triangle[] = {old_vertices[corner[0]], old_vertices[corner[1]], old_vertices[corner[2]]};
        const CanvasVertex new_triangle[] = {new_vertices[corner[0]], new_vertices[corner[1]], new_vertices[corner[2]]};
        // A triangle that went from x 10..20 to x 30..40 adds x 9..41: where it was, where it is,
        // and a pixel around.
        add_part(parts, unite(bounds_of(old_triangle), bounds_of(new_triangle)).grow(1.0f));
    }
    return true;
}

}  // namespace engine
