#pragma once
// The quads a frame drew, each as a rectangle in view pixels that covers as much as its two
// triangles did: what a frame's pixels cost to bin and fill, for the benchmarks' floor (a
// frame of the same quads with no game logic). Kept only while the renderer is asked to
// (Renderer::set_keep_drawn_quads). Streamed triangles are taken as they are drawn; kept ones
// are taken as the item's quads in canvas space, shared with the item, with their placement,
// and placed only when the quads are read.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Rect2.h"
#include "engine/core/Transform2D.h"
#include "engine/render/CanvasGeometry.h"

namespace engine {

class DrawnQuads {
public:
    struct Quad {
        Rect2 rect;
        // A lone triangle: two of them, wherever drawn, are read as one quad of both their
        // areas (so a frame reads as many quads as it drew triangles over two).
        bool half = false;
    };
    // Two triangles after another make a quad (a lone last one half a quad): their box,
    // shrunk about its centre to their area where they cover less (turned, or a fan).
    static void append_quads(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices,
                             std::vector<Quad>& out);
    // `box` scaled about its centre, keeping its shape, to `area`.
    [[nodiscard]] static Rect2 scaled_to(const Rect2& box, float area);

    void add(std::span<const CanvasVertex> vertices, std::span<const std::uint32_t> indices) {
        append_quads(vertices, indices, _streamed);
    }
    // Quads in canvas space drawn through `canvas` (to view pixels).
    void add_placed(std::shared_ptr<const std::vector<Quad>> quads, const Transform2D& canvas);
    void clear();
    // Every quad in view pixels, in the order drawn within each kind (streamed, then kept).
    [[nodiscard]] std::vector<Rect2> rects() const;
    [[nodiscard]] bool empty() const { return _streamed.empty() && _placed.empty(); }

private:
    struct Placed {
        std::shared_ptr<const std::vector<Quad>> quads;
        Transform2D canvas;
    };
    std::vector<Quad> _streamed;
    std::vector<Placed> _placed;
};

}  // namespace engine
