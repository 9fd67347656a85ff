#pragma once
// Painting helpers the sample maps share: grounds by rectangle and noise, stairs with
// their floor transition, named zones.

#include <cstdint>
#include <string>

#include "tools/content/world/map_builder.h"

namespace content::paint {

// One of the four look variants of a plain ground, by cell.
[[nodiscard]] int variant(std::uint32_t seed, int x, int y);
[[nodiscard]] bool is_category(const MapBuilder& b, int z, int x, int y, const char* category);
// Grass with patches of flowers and tall grass, by smooth noise.
void meadow(MapBuilder& b, int z, int x0, int y0, int x1, int y1, std::uint32_t seed);
void fill(MapBuilder& b, int z, int x0, int y0, int x1, int y1, Terrain kind, std::uint32_t seed = 1);
// +1 a way up, -1 a way down.
void stairs(MapBuilder& b, int z, int x, int y, int direction);
void zone_rect(MapBuilder& b, int z, int x0, int y0, int x1, int y1, const std::string& name, const std::string& text);

}  // namespace content::paint
