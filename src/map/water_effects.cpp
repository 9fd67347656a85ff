/*
 * Turns the mark in a tile's custom data into a shader material on the shared tile definition, and
 * builds the waterfall material for map-object pictures. apply does this for one definition;
 * prime_source calls it for the marked base tiles of a source, apply_layer for the tiles a layer
 * has in use, and apply_layer also lists layers that hold water. Colours and shore masks are
 * worked out from the source's picture and kept in static maps, which are keyed by address and
 * checked against a weak texture handle. An installed material carries the one it displaced, so a
 * later apply can hand that back once the mark is gone.
 */
#include "src/map/water_effects.h"

#include <functional>
#include <optional>
#include <unordered_map>

#include "engine/io/Paths.h"
#include "engine/render/Noise.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "src/map/water_material.h"
#include "src/map/water_palette.h"
#include "src/world/texture_atlas.h"
#include "src/world/tileset_utils.h"

namespace game {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector2i;
using engine::Vector4f;

// Null when the path can't be resolved; callers pass that null on as the material's shader.
std::shared_ptr<const engine::Shader> load_shader(std::string_view path) {
    const auto found = engine::Paths::data_path(path);
    if (!found) return nullptr;
    return engine::Shader::load(found->string());
}

// Shaders are loaded once; a missing file is looked for again next time.
std::shared_ptr<const engine::Shader> cached_shader(std::shared_ptr<const engine::Shader>& slot, std::string_view path) {
    if (!slot) slot = load_shader(path);
    return slot;
}

// Entries are keyed by the object's address and checked against the picture they were
// made from, so an address reused by a later source or texture never answers stale.
template <typename T>
struct PictureEntry {
    // Weak, so the cache doesn't keep a dropped texture alive; an expired handle counts as a miss.
    std::weak_ptr<const engine::Texture2D> texture;
    T value;
};

// An empty optional is stored as well, so a texture whose image can't be had isn't asked again
// while it lives.
std::unordered_map<const void*, PictureEntry<std::optional<engine::Image>>>& texture_images() {
    static std::unordered_map<const void*, PictureEntry<std::optional<engine::Image>>> cache;
    return cache;
}
std::unordered_map<const void*, PictureEntry<Color>>& palettes() {
    static std::unordered_map<const void*, PictureEntry<Color>> cache;
    return cache;
}
std::unordered_map<const void*, PictureEntry<engine::TextureRef>>& shore_masks() {
    static std::unordered_map<const void*, PictureEntry<engine::TextureRef>> cache;
    return cache;
}
// Keyed by the tile set. The source id records which source gave the colour, so the entry can be
// checked against that source's present texture.
struct FamilyEntry {
    int source_id = -1;
    std::weak_ptr<const engine::Texture2D> texture;
    Color value;
};
std::unordered_map<const void*, FamilyEntry>& family_palettes() {
    static std::unordered_map<const void*, FamilyEntry> cache;
    return cache;
}

// The expired test matters for a null texture: lock() on its empty handle would give null too and
// compare equal. Sources without a texture are therefore worked out anew on each call. The pointer
// handed back stays good through a rehash, as unordered_map doesn't move its elements, but not
// past an overwrite of the same key.
template <typename T>
const T* cached(std::unordered_map<const void*, PictureEntry<T>>& cache, const void* key,
                const engine::TextureRef& texture) {
    const auto it = cache.find(key);
    if (it == cache.end() || it->second.texture.expired() || it->second.texture.lock() != texture) return nullptr;
    return &it->second.value;
}

// The pixels of a texture as the water code reads them.
struct Readable {
    // Null when there is no picture to read: _palette then falls back to the default colour and
    // _shore_mask leaves its mask as constructed.
    const engine::Image* pixels = nullptr;
    std::optional<engine::Image> read;  // a page read back from the GPU: held for this reading only
};

// The texture's own pixels when it keeps them as they are read (an atlas page is a whole
// picture of many megabytes: never copied); a page whose pixels went to the GPU is read back
// for this reading alone; another texture's readable copy is kept with it.
Readable readable(const engine::TextureRef& texture) {
    Readable out;
    if (!texture) return out;
    // Kept pixels are used in place only as RGBA8; any other format goes on to the steps below.
    if (const engine::Image* kept = TextureAtlas::kept_pixels(texture.get());
        kept && kept->get_format() == engine::Image::Format::RGBA8) {
        out.pixels = kept;
        return out;
    }
    if (TextureAtlas::is_page(texture.get())) {
        out.read = TextureAtlas::image(texture.get());
        out.pixels = out.read ? &*out.read : nullptr;
        return out;
    }
    if (const auto* hit = cached(texture_images(), texture.get(), texture)) {
        out.pixels = hit->has_value() ? &**hit : nullptr;
        return out;
    }
    // operator[] may find a stale entry for a reused address, so handle and value are both
    // overwritten.
    auto& entry = texture_images()[texture.get()];
    entry.texture = texture;
    entry.value = TextureAtlas::image(texture.get());
    out.pixels = entry.value ? &*entry.value : nullptr;
    return out;
}

WaterGrid grid_of(const engine::TileSetAtlasSource& source) {
    return {source.get_margins(), source.get_separation(), source.get_texture_region_size(),
            TilesetUtils::source_block(source)};
}

// Position goes to x and y, size to z and w, the same order prop_material uses for "atlas_region".
Vector4f rect4(const engine::Rect2i& r) {
    return {static_cast<float>(r.position.x), static_cast<float>(r.position.y), static_cast<float>(r.size.x),
            static_cast<float>(r.size.y)};
}

// Deep and shallow tones follow from the palette colour; the foam colour is the same for each
// palette.
void set_colours(engine::ShaderMaterial& material, const Color& palette) {
    material.set_shader_parameter("deep_color", WaterPalette::deep(palette));
    material.set_shader_parameter("shallow_color", WaterPalette::shallow(palette));
    material.set_shader_parameter("foam_color", WaterPalette::foam());
}

// A tile that already wears a WaterMaterial can't match the second test, as that is a
// ShaderMaterial; it counts as a light only through its energy value. The energy is read only
// after the layer is known to exist.
bool emits_light(const engine::TileSet& tile_set, const engine::TileData* tile, const engine::Material* old) {
    if (tile_set.has_custom_data_layer_by_name(TilesetUtils::TILE_LIGHT_ENERGY_CUSTOM_DATA) &&
        TilesetUtils::get_tile_light_energy(tile) > 0.0f)
        return true;
    // The emitter material of the tile lights: plain and unshaded.
    return old && !dynamic_cast<const engine::ShaderMaterial*>(old) &&
           old->get_light_mode() == engine::LightMode::UNSHADED;
}

// Kept outside surface_shader, unlike the slots of the other two shaders, so that is_surface can
// compare with the loaded shader without starting a load.
std::shared_ptr<const engine::Shader>& surface_slot() {
    static std::shared_ptr<const engine::Shader> slot;
    return slot;
}

}  // namespace

