#pragma once
// The streamed batches of a view before they are sent, with triangles of one state
// drawn together even when other drawing came between them, as long as that drawing
// does not touch theirs: a run of triangles joins the latest earlier batch of its
// state when no batch after that one overlaps the run's bounds (edges that touch
// count as overlapping). Each pixel still sees its draws in paint order, so the
// picture is the same; a window's frames and its texts, or a row of slots and their
// key labels, go out in two draws instead of one per piece.
// Batches with a material are kept in place: nothing moves past them and they only
// take the triangles that follow them directly (a shader may read the screen or
// place its pixels away from its triangles). A material whose shader draws plain triangles
// as they are when their per-draw words are zero (ShaderMaterial::is_plain_without_words)
// and reads no screen paints only inside its triangles: it moves as plain batches do and
// shares its batches with plain triangles of its texture (tinted characters and the map
// objects among them, on one page, in one draw).
// Kept triangles (RetainedSpan.h) take part by their bounds in view pixels: streamed runs
// pass them as any batch that does not touch, and a span joins the latest batch of spans of
// its state and placement under the same rule (a character between two rows of props that
// it does not overlap no longer splits the props' draw, nor the characters').
// Sent batches next to each other of plain colour and of a page that keeps a white spot
// (GpuPageTexture::set_white_spot) go out as one draw of the page: a panel and the text
// on it, a bar and its label. Sent batches next to each other of up to four pages (atlas
// pages kept on the GPU, views' pictures) go out as one draw sampling each (BatchState::extra):
// the interface's pictures and the glyphs on them, taking turns, in one draw instead of one a turn.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/core/Rect2.h"
#include "engine/render/CanvasGeometry.h"
#include "engine/render/RetainedSpan.h"

namespace engine {

class BatchOrder {
public:
    using Submit = std::function<void(const BatchState&, std::span<const CanvasVertex>, std::span<const std::uint32_t>)>;
    // How far back a run looks for a batch of its state.
    static constexpr std::size_t LOOK_BACK = 24;
    // Bounds a batch keeps one by one; later runs widen the last of them.
    static constexpr std::size_t KEPT_BOUNDS = 32;
    // Batches kept for the next view (their records; the triangles live in one store).
    static constexpr std::size_t KEPT_BATCHES = 2 * LOOK_BACK + 8;

    using SubmitKept = std::function<void(const BatchState&, const RetainedPlacement&, std::span<const RetainedSpan>)>;

    void add(const BatchState& state, std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices);
    // Kept triangles drawn with `state` at `place`, within `bounds` (view pixels).
    void add_kept(const BatchState& state, const RetainedPlacement& place, const RetainedSpan& span,
                  const Rect2& bounds);
    // Whether kept triangles of `state` at `place` within `bounds` would find a batch to join
    // only as streamed ones: a streamed batch of their state is in reach and no kept one is
    // (rows of props that characters drawn from the props' page stand between).
    [[nodiscard]] bool joins_only_streamed(const BatchState& state, const RetainedPlacement& place,
                                           const Rect2& bounds) const;
    // Sends the batches in order and empties the list.
    void drain(const Submit& submit, const SubmitKept& submit_kept = {});
    // Sends the batches no run can reach any more (beyond the look-back), in order.
    void drain_settled(const Submit& submit, const SubmitKept& submit_kept = {});
    [[nodiscard]] bool empty() const { return _used == 0; }
    // Whether drain_settled would send anything (it waits until twice the look-back is open).
    [[nodiscard]] bool has_settled() const { return _used > 2 * LOOK_BACK; }
    // Vertices in the store, sent or not: what a view holds until it is drained.
    [[nodiscard]] std::size_t vertex_count() const { return _vertices.size(); }
    // Bytes held for the next views: the triangle store, the joining space and the records.
    [[nodiscard]] std::size_t kept_bytes() const;

private:
    struct Box {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        [[nodiscard]] bool touches(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
        void widen(const Box& o);
    };
    // Triangles as they came, in the store: a batch lists the runs it took.
    struct Run {
        std::uint32_t first_vertex = 0, vertex_count = 0, first_index = 0, index_count = 0;
    };
    struct Batch {
        BatchState state;
        bool kept = false;  // of kept spans (`place`, `spans`), not of runs
        RetainedPlacement place;
        std::vector<RetainedSpan> spans;
        std::vector<Run> runs;
        Box bounds;
        std::vector<Box> boxes;
        bool fixed = false;  // of a material that keeps its place (keeps_place)
        [[nodiscard]] bool touches(const Box& box) const;
    };
    // The batch a run (or, with `place`, a kept span) of `state` within `box` joins (`_used`: none).
    [[nodiscard]] std::size_t reach(const BatchState& state, const RetainedPlacement* place, const Box& box) const;
    [[nodiscard]] static Box box_of(const Rect2& bounds);
    // Whether batches and runs with `material` keep their place (all but the plain-drawing ones).
    [[nodiscard]] bool keeps_place(const Material* material) const;
    // Whether streamed triangles of `run` may go out in a batch of `batch`'s state: the same
    // state, or the same but that one of them has a material that does not keep its place (it
    // draws plain triangles as the plain program does), which the batch then draws with.
    [[nodiscard]] bool shares_batch(const BatchState& batch, const BatchState& run) const;
    Batch& open(const BatchState& state);
    static void widen(Batch& batch, const Box& box);
    void take(Batch& batch, std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices,
              const Box& box);
    void send(const Batch& batch, const Submit& submit, const SubmitKept& submit_kept);
    // Sends batches [from, to) in order, those that can share a draw together.
    void send_range(std::size_t from, std::size_t to, const Submit& submit, const SubmitKept& submit_kept);
    void send_joined(std::size_t from, std::size_t to, const BatchState& state, const Submit& submit);
    void _trim_storage();

    std::vector<Batch> _batches;  // the first `_used` are this view's; the rest keep their storage
    std::size_t _used = 0;
    // One store for the whole view, emptied when it is drained, so what is kept is what a
    // view needs rather than the longest run each pooled batch ever took.
    std::vector<CanvasVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<CanvasVertex> _joined_vertices;  // a batch of several runs, made contiguous to send
    std::vector<std::uint32_t> _joined_indices;
    std::size_t _recent_peak = 0;  // vertices the recent views stored, falling slowly
    mutable const Material* _asked_material = nullptr;  // keeps_place's last question and answer, this view
    mutable bool _asked_keeps = true;
};

}  // namespace engine
