#pragma once
// Helpers around the master tileset: the custom-data schema the world relies on, the
// y-sort variant cache key, opaque-tile detection, the shared highlight material and
// pixel questions about tile pictures. Main thread only; the opaque tile set, once
// built, is read by chunk reads on worker threads and never changed.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Rect2i.h"
#include "engine/core/Vector2.h"
#include "engine/render/Image.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture2D.h"
#include "engine/tile/TileData.h"
#include "engine/tile/TileSet.h"
#include "src/world/map_chunk.h"

namespace engine {
class TileSetAtlasSource;
}

namespace game {

// One declared custom-data layer of the tileset.
struct CustomDataLayer {
    std::string_view name;
    std::string_view type;  // "string", "bool", "int", "float", "color", "vector3i"
};

class TilesetUtils {
public:
    static constexpr std::string_view MASTER_TILESET_PATH = "tilesets/global";
    static constexpr std::string_view RUNTIME_SOURCE_ALTERNATIVE = "_runtime_source_alternative";
    static constexpr std::string_view OPAQUE_TILES_META = "_opaque_tiles";
    static constexpr std::string_view HIGHLIGHT_SHADER = "shaders/tile_highlight.glsl";
    // The description file of the master tileset (MASTER_TILESET_PATH with its extension).
    static constexpr std::string_view MASTER_TILESET_FILE = "tilesets/global.json";
    static constexpr std::string_view TILE_LIGHT_ENERGY_CUSTOM_DATA = "light_energy";
    // Y-sort variants remembered at most; past it the cache starts again (variants are
    // still found on their tiles, so none is made twice).
    static constexpr std::size_t MAX_YSORT_CACHE = 65536;

    // The layers ensure_world_custom_data_schema declares, in this order.
    static constexpr std::array<CustomDataLayer, 11> WORLD_SCHEMA{{
        {"layer", "string"},
        {"category", "string"},
        {"subcategory", "string"},
        {"collision", "bool"},
        {"move_offset", "vector3i"},
        {"light_energy", "float"},
        {"light_color", "color"},
        {"light_scale", "float"},
        {"light_flicker", "bool"},
        {"move_speed_points", "int"},
        {"move_speed_percent", "int"},
    }};
    // Read by the water effects only when a tileset declares it.
    static constexpr CustomDataLayer WATER_EFFECT_LAYER{"water_effect", "int"};

    // --- the master tileset ---
    // Loaded once from the packaged data and kept; none while it does not exist (asked again next time).
    [[nodiscard]] static std::shared_ptr<engine::TileSet> get_master_tileset();
    // The master tileset when it is already held, without loading it.
    [[nodiscard]] static std::shared_ptr<engine::TileSet> loaded_master_tileset();
    // The world-asset warm-up hands over the tileset it loaded from the packaged data, so the
    // map and every helper share the one whose pictures sit on atlas pages; a held one stays.
    static void adopt_master_tileset(std::shared_ptr<engine::TileSet> tile_set);
    // Declares every layer of WORLD_SCHEMA the tileset lacks, in order; true when any was added.
    static bool ensure_world_custom_data_schema(engine::TileSet& tile_set);

    // --- per-tile custom data (missing tile or value: the default in brackets) ---
    [[nodiscard]] static float get_tile_light_energy(const engine::TileData* tile);  // [0]
    [[nodiscard]] static engine::Color get_tile_light_color(const engine::TileData* tile);  // [white]
    [[nodiscard]] static float get_tile_light_scale(const engine::TileData* tile);  // [0]
    [[nodiscard]] static bool get_tile_light_flicker(const engine::TileData* tile);  // [false]
    // (flat speed points, percent); (0, 0) for a missing tile or a tileset without the layers.
    [[nodiscard]] static std::pair<int, int> get_tile_move_speed(const engine::TileData* tile);
    [[nodiscard]] static std::string get_tile_category(const engine::TileData* tile);
    static void set_tile_category(engine::TileData* tile, const std::string& category);

    // --- run-time y-sort variants ---
    // The alternative that draws the tile with that y-sort origin (made once per tile and
    // origin, copying the base tile); 0 when there is no such tile.
    [[nodiscard]] static int alternative_for_y_sort(engine::TileSet* tile_set, int source_id,
                                                    engine::Vector2i atlas_coords, int ysort_origin);
    // The authored tile a generated variant comes from (the tile itself when authored).
    [[nodiscard]] static engine::TileData* runtime_source_tile(engine::TileSet* tile_set, int source_id,
                                                               engine::Vector2i atlas_coords, engine::TileData* tile);
    // Copies texture origin, custom data and material from the authored tile into a generated
    // variant, each only when it differs; returns the tile.
    static engine::TileData* refresh_runtime_tile(engine::TileSet* tile_set, int source_id,
                                                  engine::Vector2i atlas_coords, engine::TileData* tile);
    static engine::TileData* refresh_runtime_alternative(engine::TileSet* tile_set, int source_id,
                                                         engine::Vector2i atlas_coords, int alternative);

    // --- opaque tiles ---
    // Built once per tileset and kept under OPAQUE_TILES_META.
    [[nodiscard]] static OpaqueTileSet opaque_tiles(engine::TileSet& tile_set);
    // Adds the opaque tiles of the source at `source_index` (source order) to `into`.
    static void add_opaque_tiles(const engine::TileSet& tile_set, int source_index, OpaqueTileSet& into);
    // Stores a finished set under the marker (the warm-up builds it source by source).
    static void store_opaque_tiles(engine::TileSet& tile_set, const OpaqueTileSet& tiles);

    // --- sources on atlas pages ---
    // The name marker of a packed source, else its picture's file name, else empty.
    [[nodiscard]] static std::string source_texture_name(const engine::TileSetAtlasSource& source);
    // The block marker of a packed source, else the whole picture's rectangle.
    [[nodiscard]] static engine::Rect2i source_block(const engine::TileSetAtlasSource& source);

    // Forgets the y-sort variant cache (tests; a reloaded master tileset starts afresh anyway).
    static void clear_ysort_cache();

    // "%d:%d:%d:%d:%d" of (tileset identity, source id, atlas column, atlas row, y-sort origin).
    [[nodiscard]] static std::string ysort_cache_key(std::uint64_t tileset_id, int source_id, int atlas_x, int atlas_y,
                                                     int ysort_origin);

    // True when every texel of every rectangle (one per animation frame) has alpha 255.
    // A picture without an alpha channel counts as opaque; a rectangle outside the
    // picture does not.
    [[nodiscard]] static bool frames_opaque(const engine::Image& picture, const std::vector<engine::Rect2i>& frames);

    // The one shared highlight material; none while the shader is missing (tried again next call).
    [[nodiscard]] static std::shared_ptr<engine::ShaderMaterial> highlight_tile_material();

    // The file name of a picture path without folder and extension.
    [[nodiscard]] static std::string picture_name(std::string_view path);

    // Alpha (0..1) of the texel under a point in texture pixels: 0 outside the picture or
    // without a texture, 1 when the picture cannot be read (a hit test then takes the
    // whole rectangle).
    [[nodiscard]] static float texture_alpha_at(const engine::Texture2D* texture, engine::Vector2 point);
};

}  // namespace game