// Only the two surface marks pass: 1 gives 1 and 4 gives 4, while 2, 3 and 5, which belong to map
// objects, give 0 here, as does a value that isn't a number.
int WaterEffects::kind(const engine::TileSet* tile_set, const engine::TileData* tile) {
    if (!tile_set || !tile || !tile_set->has_custom_data_layer_by_name(CUSTOM_DATA)) return 0;
    const engine::Value value = tile->get_custom_data(CUSTOM_DATA);
    if (!value.is_number()) return 0;
    const int mark = value.get<int>();
    return mark == SURFACE_WATER || mark == SURFACE_MAGMA ? mark : 0;
}

// The lambda runs once, on the first call. The seed is fixed, so the pattern doesn't change
// between runs, and the materials made here share this one texture.
const engine::TextureRef& WaterEffects::noise_texture() {
    static const engine::TextureRef texture = [] {
        engine::Noise noise(NOISE_SEED);
        noise.set_frequency(0.034f);
        noise.set_fractal_octaves(2);
        return engine::TextureRef(engine::Texture::create(noise.make_image(NOISE_SIZE, NOISE_SIZE, true)));
    }();
    return texture;
}

std::shared_ptr<const engine::Shader> WaterEffects::surface_shader() { return cached_shader(surface_slot(), SURFACE_PATH); }

std::shared_ptr<const engine::Shader> WaterEffects::magma_shader() {
    static std::shared_ptr<const engine::Shader> slot;
    return cached_shader(slot, MAGMA_PATH);
}

std::shared_ptr<const engine::Shader> WaterEffects::fall_shader() {
    static std::shared_ptr<const engine::Shader> slot;
    return cached_shader(slot, FALL_PATH);
}

