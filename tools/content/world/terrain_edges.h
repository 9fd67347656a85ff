#pragma once
// Edge and corner tiles where a higher ground meets a lower one (sand over water,
// grass over sand, soil and water): the higher ground reaches a few ragged pixels
// into the lower cell, so shores and meadows read as drawn, not as squares. The
// generator chooses them per cell and stores them as ordinary overlay cells.

#include <vector>

#include "engine/render/Image.h"
#include "tools/content/world/terrain_tiles.h"

namespace content {

class MapBuilder;

enum class EdgeMaterial { SAND, GRASS };

class TerrainEdges {
public:
    // Sides whose neighbour is of the reaching ground.
    static constexpr int N = 1, E = 2, S = 4, W = 8;
    // Corners whose diagonal neighbour is; a corner counts only where neither of its
    // sides does (a side's band already covers it).
    static constexpr int NE = 1, SE = 2, SW = 4, NW = 8;
    static constexpr int MATERIALS = 2;

    [[nodiscard]] static TileRef tile(EdgeMaterial material, int sides, int corners);
    static void add_infos(std::vector<TileInfo>& infos);
    // The edge picture, drawn from the grounds of the terrain picture.
    [[nodiscard]] static engine::Image picture(const engine::Image& terrain);
    // Lays edge tiles on the overlay layers of every cell of the rectangle.
    static void paint(MapBuilder& builder, int floor, int x0, int y0, int x1, int y1);
    // The height order of a ground (-1: walls, floors and stairs take no edges).
    [[nodiscard]] static int ground_class(const TileRef* ground);
};

}  // namespace content
