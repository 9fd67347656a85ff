#pragma once
// The ground layers (Ground to GroundOverlay4) of one chunk's column, every floor, each learn
// the ones drawn over them, so that a tile wholly under an opaque tile above it (an overlay
// or the roof of a floor above) is not drawn at all: the upper tile's texels replace it
// exactly, and nothing is spent on triangles no one sees.

#include <memory>
#include <vector>

#include "engine/tile/TileMapLayer.h"
#include "src/world/map_chunk.h"

namespace game {

class LayerCover {
public:
    // The opaque test for tile layers: a tile of `opaque` (every frame alpha 255) whose picture
    // carries the 1-texel border that repeats its edge (a padded source or an atlas page).
    [[nodiscard]] static engine::TileMapLayer::OpaqueTile opaque_test(std::shared_ptr<const OpaqueTileSet> opaque);
    // Hands each layer the layers of `layers` drawn above it (a higher z), where that changed.
    static void link(std::vector<engine::TileMapLayer*> layers, const engine::TileMapLayer::OpaqueTile& opaque);
};

}  // namespace game