// The null test on the shader is needed: before the first load the slot is null, and a material
// without a shader would otherwise compare equal to it.
bool WaterEffects::is_surface(const engine::Material* material) {
    const auto* shaded = dynamic_cast<const engine::ShaderMaterial*>(material);
    return shaded && shaded->get_shader() && shaded->get_shader() == surface_slot();
}

// Holds no colours, regions or shore mask and no displaced material; apply sets those when it
// builds a tile's own.
std::shared_ptr<engine::ShaderMaterial> WaterEffects::surface_material() {
    auto material = std::make_shared<WaterMaterial>(surface_shader(), SURFACE_WATER);
    material->set_shader_parameter("flow_noise", noise_texture());
    return material;
}

// Works out the base colour from which set_colours derives the deep and shallow tones. The answer
// is held for the source until its texture changes.
Color WaterEffects::_palette(const engine::TileSetAtlasSource& source) {
    const engine::TextureRef& texture = source.get_texture();
    if (const Color* hit = cached(palettes(), &source, texture)) return *hit;
    const Readable readable_picture = readable(texture);
    const engine::Image* picture = readable_picture.pixels;
    // A source that mixes grounds takes its water colour from its water tiles alone.
    const engine::TileSet* tile_set = source.get_tile_set();
    // A first pass over the tiles decides whether a filter is needed. With no marked tile counts
    // stays an empty function, and the palette is asked without one.
    bool any_water = false;
    for (const Vector2i atlas : source.get_tile_ids())
        any_water = any_water || kind(tile_set, source.get_tile_data(atlas, 0)) == SURFACE_WATER;
    // Maps a grid cell to the tile found there and accepts it when that tile is marked as water; a
    // cell without a tile is turned down. It captures locals by reference, so it must not outlive
    // this call.
    std::function<bool(Vector2i)> counts;
    if (any_water)
        counts = [&](Vector2i cell) {
            const Vector2i at = source.get_tile_at_coords(cell);
            return at != engine::TileSetAtlasSource::INVALID_ATLAS_COORDS &&
                   kind(tile_set, source.get_tile_data(at, 0)) == SURFACE_WATER;
        };
    // The default colour is cached too when a texture can't be read, so the attempt isn't repeated
    // for that texture.
    const Color value = picture ? WaterPalette::palette(*picture, grid_of(source), counts) : WaterPalette::DEFAULT_COLOR;
    palettes()[&source] = {texture, value};
    return value;
}

// One mask covers the whole block of the source, and each tile's region is written into it
// relative to the block's corner. Its tiles share the texture and find their part through
// "source_region".
engine::TextureRef WaterEffects::_shore_mask(const engine::TileSetAtlasSource& source) {
    const engine::TextureRef& texture = source.get_texture();
    if (const engine::TextureRef* hit = cached(shore_masks(), &source, texture)) return *hit;
    const engine::Rect2i block = TilesetUtils::source_block(source);
    // At least 1 by 1, so an empty block still gives an image that can become a texture.
    engine::Image mask(std::max(1, block.size.x), std::max(1, block.size.y), engine::Image::Format::L8);
    if (const Readable picture = readable(texture); picture.pixels)
        for (const Vector2i atlas : source.get_tile_ids())
            WaterPalette::shore_mask(*picture.pixels, source.get_tile_texture_region(atlas, 0), block.position, mask);
    engine::TextureRef value(engine::Texture::create(std::move(mask)));
    shore_masks()[&source] = {texture, value};
    return value;
}

// The remembered colour holds while its source is still in the set and still has the same texture;
// otherwise the sources are searched again in index order. The default colour isn't remembered, so
// a tileset without water is searched on each call.
Color WaterEffects::_family_palette(const engine::TileSet& tile_set) {
    const auto it = family_palettes().find(&tile_set);
    if (it != family_palettes().end()) {
        const engine::TileSetAtlasSource* source = tile_set.get_atlas_source(it->second.source_id);
        if (source && !it->second.texture.expired() && it->second.texture.lock() == source->get_texture())
            return it->second.value;
    }
    for (int i = 0; i < tile_set.get_source_count(); ++i) {
        const int id = tile_set.get_source_id(i);
        const engine::TileSetAtlasSource* source = tile_set.get_atlas_source(id);
        if (!source) continue;
        for (const Vector2i atlas : source->get_tile_ids()) {
            // The first water tile only picks the source. _palette then looks at the water tiles
            // of that source together, so which of them came first doesn't affect the colour.
            if (kind(&tile_set, source->get_tile_data(atlas, 0)) != SURFACE_WATER) continue;
            const Color value = _palette(*source);
            family_palettes()[&tile_set] = {id, source->get_texture(), value};
            return value;
        }
    }
    return WaterPalette::DEFAULT_COLOR;
}

