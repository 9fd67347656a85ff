/*
 * Paints ground tiles and zones into a MapBuilder, cell by cell. Rectangles are half-open, so x1
 * and y1 lie one past the last painted cell, and an empty range paints nothing.
 */
#include "tools/content/world/map_paint.h"

#include "tools/content/world/pixel_art.h"

namespace content::paint {

namespace {
constexpr const char* G = MapBuilder::GROUND;
}

int variant(std::uint32_t seed, int x, int y) { return static_cast<int>(hash32(seed, x, y) % 4); }

// A cell without a ground tile, or a tile without terrain info, answers false.
bool is_category(const MapBuilder& b, int z, int x, int y, const char* category) {
    const TileRef* t = b.tile_at(G, z, x, y);
    if (!t) return false;
    const TileInfo* s = TerrainTiles::info_at(*t);
    return s && s->category == category;
}

void meadow(MapBuilder& b, int z, int x0, int y0, int x1, int y1, std::uint32_t seed) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Noise drifts over 7-cell steps, so neighbours tend to share a kind and form patches:
            // 0.80 gives flowers, 0.10 tall grass, 0.50 plain grass.
            const double n = value_noise(seed, x, y, 7);
            Terrain kind = Terrain::GRASS;
            if (n > 0.72) kind = Terrain::FLOWERS;
            else if (n < 0.16) kind = Terrain::TALL_GRASS;
            b.tile(G, z, x, y, TerrainTiles::tile(kind, variant(seed, x, y)));
        }
    }
}

void fill(MapBuilder& b, int z, int x0, int y0, int x1, int y1, Terrain kind, std::uint32_t seed) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) b.tile(G, z, x, y, TerrainTiles::tile(kind, variant(seed, x, y)));
}

// The tile shows the way and the transition does the moving, so both go on the same cell.
void stairs(MapBuilder& b, int z, int x, int y, int direction) {
    b.tile(G, z, x, y, TerrainTiles::tile(direction > 0 ? Terrain::STAIRS_UP : Terrain::STAIRS_DOWN));
    b.transition(z, x, y, direction);
}

void zone_rect(MapBuilder& b, int z, int x0, int y0, int x1, int y1, const std::string& name, const std::string& text) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) b.zone(z, x, y, name, text);
}

}  // namespace content::paint
