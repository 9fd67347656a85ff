#pragma once
// The text form of a tileset that our content tools write (JSON, under
// tilesets/): format 1, the tile size, the custom-data layers with names and
// types, and per source its id, name, picture path, region size, margins,
// separation and tiles (atlas cell, size in cells, animation, drawn attributes,
// custom data and alternatives). Loading and saving round-trip every field
// named here; materials are run-time state and are not saved.
//
//   {"format": 1, "tile_size": [32, 32],
//    "custom_data_layers": [{"name": "light_energy", "type": "float"}, ...],
//    "sources": [{"id": 0, "name": "terrain", "texture": "tilesets/global/terrain.png",
//                 "texture_region_size": [32, 32], "margins": [0, 0], "separation": [0, 0],
//                 "tiles": [{"atlas": [0, 4], "size_in_atlas": [1, 1],
//                            "animation": {"frames": 4, "columns": 4, "duration": 0.25},
//                            "custom_data": {"light_energy": 0.0, ...},
//                            "alternatives": [{"id": 1, "flip_h": true, ...}]}]}]}

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/render/Texture2D.h"
#include "engine/tile/TileSet.h"

namespace engine {

class TileSetDescription {
public:
    static constexpr int FORMAT = 1;
    // Finds the picture of a source by its stored path (null when it cannot be read).
    using TextureLoader = std::function<TextureRef(const std::string& path)>;

    // Pictures are read from the packaged data root, confined to it.
    [[nodiscard]] static TextureRef load_packaged_texture(const std::string& path);

    // Null (reason in *error) when the file cannot be read or is not a tileset description.
    [[nodiscard]] static std::shared_ptr<TileSet> load(const std::filesystem::path& file, std::string* error = nullptr,
                                                       const TextureLoader& loader = load_packaged_texture);
    [[nodiscard]] static std::shared_ptr<TileSet> from_value(const Value& description, std::string* error = nullptr,
                                                             const TextureLoader& loader = load_packaged_texture);
    [[nodiscard]] static Value to_value(const TileSet& tile_set);
    // Writes the description (atomically through the JSON writer); false on failure.
    [[nodiscard]] static bool save(const TileSet& tile_set, const std::filesystem::path& file,
                                   std::string* error = nullptr);
};

}  // namespace engine
