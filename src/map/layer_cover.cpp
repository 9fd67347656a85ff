#include "src/map/layer_cover.h"

#include <algorithm>
#include <functional>

#include "engine/tile/TileSetAtlasSource.h"
#include "src/world/texture_atlas.h"

namespace game {

engine::TileMapLayer::OpaqueTile LayerCover::opaque_test(std::shared_ptr<const OpaqueTileSet> opaque) {
    return [opaque = std::move(opaque)](const engine::TileSetAtlasSource& source, int source_id,
                                        engine::Vector2i atlas) {
        // Without the border a linear filter reads the neighbouring tile at the frame's edge.
        const bool bordered = source.get_use_texture_padding() || source.has_meta(TextureAtlas::SOURCE_BLOCK_META);
        return bordered && opaque && opaque->contains(MapChunk::tile_key(source_id, atlas.x, atlas.y));
    };
}

void LayerCover::link(std::vector<engine::TileMapLayer*> layers, const engine::TileMapLayer::OpaqueTile& opaque) {
    // In draw order, so that a layer's list comes out the same whenever the same layers lie above.
    std::sort(layers.begin(), layers.end(), [](const engine::TileMapLayer* a, const engine::TileMapLayer* b) {
        return a->get_z_index() != b->get_z_index() ? a->get_z_index() < b->get_z_index()
                                                    : std::less<const engine::TileMapLayer*>{}(a, b);
    });
    for (engine::TileMapLayer* below : layers) {
        std::vector<engine::TileMapLayer*> above;
        for (engine::TileMapLayer* other : layers)
            if (other != below && other->get_z_index() > below->get_z_index()) above.push_back(other);
        // Relinking rebuilds the layer: only when what lies above it changed.
        if (above == below->get_covering_layers()) continue;
        below->set_covering_layers(above, above.empty() ? engine::TileMapLayer::OpaqueTile{} : opaque);
    }
}

}  // namespace game
