#pragma once
// Holds one view's batches instead of drawing them at once, with a signature of everything
// they would put on screen. A window whose picture did not change since it was last drawn
// need not draw and present it again (an idle screen then costs next to nothing).

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/render/CanvasGeometry.h"

namespace engine {

class FrameRecorder {
public:
    using Submit = std::function<void(const BatchState&, std::span<const CanvasVertex>, std::span<const std::uint32_t>)>;

    void clear();
    // The batcher's submit function while recording.
    void record(const BatchState& state, std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices);
    // Sends every recorded batch, in order.
    void replay(const Submit& submit) const;

    // Mixes a value that is not geometry (the view's size, its clear colour) into the signature.
    void note(std::uint64_t value);
    [[nodiscard]] std::uint64_t signature() const { return _signature; }
    // False when something drawn may change without the geometry changing: a shader material
    // (it may read the time), a light map, or the picture of another view.
    [[nodiscard]] bool repeatable() const { return _repeatable; }

private:
    struct Batch {
        BatchState state;
        std::size_t first_vertex = 0, vertex_count = 0, first_index = 0, index_count = 0;
    };
    void mix(const void* data, std::size_t bytes);

    std::vector<Batch> _batches;
    std::vector<CanvasVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::uint64_t _signature = 0;
    bool _repeatable = true;
};

}  // namespace engine
