#pragma once
// Foam and droplets where waterfalls land in water. Per chunk it keeps the water
// layers and the landing lines of the chunk's falls; a fall's foam may reach into a
// neighbouring chunk, so a change of one chunk rebuilds every chunk its falls reach,
// all in one batch at the end of the frame. Patches and emitters are children of the
// water layers, so an unloading chunk takes its own drawings with it.

#include <cstddef>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Image.h"
#include "engine/render/Node2D.h"
#include "engine/render/Texture2D.h"
#include "src/map/chunk_water.h"
#include "src/map/landing_segment.h"

namespace engine {
class TileData;
class TileMapLayer;
}  // namespace engine

namespace game {

class WaterImpactPatch;
class WaterImpactDroplets;

class WaterImpactFoam : public engine::Node2D {
public:
    static constexpr std::string_view NODE_NAME = "WaterImpacts";
    static constexpr std::string_view FOAM_PATH = "shaders/water_impact_foam.glsl";
    static constexpr int TILE = 32;
    static constexpr int CHUNK_PIXELS = 1024;
    static constexpr int MASK_PIXEL = 2;
    static constexpr float SPREAD = 28.0f;
    static constexpr std::size_t FOOT_SPAN_CAP = 64;
    // The foam's alpha over a shore that shows the ground through.
    static constexpr float SHORE_FOAM_ALPHA = 0.85f;

    // Where a fall's water touches its cell edge, relative to the cell centre.
    struct FootSpan {
        float start = -16;
        float end = 16;
        bool operator==(const FootSpan&) const = default;
    };
    struct ChunkRecord {
        engine::ObjectRef<engine::Node> instance;
        int floor = 0;
        engine::Rect2 bounds;
        std::vector<engine::ObjectRef<engine::TileMapLayer>> layers;
        std::vector<LandingSegment> segments;
    };

    WaterImpactFoam() : engine::Node2D(std::string(NODE_NAME)) {}

    // Registers or replaces a chunk; `origin` is its first cell.
    void set_chunk(const std::string& key, engine::Node* instance, engine::Vector2i origin, int floor_z,
                   const ChunkWater& water);
    void remove_chunk(const std::string& key);
    void clear();
    void clear_legacy();
    // Runs the scheduled rebuild now (the end of the frame does it otherwise).
    void rebuild_now();

    [[nodiscard]] static std::vector<LandingSegment> prop_landing_segments(const engine::Node* prop, int effect);
    [[nodiscard]] static FootSpan foot_span(const engine::TextureRef& texture, engine::Vector2i anchor, bool vertical);
    [[nodiscard]] static engine::Rect2 segment_bounds(const LandingSegment& segment);
    [[nodiscard]] static std::vector<LandingSegment> merged_segments(const std::vector<LandingSegment>& segments);
    [[nodiscard]] static TileDraw tile_draw(engine::Vector2 center, engine::Vector2 size, const engine::TileData& tile,
                                            const engine::TileData& alternative);
    // The half-resolution strength mask of the segments over `rect` (world pixels).
    [[nodiscard]] static engine::Image strength_mask(const engine::Rect2& rect, const std::vector<LandingSegment>& segments);
    [[nodiscard]] static std::size_t foot_span_cache_size();

    [[nodiscard]] const std::map<std::string, ChunkRecord>& chunks() const { return _chunks; }
    [[nodiscard]] int rebuilds() const { return _rebuilds; }
    [[nodiscard]] bool rebuild_pending() const { return _pending; }

    std::map<std::string, ChunkRecord> _chunks;
    std::map<std::string, std::vector<engine::ObjectRef<WaterImpactPatch>>> _patches;
    std::map<std::string, std::vector<engine::ObjectRef<WaterImpactDroplets>>> _splashes;

protected:
    void _exit_tree() override;

private:
    void forget_drawings(const std::string& key);
    void mark_receivers(const ChunkRecord& record);
    void schedule();
    void rebuild();
    void build(const std::string& key, const ChunkRecord& record);
    void build_droplets(const std::string& key, const ChunkRecord& record, engine::TileMapLayer& layer,
                        const std::vector<LandingSegment>& segments);
    [[nodiscard]] bool over_water(engine::TileMapLayer& layer, engine::Vector2 world, engine::Color* foam);

    std::set<std::string> _dirty;
    bool _pending = false;
    int _rebuilds = 0;
    std::unordered_map<const void*, std::pair<std::weak_ptr<const engine::Texture2D>, std::optional<engine::Image>>>
        _source_images;
};

}  // namespace game
