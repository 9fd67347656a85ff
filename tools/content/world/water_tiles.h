#pragma once
// Water tiles beyond the plain terrain: ragged edge tiles whose water reaches a few
// pixels into a sand cell from its water side (laid over the sand, which shows through
// their open part), and the cascade tiles of a falling sheet of water over rock. Both
// carry the water mark, so the client draws them as moving water.

#include <functional>
#include <vector>

#include "engine/render/Image.h"
#include "tools/content/world/terrain_tiles.h"

namespace content {

class MapBuilder;

class WaterTiles {
public:
    static constexpr int CASCADE_SOURCE = 39;
    static constexpr int EDGE_SOURCE = 40;
    enum Cascade { CREST, SHEET, FOOT, CASCADE_KINDS };

    [[nodiscard]] static TileRef cascade(Cascade kind);
    // Sides N E S W and corners NE SE SW NW (bits as TerrainEdges) whose neighbour is water.
    [[nodiscard]] static TileRef edge(int sides, int corners);
    static void add_infos(std::vector<TileInfo>& infos);
    [[nodiscard]] static engine::Image cascade_picture();
    [[nodiscard]] static engine::Image edge_picture(const engine::Image& terrain);
    // Lays edge tiles on the first free overlay layer of every sand cell of the rectangle
    // that touches water and where `wanted` holds.
    static void paint_edges(MapBuilder& b, int floor, int x0, int y0, int x1, int y1,
                            const std::function<bool(int, int)>& wanted);
};

}  // namespace content
