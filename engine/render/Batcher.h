#pragma once
// Gathers triangles into large batches: geometry of consecutive items that
// share texture, filter, material and blend mode goes out in one draw. A batch
// is flushed only when that state changes, the buffer is full, or the view
// ends. GL-free: the GL backend passes a submit function; without one the
// batcher only counts (logic-only runs count streamed batches; the GL renderer's
// kept triangles below can split or join draws, so its counts may differ).
// Kept triangles (RetainedSpan.h) batch the same way among themselves: spans of
// one state and one placement go out in one draw; streamed triangles and kept ones
// never share a draw, but each passes the other where they do not touch.
// Streamed triangles go through a BatchOrder (BatchOrder.h): a run joins an earlier
// batch of its state when nothing drawn between touches it.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/render/BatchOrder.h"
#include "engine/render/CanvasGeometry.h"
#include "engine/render/RetainedSpan.h"

namespace engine {

class DrawnQuads;

class Batcher : public GeometrySink {
public:
    using Submit = std::function<void(const BatchState&, std::span<const CanvasVertex>, std::span<const std::uint32_t>)>;
    // Vertices held before a forced flush (the stream buffer's size).
    static constexpr std::size_t MAX_VERTICES = 1u << 18;

    using SubmitRetained =
        std::function<void(const BatchState&, const RetainedPlacement&, std::span<const RetainedSpan>)>;
    explicit Batcher(Submit submit = {}, SubmitRetained submit_retained = {})
        : _submit(std::move(submit)), _submit_retained(std::move(submit_retained)) {}

    void set_state(const BatchState& state) override;
    void add_triangles(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices) override;
    // Kept triangles drawn with `state` (light map included) at `place`, within `bounds` in
    // view pixels (by default everywhere: nothing passes them).
    void add_retained(const BatchState& state, const RetainedPlacement& place, const RetainedSpan& span,
                      const Rect2& bounds = EVERYWHERE);
    static constexpr Rect2 EVERYWHERE{-1e30f, -1e30f, 2e30f, 2e30f};
    // Whether such kept triangles had better be streamed this time (BatchOrder::joins_only_streamed).
    [[nodiscard]] bool joins_only_streamed(const BatchState& state, const RetainedPlacement& place,
                                           const Rect2& bounds) const {
        return _order.joins_only_streamed(state, place, bounds);
    }
    // Sends what is pending (end of a view, or before reading the target back).
    void flush();

    [[nodiscard]] std::uint64_t draw_calls() const { return _draw_calls; }
    [[nodiscard]] std::uint64_t state_changes() const { return _state_changes; }
    [[nodiscard]] std::uint64_t texture_changes() const { return _texture_changes; }
    [[nodiscard]] std::uint64_t material_changes() const { return _material_changes; }
    void reset_counts() { _draw_calls = _state_changes = _texture_changes = _material_changes = 0; }
    [[nodiscard]] const BatchState& current_state() const { return _state; }
    // Streamed triangles are also taken into `quads` (null: not kept).
    void set_drawn_quads(DrawnQuads* quads) { _quads = quads; }

private:
    void drain_settled();
    void send_kept(const BatchState& state, const RetainedPlacement& place, std::span<const RetainedSpan> spans);
    // Counts one draw with `state` (and what changed since the last draw).
    void count_draw(const BatchState& state);
    void send(const BatchState& state, std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices);

    Submit _submit;
    SubmitRetained _submit_retained;
    BatchState _state;
    bool _has_state = false;
    BatchOrder _order;
    BatchState _drawn;  // the state of the last draw sent
    bool _has_drawn = false;
    std::uint64_t _draw_calls = 0;
    std::uint64_t _state_changes = 0;
    std::uint64_t _texture_changes = 0;
    std::uint64_t _material_changes = 0;
    DrawnQuads* _quads = nullptr;
};

}  // namespace engine
