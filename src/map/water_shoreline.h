#pragma once
// Finds, for each water layer of a chunk, the partly transparent water tiles that lie
// over plain ground (a bank: the water reveals the ground) and those that lie over more
// water (interior water: it does not), by comparing the layer with its ground layer,
// and hands both sets to the layer, which becomes a ShoreTileLayer when it has any.
// Static functions with a process-wide picture cache; main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "engine/core/Rect2i.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {
class Node;
class TileMapLayer;
}  // namespace engine

namespace game {

class WaterShoreline {
public:
    // One cached picture: its alpha ranges by rectangle, valid while the texture lives unchanged.
    struct CachedPicture {
        std::weak_ptr<const engine::Texture2D> texture;
        std::uint64_t version = 0;
        std::optional<engine::Image> image;
        std::map<std::pair<std::pair<int, int>, std::pair<int, int>>, std::pair<float, float>> regions;
        std::uint64_t revision = 0;
    };

    // Every water layer among the node's direct children gets its two sets.
    static void apply(engine::Node* instance);
    // Whether the cell is a shore ground cell of a shore layer.
    [[nodiscard]] static bool can_reveal_ground(const engine::TileMapLayer* layer, engine::Vector2i cell);

    // The ground layer a water layer pairs with (null when there is none to use).
    [[nodiscard]] static engine::TileMapLayer* ground_for(engine::TileMapLayer* layer);
    // Lowest and highest alpha (0..1) of a rectangle of a texture; (0, 0) when unreadable
    // or not wholly inside the picture.
    [[nodiscard]] static std::pair<float, float> alpha_range(const engine::TextureRef& texture,
                                                             const engine::Rect2i& rect);
    // Rectangles scanned so far (a cached answer scans nothing).
    [[nodiscard]] static std::uint64_t region_scans();

    static std::uint64_t _scan_revision;
    static std::unordered_map<const void*, CachedPicture> _texture_cache;
};

}  // namespace game