// Compares the mark with the effect now installed and writes to the tile only when they differ.
// Example: a tile with material M and mark 1 gets water that remembers M; if the mark turns to 4,
// the magma made for it remembers M as well, not the water; if the mark then goes, M is put back.
void WaterEffects::apply(engine::TileSet& tile_set, int source_id, Vector2i atlas, engine::TileData* tile) {
    if (!tile) return;
    const int effect = kind(&tile_set, tile);
    const std::shared_ptr<engine::Material> old = tile->get_material();
    const auto* old_water = dynamic_cast<const WaterMaterial*>(old.get());
    const int old_effect = old_water ? old_water->water_effect : 0;
    // The material from before any effect, which may be null. Taking it from the old water
    // material keeps the memory one step deep instead of chaining effects.
    const std::shared_ptr<engine::Material> earlier = old_effect != 0 ? old_water->water_original_material : old;
    // Comes before the comparison below, so a tile that gained light energy while wearing water or
    // magma gets its earlier material back even though its mark is unchanged.
    if (emits_light(tile_set, tile, old.get())) {
        if (old_effect != 0) tile->set_material(earlier);
        return;  // light-emitting tiles keep their emitter look, never water or magma
    }
    // Makes repeated calls cheap and spares the shared definition a needless write. It also means
    // that an installed material keeps the parameters it was built with.
    if (effect == old_effect) return;
    if (effect == 0) {
        tile->set_material(earlier);
        return;
    }
    std::shared_ptr<WaterMaterial> material;
    if (effect == SURFACE_WATER) {
        material = std::make_shared<WaterMaterial>(surface_shader(), SURFACE_WATER, earlier);
        material->set_shader_parameter("flow_noise", noise_texture());
        // Without an atlas source the material is still installed, with the flow noise but no
        // colours or regions.
        if (const engine::TileSetAtlasSource* source = tile_set.get_atlas_source(source_id)) {
            set_colours(*material, _palette(*source));
            const engine::Rect2i block = TilesetUtils::source_block(*source);
            const engine::Rect2i region = source->get_tile_texture_region(atlas, 0);
            // Two different places are passed: where the tile is drawn from at run time, and where
            // it lies in the authored block. The second one indexes the shore mask, which is as
            // large as the block. With the block at (16, 16) and the tile's region at (80, 48),
            // "source_region" is (64, 32).
            material->set_shader_parameter("atlas_region", rect4(source->get_runtime_tile_texture_region(atlas, 0)));
            material->set_shader_parameter(
                "source_region", Vector2{static_cast<float>(region.position.x - block.position.x),
                                         static_cast<float>(region.position.y - block.position.y)});
            material->set_shader_parameter("source_size", block.size.to_float());
            material->set_shader_parameter("shore_texture", _shore_mask(*source));
        }
    } else {
        material = std::make_shared<WaterMaterial>(magma_shader(), SURFACE_MAGMA, earlier);
        material->set_shader_parameter("flow_noise", noise_texture());
        // The shader finds each pixel's place in its tile from the tile's drawn region.
        if (const engine::TileSetAtlasSource* source = tile_set.get_atlas_source(source_id))
            material->set_shader_parameter("atlas_region", rect4(source->get_runtime_tile_texture_region(atlas, 0)));
    }
    tile->set_material(material);
}

// Visits base tiles only, alternative 0. Unmarked ones are passed over, so a material left from an
// earlier mark is taken back by apply_layer or a direct apply, not here.
int WaterEffects::prime_source(engine::TileSet& tile_set, int source_id) {
    if (!tile_set.has_custom_data_layer_by_name(CUSTOM_DATA)) return 0;
    const engine::TileSetAtlasSource* source = tile_set.get_atlas_source(source_id);
    if (!source) return 0;
    int count = 0;
    for (const Vector2i atlas : source->get_tile_ids()) {
        engine::TileData* data = source->get_tile_data(atlas, 0);
        if (kind(&tile_set, data) == 0) continue;
        ++count;
        apply(tile_set, source_id, atlas, data);
    }
    return count;
}

