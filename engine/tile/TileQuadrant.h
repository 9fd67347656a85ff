#pragma once
// One drawn piece of a tile-map layer: the cells of one quadrant that share a z
// offset, a material and (on a y-sorted layer) a sort row. It records its
// tiles as textured triangle lists, one per run of tiles on the same texture,
// so a quadrant costs a handful of commands and neighbouring quadrants on one
// atlas page batch into one draw. Made and owned by its TileMapLayer (as a
// child node); other code only reads it.

#include <optional>
#include <vector>

#include "engine/core/Rect2.h"
#include "engine/render/Node2D.h"
#include "engine/render/Texture2D.h"

namespace engine {

class TileSetAtlasSource;

class TileQuadrant : public Node2D {
public:
    // Every quadrant child of a layer carries this name prefix.
    static constexpr const char* NAME = "@TileQuadrant";

    struct Tile {
        TextureRef texture;
        Rect2 dest;                  // item space
        std::vector<Rect2> regions;  // pixels in `texture`, one per animation frame
        Color modulate{1, 1, 1, 1};
        bool flip_h = false, flip_v = false, transpose = false;
        // Set for animated tiles: where the frame at a given time is looked up.
        const TileSetAtlasSource* source = nullptr;
        Vector2i atlas_coords;
    };

    // Its triangles are kept on the GPU between changes (CanvasItem::set_draw_retained).
    explicit TileQuadrant(Vector2i quadrant) : Node2D(NAME), _quadrant(quadrant) { set_draw_retained(true); }

    void set_tiles(std::vector<Tile> tiles);
    [[nodiscard]] const std::vector<Tile>& get_tiles() const { return _tiles; }
    [[nodiscard]] Vector2i get_quadrant_coords() const { return _quadrant; }
    // The union of the tiles' rectangles (item space).
    [[nodiscard]] Rect2 get_local_bounds() const { return _bounds; }
    // Views the bounds do not reach skip the piece.
    [[nodiscard]] std::optional<Rect2> get_cull_rect() const override { return _bounds; }
    [[nodiscard]] bool is_animated() const { return _animated; }
    // Lights see the layer's light mask.
    [[nodiscard]] std::uint32_t get_light_mask() const override;
    // Moves the animation clock; redraws only when a tile's frame changes.
    void set_animation_time(double seconds);

    void _draw() override;

private:
    [[nodiscard]] int frame_of(const Tile& tile) const;

    Vector2i _quadrant;
    std::vector<Tile> _tiles;
    std::vector<int> _frames;  // frame drawn per tile (animated tiles only matter)
    Rect2 _bounds;
    double _time = 0.0;
    bool _animated = false;
};

}  // namespace engine
