/*
 * Maps byte offsets to pen positions and back through the run's clusters, which must be in text
 * order.
 */
#include "engine/text/ShapedRun.h"

#include <algorithm>
#include <cmath>

namespace engine {

float ShapedRun::x_at(std::size_t offset) const {
    if (clusters.empty() || offset >= text_size) return width;
    auto it = std::upper_bound(clusters.begin(), clusters.end(), offset,
                               [](std::size_t o, const Cluster& c) { return o < c.begin; });
    if (it == clusters.begin()) return 0.0f;
    const Cluster& c = *std::prev(it);
    // An offset inside a cluster gives its far edge, since no caret stands within one.
    return offset == c.begin ? c.x : c.x + c.advance;
}

std::size_t ShapedRun::offset_at(float x) const {
    if (clusters.empty() || x <= 0.0f) return 0;
    for (const Cluster& c : clusters) {
        // With x 10 and advance 8, 13 gives this cluster's start and 14 moves on to the next.
        if (x < c.x + c.advance * 0.5f) return c.begin;
    }
    return text_size;
}

}  // namespace engine
