// The tileset-bound half of TilesetUtils: the master tileset, the world's
// custom data, run-time y-sort variants, opaque tiles and packed sources.
#include <algorithm>
#include <unordered_map>

#include "engine/io/Paths.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "engine/tile/TileSetDescription.h"
#include "src/world/texture_atlas.h"
#include "src/world/tileset_utils.h"

namespace game {

namespace {

using engine::TileData;
using engine::TileSet;
using engine::TileSetAtlasSource;
using engine::Value;
using engine::Vector2i;

// A generated variant points at the tile it was made from; chains are short, but a
// hand-edited tileset could loop them.
constexpr int MAX_VARIANT_CHAIN = 16;

// Handed out by reference, so that get_master_tileset and adopt_master_tileset fill the same
// pointer. It starts null, and null means no tileset has been loaded or adopted yet.
std::shared_ptr<TileSet>& master_slot() {
    static std::shared_ptr<TileSet> master;
    return master;
}

// Maps a key of tileset instance, source, cell and y-sort origin to an alternative id. An entry is
// only a hint: alternative_for_y_sort checks that the alternative still exists before using it.
std::unordered_map<std::string, int>& ysort_cache() {
    static std::unordered_map<std::string, int> cache;
    return cache;
}

// A null tile and a layer the tile lacks both come back as a null Value, so the getters below test
// the value's type and need no null check of their own.
Value custom_value(const TileData* tile, std::string_view layer) {
    if (!tile || !tile->has_custom_data(layer)) return Value();
    return tile->get_custom_data(layer);
}

// Integers and floats both count as numbers; a number stored as text, such as "0.5", gives the
// fallback.
float custom_float(const TileData* tile, std::string_view layer, float fallback) {
    const Value v = custom_value(tile, layer);
    return v.is_number() ? v.get<float>() : fallback;
}

// The mark is the presence of an integer, not its size: 0 is the usual value and names the base
// tile the variant was copied from.
bool is_generated(const TileData* tile) {
    return tile && tile->get_meta(TilesetUtils::RUNTIME_SOURCE_ALTERNATIVE).is_number_integer();
}

}  // namespace

// Loads on first use and keeps the result. A missing file or a failed load leaves the slot empty,
// so the next call tries again.
std::shared_ptr<TileSet> TilesetUtils::get_master_tileset() {
    std::shared_ptr<TileSet>& master = master_slot();
    if (master) return master;
    const auto file = engine::Paths::data_path(MASTER_TILESET_FILE);
    if (!file || !std::filesystem::exists(*file)) return nullptr;
    master = engine::TileSetDescription::load(*file);
    return master;
}

std::shared_ptr<TileSet> TilesetUtils::loaded_master_tileset() { return master_slot(); }

// The first tileset wins. When the slot is already filled the argument is dropped, so a caller
// that wants the shared one must ask loaded_master_tileset afterwards, as WorldAssets does.
void TilesetUtils::adopt_master_tileset(std::shared_ptr<TileSet> tile_set) {
    std::shared_ptr<TileSet>& master = master_slot();
    if (!master) master = std::move(tile_set);
}

// Adds just the schema layers whose names are absent, so a second run changes nothing and returns
// false. A layer that already has the name keeps its type.
bool TilesetUtils::ensure_world_custom_data_schema(TileSet& tile_set) {
    bool added = false;
    for (const CustomDataLayer& layer : WORLD_SCHEMA) {
        if (tile_set.has_custom_data_layer_by_name(layer.name)) continue;
        tile_set.add_custom_data_layer();
        // The new layer is taken to be the last one, so its index is the count after adding, less
        // one.
        const int index = tile_set.get_custom_data_layers_count() - 1;
        tile_set.set_custom_data_layer_name(index, std::string(layer.name));
        tile_set.set_custom_data_layer_type(index, engine::custom_data_type_from_name(layer.type));
        added = true;
    }
    return added;
}

float TilesetUtils::get_tile_light_energy(const TileData* tile) {
    return custom_float(tile, TILE_LIGHT_ENERGY_CUSTOM_DATA, 0.0f);
}

// Missing, non-text and unparsable colours all become opaque white, which leaves a light untinted.
engine::Color TilesetUtils::get_tile_light_color(const TileData* tile) {
    const Value v = custom_value(tile, "light_color");
    if (v.is_string())
        if (auto c = engine::Color::from_html(v.get<std::string>())) return *c;
    return engine::Color{1, 1, 1, 1};
}

float TilesetUtils::get_tile_light_scale(const TileData* tile) { return custom_float(tile, "light_scale", 0.0f); }

// Only a real boolean counts; a layer holding the number 1 reads as no flicker.
bool TilesetUtils::get_tile_light_flicker(const TileData* tile) {
    const Value v = custom_value(tile, "light_flicker");
    return v.is_boolean() && v.get<bool>();
}

std::pair<int, int> TilesetUtils::get_tile_move_speed(const TileData* tile) {
    auto as_int = [tile](std::string_view layer) {
        const Value v = custom_value(tile, layer);
        return v.is_number() ? static_cast<int>(v.get<double>()) : 0;
    };
    return {as_int("move_speed_points"), as_int("move_speed_percent")};
}

std::string TilesetUtils::get_tile_category(const TileData* tile) {
    const Value v = custom_value(tile, "category");
    return v.is_string() ? v.get<std::string>() : std::string();
}

void TilesetUtils::set_tile_category(TileData* tile, const std::string& category) {
    if (tile) tile->set_custom_data("category", category);
}

// Finds the alternative of this cell that sorts at ysort_origin, trying the cache, then the
// variants already in the source, then a new one. It returns 0, the base tile's own id, when the
// source, cell or new variant is not available, so a caller can draw the result either way.
int TilesetUtils::alternative_for_y_sort(TileSet* tile_set, int source_id, Vector2i atlas, int ysort_origin) {
    TileSetAtlasSource* source = tile_set ? tile_set->get_atlas_source(source_id) : nullptr;
    if (!source || !source->has_tile(atlas)) return 0;
    auto& cache = ysort_cache();
    // The tileset's instance id is part of the key because ids from one tileset mean nothing in
    // another.
    const std::string key = ysort_cache_key(tile_set->get_instance_id(), source_id, atlas.x, atlas.y, ysort_origin);
    if (auto it = cache.find(key); it != cache.end()) {
        if (source->has_alternative_tile(atlas, it->second)) {
            // The base tile may have changed since the variant was made, so its data is copied
            // again before the id is handed out.
            refresh_runtime_alternative(tile_set, source_id, atlas, it->second);
            return it->second;
        }
        // The remembered alternative is gone from the source; the entry must go too, because
        // emplace below would not replace it.
        cache.erase(it);
    }
    const TileData* base = source->get_tile_data(atlas, 0);
    if (!base) return 0;
    // A variant made earlier (the cache may have started again): reuse it.
    for (int i = 0; i < source->get_alternative_tiles_count(atlas); ++i) {
        const int id = source->get_alternative_tile_id(atlas, i);
        const TileData* tile = source->get_tile_data(atlas, id);
        // Only variants made from alternative 0 qualify. For origin 8, a variant marked 0 with
        // origin 8 is reused, while an authored alternative with origin 8 carries no mark and is
        // passed over.
        if (id != 0 && tile && tile->get_meta(RUNTIME_SOURCE_ALTERNATIVE) == Value(0) &&
            tile->get_y_sort_origin() == ysort_origin) {
            // A full cache is emptied whole. That costs only time, since the scan above finds the
            // existing variants again.
            if (cache.size() >= MAX_YSORT_CACHE) cache.clear();
            cache.emplace(key, id);
            refresh_runtime_alternative(tile_set, source_id, atlas, id);
            return id;
        }
    }
    const int id = source->create_alternative_tile(atlas);
    TileData* variant = id > 0 ? source->get_tile_data(atlas, id) : nullptr;
    if (!variant) return 0;
    // From here the new variant takes over the base tile's texture origin, material and custom
    // data; the y-sort origin is the one value set differently.
    variant->set_texture_origin(base->get_texture_origin());
    variant->set_material(base->get_material());
    for (int layer = 0; layer < tile_set->get_custom_data_layers_count(); ++layer)
        if (base->has_custom_data(tile_set->get_custom_data_layer_name(layer)))
            variant->set_custom_data_by_layer_id(layer, base->get_custom_data_by_layer_id(layer));
    variant->set_y_sort_origin(ysort_origin);
    // This mark lets later calls recognise the variant and lets refresh_runtime_tile find the tile
    // to copy from.
    variant->set_meta(RUNTIME_SOURCE_ALTERNATIVE, 0);
    if (cache.size() >= MAX_YSORT_CACHE) cache.clear();
    cache.emplace(key, id);
    return id;
}

// Follows the marks back to the authored tile: a variant 5 made from 3, itself made from 0, gives
// tile 0. An authored tile is returned unchanged, and a missing source, a missing tile or a tile
// naming itself ends the walk where it stands.
TileData* TilesetUtils::runtime_source_tile(TileSet* tile_set, int source_id, Vector2i atlas, TileData* tile) {
    const TileSetAtlasSource* source = tile_set ? tile_set->get_atlas_source(source_id) : nullptr;
    TileData* current = tile;
    for (int depth = 0; source && is_generated(current) && depth < MAX_VARIANT_CHAIN; ++depth) {
        TileData* from = source->get_tile_data(atlas, current->get_meta(RUNTIME_SOURCE_ALTERNATIVE).get<int>());
        if (!from || from == current) break;
        current = from;
    }
    return current;
}

// Copies the source tile's present data onto a generated variant and returns the same pointer. In
// a chain 5 to 3 to 0, tile 3 is refreshed from 0 before 5 is refreshed from 3, so a change to the
// base reaches both. The y-sort origin is left alone, because it is what sets the variant apart.
TileData* TilesetUtils::refresh_runtime_tile(TileSet* tile_set, int source_id, Vector2i atlas, TileData* tile) {
    if (!is_generated(tile)) return tile;
    const TileSetAtlasSource* source = tile_set ? tile_set->get_atlas_source(source_id) : nullptr;
    if (!source) return tile;
    TileData* from = source->get_tile_data(atlas, tile->get_meta(RUNTIME_SOURCE_ALTERNATIVE).get<int>());
    if (!from || from == tile) return tile;
    const TileData* authored = runtime_source_tile(tile_set, source_id, atlas, from);
    if (authored != from) from = refresh_runtime_tile(tile_set, source_id, atlas, from);
    // The setters write only on a difference, so layers rebuild only for a real change.
    tile->set_texture_origin(from->get_texture_origin());
    // A layer the source no longer has is overwritten with a null Value; skipping it would leave
    // an old light or speed on the variant.
    for (int layer = 0; layer < tile_set->get_custom_data_layers_count(); ++layer)
        tile->set_custom_data_by_layer_id(layer, from->has_custom_data(tile_set->get_custom_data_layer_name(layer))
                                                     ? from->get_custom_data_by_layer_id(layer)
                                                     : Value());
    tile->set_material(from->get_material());
    return tile;
}

// Null means that the source or the alternative does not exist; an authored tile comes back
// untouched.
TileData* TilesetUtils::refresh_runtime_alternative(TileSet* tile_set, int source_id, Vector2i atlas,
                                                    int alternative) {
    const TileSetAtlasSource* source = tile_set ? tile_set->get_atlas_source(source_id) : nullptr;
    TileData* tile = source ? source->get_tile_data(atlas, alternative) : nullptr;
    return tile ? refresh_runtime_tile(tile_set, source_id, atlas, tile) : nullptr;
}

// Takes the source's position in the tileset, not its id, and only adds to the set, so WorldAssets
// can spread the sources over several calls.
void TilesetUtils::add_opaque_tiles(const TileSet& tile_set, int source_index, OpaqueTileSet& into) {
    const int source_id = tile_set.get_source_id(source_index);
    const TileSetAtlasSource* source = tile_set.get_atlas_source(source_id);
    if (!source || !source->get_texture()) return;
    // A page's pixels are read in place: a copy would be many megabytes for every source on it.
    std::optional<engine::Image> read;
    const engine::Image* picture = TextureAtlas::kept_pixels(source->get_texture().get());
    if (!picture) {
        // The decoded image lives in the optional declared outside this block, because picture
        // points into it during the whole loop below.
        read = TextureAtlas::image(source->get_texture().get());
        picture = read ? &*read : nullptr;
    }
    if (!picture || picture->is_empty()) return;
    for (const Vector2i atlas : source->get_tile_ids()) {
        std::vector<engine::Rect2i> frames;
        // Every animation frame is tested along with the first, as a tile with a see-through later
        // frame would show what lies beneath. A count of 0 still tests one frame.
        const int count = std::max(1, source->get_tile_animation_frames_count(atlas));
        for (int f = 0; f < count; ++f) frames.push_back(source->get_tile_texture_region(atlas, f));
        if (frames_opaque(*picture, frames)) into.insert(MapChunk::tile_key(source_id, atlas.x, atlas.y));
    }
}

// Sorting makes equal sets produce equal metadata, whatever order the set yields its keys in. An
// empty set is stored too, and counts as a finished result.
void TilesetUtils::store_opaque_tiles(TileSet& tile_set, const OpaqueTileSet& tiles) {
    std::vector<std::int64_t> keys(tiles.begin(), tiles.end());
    std::sort(keys.begin(), keys.end());
    tile_set.set_meta(OPAQUE_TILES_META, Value(keys));
}

// A stored array is taken as the answer even when empty, and entries that are not integers are
// skipped. Otherwise all sources are scanned and the result stored, so the next call only reads
// it.
OpaqueTileSet TilesetUtils::opaque_tiles(TileSet& tile_set) {
    const Value& stored = tile_set.get_meta(OPAQUE_TILES_META);
    OpaqueTileSet tiles;
    if (stored.is_array()) {
        for (const Value& key : stored)
            if (key.is_number_integer()) tiles.insert(key.get<std::int64_t>());
        return tiles;
    }
    for (int i = 0; i < tile_set.get_source_count(); ++i) add_opaque_tiles(tile_set, i, tiles);
    store_opaque_tiles(tile_set, tiles);
    return tiles;
}

// The marker goes before the texture's path, since a source on a shared page cannot be named by
// the page's picture. Without marker, texture or path the name is empty.
std::string TilesetUtils::source_texture_name(const TileSetAtlasSource& source) {
    const Value& marker = source.get_meta(TextureAtlas::SOURCE_NAME_META);
    if (marker.is_string()) return marker.get<std::string>();
    if (!source.get_texture()) return {};
    return source.get_texture_path().empty() ? std::string() : picture_name(source.get_texture_path());
}

// The source's rectangle within its texture. A marker of exactly four integers such as [64, 0,
// 128, 96] is used as x, y, width and height; with any other marker, a 256 by 128 texture gives
// {0, 0, 256, 128}.
engine::Rect2i TilesetUtils::source_block(const TileSetAtlasSource& source) {
    const Value& marker = source.get_meta(TextureAtlas::SOURCE_BLOCK_META);
    if (marker.is_array() && marker.size() == 4 && std::all_of(marker.begin(), marker.end(), [](const Value& v) {
            return v.is_number_integer();
        }))
        return {marker[0].get<int>(), marker[1].get<int>(), marker[2].get<int>(), marker[3].get<int>()};
    if (!source.get_texture()) return {};
    return {0, 0, source.get_texture()->get_width(), source.get_texture()->get_height()};
}

// Forgets the ids only; the variants stay in their tilesets and are found again by the scan in
// alternative_for_y_sort.
void TilesetUtils::clear_ysort_cache() { ysort_cache().clear(); }

}  // namespace game
