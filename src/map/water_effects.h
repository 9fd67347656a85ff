#pragma once
// Marked tiles of the tileset become moving water (mark 1) or magma (mark 4);
// map-object pictures that show a fall (marks 2, 3, 5) get a waterfall material in
// the colour of the tileset's water. Materials live on the shared tile definitions,
// so every placement draws with them; the warm-up installs them all up front, one
// source per step, because a write to a shared tile during play makes every layer
// on the tileset rebuild. Static functions with process-wide caches; main thread only.

#include <memory>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vector2i.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Texture2D.h"
#include "src/map/chunk_water.h"

namespace engine {
class Material;
class Shader;
class TileData;
class TileMapLayer;
class TileSet;
class TileSetAtlasSource;
}  // namespace engine

namespace game {

class WaterEffects {
public:
    static constexpr std::string_view CUSTOM_DATA = "water_effect";
    static constexpr int SURFACE_WATER = 1;
    static constexpr int SURFACE_MAGMA = 4;
    static constexpr std::string_view SURFACE_PATH = "shaders/water_surface.glsl";
    static constexpr std::string_view MAGMA_PATH = "shaders/magma_surface.glsl";
    static constexpr std::string_view FALL_PATH = "shaders/waterfall.glsl";
    static constexpr int NOISE_SIZE = 256;
    static constexpr std::uint32_t NOISE_SEED = 82371;

    // 1 or 4 for a marked tile; 0 for anything else, no tile, or a tileset without the mark.
    [[nodiscard]] static int kind(const engine::TileSet* tile_set, const engine::TileData* tile);
    // The shared, seamless flow noise (made on first use, kept).
    [[nodiscard]] static const engine::TextureRef& noise_texture();
    // A new material on the water surface shader with the flow noise set.
    [[nodiscard]] static std::shared_ptr<engine::ShaderMaterial> surface_material();
    // The three shaders (none while a file is missing).
    [[nodiscard]] static std::shared_ptr<const engine::Shader> surface_shader();
    [[nodiscard]] static std::shared_ptr<const engine::Shader> magma_shader();
    [[nodiscard]] static std::shared_ptr<const engine::Shader> fall_shader();
    // Whether a material is drawn with the water surface shader (a shore variant too).
    [[nodiscard]] static bool is_surface(const engine::Material* material);

    // Installs the materials of one source's marked base tiles; how many of them are
    // marked, light-emitting ones included.
    static int prime_source(engine::TileSet& tile_set, int source_id);
    // Every tile layer among the chunk node's direct children, in child order.
    [[nodiscard]] static ChunkWater apply_instance(engine::Node* instance);
    // Installs the materials of one layer's cells; lists the layer when it holds water.
    static ChunkWater& apply_layer(engine::TileMapLayer* layer, ChunkWater& into);
    // Installs, keeps or takes back the effect material of one tile definition.
    static void apply(engine::TileSet& tile_set, int source_id, engine::Vector2i atlas, engine::TileData* tile);
    // A new waterfall material for a map-object picture; none for effect 0 or no picture.
    // `anchor`: the object's anchor cell; `region`: the picture's place on its page
    // (position 0 for a whole texture).
    [[nodiscard]] static std::shared_ptr<engine::ShaderMaterial> prop_material(const engine::TileSet* tile_set,
                                                                               int effect,
                                                                               const engine::TextureRef& texture,
                                                                               engine::Vector2i anchor);

    // The source's water palette and shore mask (cached per source picture).
    [[nodiscard]] static engine::Color _palette(const engine::TileSetAtlasSource& source);
    [[nodiscard]] static engine::TextureRef _shore_mask(const engine::TileSetAtlasSource& source);
    // The palette of the first source holding a water tile; the default colour when none.
    [[nodiscard]] static engine::Color _family_palette(const engine::TileSet& tile_set);
};

}  // namespace game
