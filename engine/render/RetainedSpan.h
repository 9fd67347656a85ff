#pragma once
// Kept triangles in a GPU buffer (RetainedItems.h) and where they are drawn: plain values,
// GL-free, shared by the batcher, the frame recorder and the GL backend.

#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Transform2D.h"

namespace engine {

// One range of kept triangles: indices from `first_index` (relative to `base_vertex`).
struct RetainedSpan {
    std::uint32_t first_index = 0;
    std::uint32_t index_count = 0;
    std::int32_t base_vertex = 0;
    std::uint64_t serial = 0;  // of the build that wrote it: a rebuilt range is another picture
    bool operator==(const RetainedSpan&) const = default;
};

// What turns kept triangles (canvas space, unmodulated) into the streamed ones' pixels.
struct RetainedPlacement {
    Transform2D canvas;          // canvas to view pixels
    Color modulate{1, 1, 1, 1};  // the item's whole modulate
    bool snap = false;           // vertices rounded to whole view pixels
    bool operator==(const RetainedPlacement&) const = default;
};

}  // namespace engine