// The result is flagged as computed even for a null instance, where it lists no layers.
ChunkWater WaterEffects::apply_instance(engine::Node* instance) {
    ChunkWater water;
    water.computed = true;
    if (!instance) return water;
    for (const auto& child : instance->children())
        if (auto* layer = dynamic_cast<engine::TileMapLayer*>(child.get())) apply_layer(layer, water);
    return water;
}

ChunkWater& WaterEffects::apply_layer(engine::TileMapLayer* layer, ChunkWater& into) {
    into.computed = true;
    if (!layer) return into;
    engine::TileSet* tile_set = layer->get_tile_set().get();
    if (!tile_set || !tile_set->has_custom_data_layer_by_name(CUSTOM_DATA)) return into;
    // A layer already held in the result isn't added again, so this can run repeatedly on the same
    // ChunkWater.
    bool listed = false;
    for (const auto& held : into.layers) listed = listed || held.get() == layer;
    // Many cells share a tile: each definition is settled once per layer.
    std::unordered_map<const engine::TileData*, int> settled;
    for (const Vector2i cell : layer->get_used_cells()) {
        const int source_id = layer->get_cell_source_id(cell);
        if (!tile_set->has_source(source_id)) continue;
        const engine::TileSetAtlasSource* source = tile_set->get_atlas_source(source_id);
        const Vector2i atlas = layer->get_cell_atlas_coords(cell);
        if (!source || !source->has_tile(atlas)) continue;
        engine::TileData* data = layer->get_cell_tile_data(cell);
        if (!data) continue;
        if (const auto done = settled.find(data); done != settled.end()) {
            if (!listed && done->second == SURFACE_WATER) {
                into.layers.emplace_back(layer);
                listed = true;
            }
            continue;
        }
        // data may be replaced below, but settled must be keyed by the pointer the cell gave,
        // since that is what the lookup above compares.
        const engine::TileData* placed = data;
        // Order matters for a variant: its authored tile gets the material first and the variant
        // is refreshed after, so the refresh runs against the settled tile.
        if (data->has_meta(TilesetUtils::RUNTIME_SOURCE_ALTERNATIVE)) {
            // A sort variant made at run time draws with its authored tile's material.
            apply(*tile_set, source_id, atlas, TilesetUtils::runtime_source_tile(tile_set, source_id, atlas, data));
            data = TilesetUtils::refresh_runtime_tile(tile_set, source_id, atlas, data);
        } else {
            apply(*tile_set, source_id, atlas, data);
        }
        // Reads the mark, not the installed material, so a layer whose only marked tile emits
        // light is still listed. water_cell in the foam code tests the material for itself.
        const int effect = kind(tile_set, data);
        settled.emplace(placed, effect);
        if (!listed && effect == SURFACE_WATER) {
            into.layers.emplace_back(layer);
            listed = true;
        }
    }
    return into;
}

// Makes a new material on each call, so pictures don't share regions. Without a tile set the
// palette colours are left unset.
std::shared_ptr<engine::ShaderMaterial> WaterEffects::prop_material(const engine::TileSet* tile_set, int effect,
                                                                    const engine::TextureRef& texture, Vector2i anchor) {
    if (effect == 0 || !texture) return nullptr;
    auto material = std::make_shared<WaterMaterial>(fall_shader(), effect);
    material->set_shader_parameter("flow_noise", noise_texture());
    if (tile_set) set_colours(*material, _family_palette(*tile_set));
    const Vector2 size = texture->get_size();
    // A picture cut from a larger texture reports that texture as its source, and its offset there
    // is needed; a whole texture starts at zero.
    const engine::Texture* whole = texture->get_source();
    const Vector2 at = whole && whole != texture.get() ? texture->get_source_region().position : Vector2{};
    material->set_shader_parameter("atlas_region", Vector4f{at.x, at.y, size.x, size.y});
    // The picture is centred on the middle of its 32-pixel anchor cell. Anchor (3, 2) with a 64 by
    // 96 picture gives x = 96 + 16 - 32 = 80 and y = 64 + 16 - 48 = 32.
    material->set_shader_parameter("texture_origin", Vector2{anchor.x * 32.0f + 16.0f - size.x / 2.0f,
                                                             anchor.y * 32.0f + 16.0f - size.y / 2.0f});
    // Packs the marks into 0 to 2: 2 gives 0, 3 gives 1 and 5 gives 2.
    material->set_shader_parameter("face", effect == 5 ? 2 : effect - 2);
    return material;
}

}  // namespace game
