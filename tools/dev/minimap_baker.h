#pragma once
// Bakes a map's overview for the minimap: one picture per floor with one pixel per tile
// cell, the colours of its tiles and map objects laid over each other, and a manifest
// "overview.json" that places the pictures in the world.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/core/Color.h"
#include "engine/core/Rect2i.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Image.h"

namespace engine {
class TileSet;
}
namespace game {
class SpriteObjectDB;
class SpriteObjectPictures;
}  // namespace game

namespace tools {

// Cells of one chunk or one floor with their composite colours, from `origin` on.
struct CellPicture {
    engine::Vector2i origin;  // world cell of the top-left pixel
    engine::Image image;      // RGBA, straight alpha; empty when nothing is coloured
};

class MinimapBaker {
public:
    static constexpr int TILE_SIZE = 32;
    static constexpr int PROGRESS_EVERY = 200;
    static constexpr std::size_t PICTURE_CACHE_BYTES = 128u * 1024u * 1024u;
    static constexpr const char* WARNING = "Overview skipped an unavailable authored atlas tile: ";

    // Where lines go: progress and results, warnings, errors.
    struct Sinks {
        std::function<void(std::string_view)> out;
        std::function<void(std::string_view)> warn;
        std::function<void(std::string_view)> error;
    };

    MinimapBaker(std::shared_ptr<engine::TileSet> tiles, std::string tileset_path, game::SpriteObjectDB* objects,
                 game::SpriteObjectPictures* pictures, Sinks sinks);

    // `s` laid over `d`, straight alpha.
    [[nodiscard]] static engine::Color over(const engine::Color& d, const engine::Color& s);
    // The alpha-weighted mean colour of a region, alpha the mean over the clipped region.
    [[nodiscard]] static engine::Color mean_colour(const engine::Image& picture, const engine::Rect2i& region);
    // "floor_0.png", "floor_m2.png".
    [[nodiscard]] static std::string floor_file(int floor);
    // The floor picture of chunk pictures laid in order; the smallest rectangle holding them.
    [[nodiscard]] static CellPicture compose(const std::vector<CellPicture>& pictures);

    // Bakes `map_folder` (a packaged map) into `out_folder`, named `map_id` in the manifest and
    // under `packaged_prefix` in its texture paths. False after any error.
    bool bake(const std::string& map_id, const std::string& map_folder, const std::string& out_folder,
              const std::string& packaged_prefix);

    [[nodiscard]] std::size_t missing_count() const { return _warned.size(); }

private:
    [[nodiscard]] engine::Color _tile_colour(int source, engine::Vector2i atlas, int alternative);
    [[nodiscard]] const std::vector<engine::Color>* _object_colours(std::int32_t id, engine::Vector2i& size);
    [[nodiscard]] const engine::Image* _source_picture(int source);
    void _warn_once(const std::string& key);

    std::shared_ptr<engine::TileSet> _tiles;
    std::string _tileset_path;
    game::SpriteObjectDB* _objects;
    game::SpriteObjectPictures* _pictures;
    Sinks _sinks;
    std::map<std::tuple<int, int, int, int>, engine::Color> _tile_colours;
    std::unordered_map<std::int32_t, std::pair<engine::Vector2i, std::vector<engine::Color>>> _object_cache;
    std::unordered_map<int, std::optional<engine::Image>> _source_pictures;
    std::size_t _cached_bytes = 0;
    std::set<std::string> _warned;
};

}  // namespace tools
