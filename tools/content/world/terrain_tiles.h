#pragma once
// The master tileset of the sample world: which tiles exist, where they sit on their
// source pictures and the custom data each carries, plus the pictures themselves.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/render/Image.h"

namespace content {

// A tile of the master tileset, by source and atlas cell.
struct TileRef {
    int source = 0;
    int col = 0;
    int row = 0;
    bool operator==(const TileRef&) const = default;
};

enum class Terrain { GRASS, FLOWERS, TALL_GRASS, DIRT, PATH, SAND, STONE, COBBLE, WATER, DEEP_WATER, MAGMA, WALL,
                     BRICK, PLANKS, DARK_WALL, STAIRS_UP, STAIRS_DOWN, HOLE_DOWN, CRYSTAL, ROOF, ROOF_SLATE, FURROWS,
                     WHEAT };
enum class Overlay { FRINGE_N, FRINGE_E, FRINGE_S, FRINGE_W, PEBBLES, PETALS, CRACKS, MOSS };

struct TileInfo {
    TileRef at;
    int frames = 1;  // animation frames, side by side from `at`
    std::string layer;
    std::string category;
    std::string subcategory;
    bool collision = false;
    int move_offset_z = 0;
    double light_energy = 0.0;
    std::uint32_t light_color = 0xffffff;
    double light_scale = 0.0;
    bool light_flicker = false;
    int speed_points = 0;
    int speed_percent = 0;
    int water_effect = 0;
};

class TerrainTiles {
public:
    static constexpr int TILE = 32;
    static constexpr int TERRAIN_SOURCE = 0;
    static constexpr int OVERLAY_SOURCE = 1;
    static constexpr int EDGE_SOURCE = 2;
    // A lit lamp at cell (0, 0): the light source the review tools stand in the world.
    static constexpr int LAMP_SOURCE = 6;
    static constexpr int VARIANTS = 4;  // look variants of the plain grounds

    // A variant (0..3) of a terrain kind; kinds without variants ignore it.
    [[nodiscard]] static TileRef tile(Terrain kind, int variant = 0);
    [[nodiscard]] static TileRef overlay(Overlay kind);
    [[nodiscard]] static const std::vector<TileInfo>& infos();
    [[nodiscard]] static const TileInfo* info_at(TileRef at);

    [[nodiscard]] static engine::Image terrain_picture();
    [[nodiscard]] static engine::Image overlay_picture();
    [[nodiscard]] static engine::Image lamp_picture();
    // The tileset description read by the engine's tile sets ("tilesets/global.json").
    [[nodiscard]] static engine::Value description();
};

}  // namespace content
