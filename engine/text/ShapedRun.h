#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/text/TextTypes.h"

namespace engine {

// A text shaped on one line: glyphs in drawing order and its clusters (the smallest pieces a line may
// be cut into, or a caret placed between) in text order. Text runs left to right; right-to-left
// scripts are shaped but their clusters are placed in text order.
struct ShapedRun {
    struct Cluster {
        std::uint32_t begin = 0;  // byte range in the shaped text
        std::uint32_t end = 0;
        float x = 0.0f;  // pen position where the cluster starts
        float advance = 0.0f;
    };

    std::vector<ShapedGlyph> glyphs;
    std::vector<Cluster> clusters;
    float width = 0.0f;
    std::size_t text_size = 0;

    // Caret position before the byte `offset` (clamped to the text).
    [[nodiscard]] float x_at(std::size_t offset) const;
    // The cluster boundary closest to `x`, as a byte offset.
    [[nodiscard]] std::size_t offset_at(float x) const;
    // Rough memory held, for the shape cache's budget.
    [[nodiscard]] std::size_t byte_size() const {
        return sizeof(ShapedRun) + glyphs.capacity() * sizeof(ShapedGlyph) + clusters.capacity() * sizeof(Cluster);
    }
};

}  // namespace engine
