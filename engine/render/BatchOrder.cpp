#include "engine/render/BatchOrder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

#include "engine/render/GpuPageTexture.h"
#include "engine/render/ShaderMaterial.h"

namespace engine {
namespace {

// Where a page keeps white pixels (plain colour drawn from it is the same colour).
std::optional<Vector2> white_of(const Texture* texture) {
    if (!texture || !texture->keeps_pixels_on_gpu()) return std::nullopt;
    const auto& page = static_cast<const GpuPageTexture&>(*texture);
    if (!page.has_white_spot()) return std::nullopt;
    return page.white_uv();
}

// Pictures that live on the GPU: atlas pages and views' pictures. A texture of its own keeps
// its draw (one picture a draw, as it always was).
bool is_page(const Texture* texture) {
    return texture && (texture->keeps_pixels_on_gpu() || texture->is_render_target());
}

// The page of `group` (0: its texture, 1.. its extra pages) that `texture` drawn with `filter`
// is, or -1.
int page_of(const BatchState& group, const Texture* texture, TextureFilter filter) {
    if (group.texture == texture && group.filter == filter) return 0;
    for (std::size_t k = 0; k < BatchState::EXTRA_PAGES; ++k)
        if (group.extra[k].texture == texture && group.extra[k].filter == filter) return static_cast<int>(k) + 1;
    return -1;
}

// The first page of `group` that keeps a white spot, or -1.
int white_page(const BatchState& group) {
    if (white_of(group.texture)) return 0;
    for (std::size_t k = 0; k < BatchState::EXTRA_PAGES; ++k)
        if (white_of(group.extra[k].texture)) return static_cast<int>(k) + 1;
    return -1;
}

const Texture* page_texture(const BatchState& group, int page) {
    return page == 0 ? group.texture : group.extra[static_cast<std::size_t>(page - 1)].texture;
}

// Whether the next batch can go out in one draw with a group of `group`, which grows to
// take it: the same state; plain triangles and a page with a white spot (drawn through the
// page's state); or batches of up to four pages (each a sampler of the one draw). The
// rest of the state must match.
bool joins_group(BatchState& group, const BatchState& next) {
    if (group == next) return true;
    if (group.material || next.material || group.blend != next.blend || group.light_map != next.light_map ||
        next.has_extra_pages())
        return false;
    if (!group.texture && !next.texture) return false;
    if (!next.texture) return white_page(group) >= 0;
    if (!group.texture) {
        if (!white_of(next.texture)) return false;
        group = next;
        return true;
    }
    if (page_of(group, next.texture, next.filter) >= 0) return true;
    if (!is_page(group.texture) || !is_page(next.texture)) return false;
    for (ExtraPage& slot : group.extra)
        if (!slot.texture) {
            slot = {next.texture, next.filter};
            return true;
        }
    return false;
}

// The order pages of a draw go on their units: by kind (format, sides of a power of two or
// not, filter), so that a draw over the same kinds of pages meets the same build of the
// program in the driver, however its batches came.
int page_rank(const Texture* texture, TextureFilter filter) {
    const bool one_channel = texture->keeps_pixels_on_gpu() &&
                             static_cast<const GpuPageTexture&>(*texture).format() != Image::Format::RGBA8;
    const Vector2i sides = texture->get_sizei();
    const bool power_of_two = std::has_single_bit(static_cast<unsigned>(std::max(sides.x, 1))) &&
                              std::has_single_bit(static_cast<unsigned>(std::max(sides.y, 1)));
    return (one_channel ? 0 : 4) + (power_of_two ? 2 : 0) + (filter == TextureFilter::NEAREST ? 1 : 0);
}

BatchState in_page_order(const BatchState& group) {
    std::array<ExtraPage, BatchState::EXTRA_PAGES + 1> pages{};
    pages[0] = {group.texture, group.filter};
    std::copy(group.extra.begin(), group.extra.end(), pages.begin() + 1);
    const auto end = std::find_if(pages.begin(), pages.end(), [](const ExtraPage& p) { return !p.texture; });
    std::stable_sort(pages.begin(), end, [](const ExtraPage& a, const ExtraPage& b) {
        return page_rank(a.texture, a.filter) < page_rank(b.texture, b.filter);
    });
    BatchState sorted = group;
    sorted.texture = pages[0].texture;
    sorted.filter = pages[0].filter;
    std::copy(pages.begin() + 1, pages.end(), sorted.extra.begin());
    return sorted;
}

// Room for `extra` more in a store that fills each view to about the size it had the last:
// a quarter more at a time, where the library's doubling would keep up to twice a view.
template <typename T>
void grow_for(std::vector<T>& store, std::size_t extra) {
    const std::size_t needed = store.size() + extra;
    if (needed <= store.capacity()) return;
    store.reserve(std::max({needed, store.capacity() + store.capacity() / 4, std::size_t{256}}));
}

}  // namespace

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

void BatchOrder::take(Batch& batch, std::span<const CanvasVertex> v, std::span<const std::uint32_t> i,
                      const Box& box) {
    const auto first_vertex = static_cast<std::uint32_t>(_vertices.size());
    const auto first_index = static_cast<std::uint32_t>(_indices.size());
    // A run right after the batch's last one in the store extends it (the common case: a
    // batch going on), so most batches are one run and go out without being copied.
    Run* last = batch.runs.empty() ? nullptr : &batch.runs.back();
    const bool extends = last && last->first_vertex + last->vertex_count == first_vertex &&
                         last->first_index + last->index_count == first_index;
    const std::uint32_t base = extends ? last->vertex_count : 0;
    grow_for(_vertices, v.size());
    _vertices.insert(_vertices.end(), v.begin(), v.end());
    grow_for(_indices, i.size());
    for (std::uint32_t index : i) _indices.push_back(base + index);
    if (extends) {
        last->vertex_count += static_cast<std::uint32_t>(v.size());
        last->index_count += static_cast<std::uint32_t>(i.size());
    } else {
        batch.runs.push_back({first_vertex, static_cast<std::uint32_t>(v.size()), first_index,
                              static_cast<std::uint32_t>(i.size())});
    }
    widen(batch, box);
}

void BatchOrder::widen(Batch& batch, const Box& box) {
    if (batch.boxes.empty()) batch.bounds = box;
    else batch.bounds.widen(box);
    if (batch.boxes.size() < KEPT_BOUNDS) batch.boxes.push_back(box);
    else batch.boxes.back().widen(box);
}

void BatchOrder::send(const Batch& batch, const Submit& submit, const SubmitKept& submit_kept) {
    if (batch.kept) {
        if (submit_kept && !batch.spans.empty()) submit_kept(batch.state, batch.place, batch.spans);
        return;
    }
    if (!submit || batch.runs.empty()) return;
    const std::span<const CanvasVertex> vertices(_vertices);
    const std::span<const std::uint32_t> indices(_indices);
    if (batch.runs.size() == 1) {
        const Run& run = batch.runs.front();
        submit(batch.state, vertices.subspan(run.first_vertex, run.vertex_count),
               indices.subspan(run.first_index, run.index_count));
        return;
    }
    _joined_vertices.clear();
    _joined_indices.clear();
    for (const Run& run : batch.runs) {
        const auto base = static_cast<std::uint32_t>(_joined_vertices.size());
        const auto from = vertices.subspan(run.first_vertex, run.vertex_count);
        grow_for(_joined_vertices, from.size());
        grow_for(_joined_indices, run.index_count);
        _joined_vertices.insert(_joined_vertices.end(), from.begin(), from.end());
        for (std::uint32_t index : indices.subspan(run.first_index, run.index_count))
            _joined_indices.push_back(base + index);
    }
    submit(batch.state, _joined_vertices, _joined_indices);
}

void BatchOrder::send_range(std::size_t from, std::size_t to, const Submit& submit, const SubmitKept& submit_kept) {
    for (std::size_t at = from; at < to;) {
        BatchState state = _batches[at].state;
        std::size_t end = at + 1;
        if (!_batches[at].kept)
            while (end < to && !_batches[end].kept && joins_group(state, _batches[end].state)) ++end;
        if (end == at + 1) send(_batches[at], submit, submit_kept);
        else send_joined(at, end, state.has_extra_pages() ? in_page_order(state) : state, submit);
        at = end;
    }
}

void BatchOrder::send_joined(std::size_t from, std::size_t to, const BatchState& state, const Submit& submit) {
    if (!submit) return;
    // Batches next to each other in paint order: joining them moves nothing past anything.
    const int white_at = white_page(state);
    const Vector2 white = white_at >= 0 ? white_of(page_texture(state, white_at)).value_or(Vector2{}) : Vector2{};
    const bool paged = state.has_extra_pages();
    _joined_vertices.clear();
    _joined_indices.clear();
    for (std::size_t at = from; at < to; ++at) {
        const BatchState& own = _batches[at].state;
        const bool plain = own.texture == nullptr;
        const int page = plain ? white_at : page_of(state, own.texture, own.filter);
        for (const Run& run : _batches[at].runs) {
            const auto base = static_cast<std::uint32_t>(_joined_vertices.size());
            grow_for(_joined_vertices, run.vertex_count);
            grow_for(_joined_indices, run.index_count);
            for (const CanvasVertex& v : std::span(_vertices).subspan(run.first_vertex, run.vertex_count)) {
                _joined_vertices.push_back(v);
                if (plain) {
                    _joined_vertices.back().u = white.x;
                    _joined_vertices.back().v = white.y;
                }
                if (paged) _joined_vertices.back().params[ExtraPage::PARAM] = static_cast<std::uint32_t>(page);
            }
            for (std::uint32_t index : std::span(_indices).subspan(run.first_index, run.index_count))
                _joined_indices.push_back(base + index);
        }
    }
    submit(state, _joined_vertices, _joined_indices);
}

BatchOrder::Batch& BatchOrder::open(const BatchState& state) {
    if (_used == _batches.size()) _batches.emplace_back();
    Batch& batch = _batches[_used++];
    batch.state = state;
    batch.fixed = keeps_place(state.material);
    batch.kept = false;
    batch.spans.clear();
    batch.runs.clear();
    batch.boxes.clear();
    return batch;
}

std::size_t BatchOrder::kept_bytes() const {
    std::size_t bytes = _batches.capacity() * sizeof(Batch) +
                        (_vertices.capacity() + _joined_vertices.capacity()) * sizeof(CanvasVertex) +
                        (_indices.capacity() + _joined_indices.capacity()) * sizeof(std::uint32_t);
    for (const Batch& batch : _batches)
        bytes += batch.runs.capacity() * sizeof(Run) + batch.boxes.capacity() * sizeof(Box) +
                 batch.spans.capacity() * sizeof(RetainedSpan);
    return bytes;
}

std::size_t BatchOrder::reach(const BatchState& state, const RetainedPlacement* place, const Box& box) const {
    // The latest batch of the state within reach, then whether anything after it touches
    // the run: most runs either continue the last batch or start a state not seen nearby,
    // and neither needs the bounds compared.
    const bool movable = !keeps_place(state.material);
    const std::size_t stop = _used > LOOK_BACK ? _used - LOOK_BACK : 0;
    std::size_t found = _used;
    for (std::size_t at = _used; at > stop; --at) {
        const Batch& batch = _batches[at - 1];
        if (batch.kept == (place != nullptr) &&
            (place ? batch.state == state && batch.place == *place : shares_batch(batch.state, state))) {
            found = at - 1;
            break;
        }
        if (!movable || batch.fixed) break;
    }
    for (std::size_t at = found + 1; at < _used; ++at)
        if (_batches[at].touches(box)) return _used;
    return found;
}

void BatchOrder::add(const BatchState& state, std::span<const CanvasVertex> vertices,
                     std::span<const std::uint32_t> indices) {
    if (indices.empty() || vertices.empty()) return;
    Box box{vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y};
    for (const CanvasVertex& v : vertices) box.widen({v.x, v.y, v.x, v.y});
    const std::size_t found = reach(state, nullptr, box);
    Batch& batch = found < _used ? _batches[found] : open(state);
    if (state.material && !batch.state.material) batch.state = state;  // its plain triangles draw as they are through it
    take(batch, vertices, indices, box);
}

bool BatchOrder::keeps_place(const Material* material) const {
    if (!material) return false;
    // Runs of one material mostly come one after another: the answer for the last is kept.
    if (material != _asked_material) {
        const auto* shader = dynamic_cast<const ShaderMaterial*>(material);
        _asked_material = material;
        _asked_keeps = !shader || !shader->is_plain_without_words() ||
                       (shader->get_shader() && shader->get_shader()->uses_screen_texture());
    }
    return _asked_keeps;
}

bool BatchOrder::shares_batch(const BatchState& batch, const BatchState& run) const {
    if (batch == run) return true;
    if ((batch.material == nullptr) == (run.material == nullptr) || batch.texture != run.texture ||
        batch.filter != run.filter || batch.blend != run.blend || batch.light_map != run.light_map ||
        batch.has_extra_pages() || run.has_extra_pages())
        return false;
    return !keeps_place(batch.material ? batch.material : run.material);
}

BatchOrder::Box BatchOrder::box_of(const Rect2& bounds) {
    return {bounds.position.x, bounds.position.y, bounds.position.x + bounds.size.x, bounds.position.y + bounds.size.y};
}

bool BatchOrder::joins_only_streamed(const BatchState& state, const RetainedPlacement& place,
                                     const Rect2& bounds) const {
    // The streamed look first: most kept triangles have no streamed batch of their state near,
    // and that is known from the states alone.
    const Box box = box_of(bounds);
    return reach(state, nullptr, box) != _used && reach(state, &place, box) == _used;
}

void BatchOrder::add_kept(const BatchState& state, const RetainedPlacement& place, const RetainedSpan& span,
                          const Rect2& bounds) {
    if (span.index_count == 0) return;
    const Box box = box_of(bounds);
    const std::size_t found = reach(state, &place, box);
    Batch* batch = found < _used ? &_batches[found] : nullptr;
    if (!batch) {
        batch = &open(state);
        batch->kept = true;
        batch->place = place;
    }
    batch->spans.push_back(span);
    widen(*batch, box);
}

void BatchOrder::drain_settled(const Submit& submit, const SubmitKept& submit_kept) {
    if (!has_settled()) return;
    const std::size_t settled = _used - LOOK_BACK;
    send_range(0, settled, submit, submit_kept);
    // The sent batches' storage goes behind the open ones, to be used again.
    std::rotate(_batches.begin(), _batches.begin() + static_cast<std::ptrdiff_t>(settled),
                _batches.begin() + static_cast<std::ptrdiff_t>(_used));
    _used -= settled;
}

void BatchOrder::drain(const Submit& submit, const SubmitKept& submit_kept) {
    send_range(0, _used, submit, submit_kept);
    _used = 0;
    _asked_material = nullptr;  // a material gone after this view may leave its address to another
    if (_batches.size() > KEPT_BATCHES)
        _batches.erase(_batches.begin() + static_cast<std::ptrdiff_t>(KEPT_BATCHES), _batches.end());
    _trim_storage();
}

void BatchOrder::_trim_storage() {
    // The store keeps what the larger of the recent views needed; one unusually long view
    // lets its extra go again some views later.
    _recent_peak = std::max(_vertices.size(), _recent_peak - _recent_peak / 64);
    _vertices.clear();
    _indices.clear();
    constexpr std::size_t SLACK = 16384;
    if (_vertices.capacity() > 2 * _recent_peak + SLACK) {
        std::vector<CanvasVertex>().swap(_vertices);  // a fresh vector: clearing keeps the capacity
        _vertices.reserve(_recent_peak);
    }
    if (_indices.capacity() > 4 * _recent_peak + SLACK) {  // about one and a half a vertex
        std::vector<std::uint32_t>().swap(_indices);
        _indices.reserve(2 * _recent_peak);
    }
    if (_joined_vertices.capacity() > _vertices.capacity() + SLACK) {
        std::vector<CanvasVertex>().swap(_joined_vertices);
        std::vector<std::uint32_t>().swap(_joined_indices);
    }
}

}  // namespace engine
