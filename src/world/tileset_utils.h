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
#include <vector>

#include "engine/core/Rect2i.h"
#include "engine/core/Vector2.h"
#include "engine/render/Image.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture.h"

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
