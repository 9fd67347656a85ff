#pragma once
// Edge and corner tiles where a higher ground meets a lower one (sand over water,
// grass over sand, soil and water) and where a wall (grey rock, brick, dungeon stone)
// stands on a walkable ground: the higher ground or the wall's foot reaches a few
// ragged pixels into the lower cell, so shores, meadows and walls read as drawn, not
// as squares. The generator chooses them per cell and stores them as ordinary overlay
// cells.

#include <vector>

#include "engine/render/Image.h"
#include "tools/content/world/terrain_tiles.h"

namespace content {

class MapBuilder;

enum class EdgeMaterial { SAND, GRASS, ROCK, BRICK, DUNGEON };

class TerrainEdges {
public:
    // Sides whose neighbour is of the reaching ground.
    static constexpr int N = 1, E = 2, S = 4, W = 8;
    // Corners whose diagonal neighbour is; a corner counts only where neither of its
    // sides does (a side's band already covers it).
    static constexpr int NE = 1, SE = 2, SW = 4, NW = 8;
    static constexpr int MATERIALS = 5;
    static constexpr int GROUND_MATERIALS = 2;  // on the edge picture; the walls' feet on their own, side by side
    static constexpr int WALL_SOURCE = 41;

    [[nodiscard]] static TileRef tile(EdgeMaterial material, int sides, int corners);
    static void add_infos(std::vector<TileInfo>& infos);
    // The edge picture of the grounds, and the picture of the walls' feet, drawn from the
    // terrain picture.
    [[nodiscard]] static engine::Image picture(const engine::Image& terrain);
    [[nodiscard]] static engine::Image wall_picture(const engine::Image& terrain);
    // Lays edge tiles on the overlay layers of every cell of the rectangle.
    static void paint(MapBuilder& builder, int floor, int x0, int y0, int x1, int y1);
    // Lays the walls' edge tiles on the first free overlay layer of every walkable
    // ground cell of every floor that touches a wall.
    static void paint_walls(MapBuilder& builder);
    // The height order of a ground (-1: walls, floors and stairs take no edges).
    [[nodiscard]] static int ground_class(const TileRef* ground);
};

}  // namespace content
