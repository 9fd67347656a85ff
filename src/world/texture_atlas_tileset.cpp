// The tileset side of the atlas packing: which sources are candidates, the
// packed and baked markers, and repointing the sources at their page blocks.
#include <algorithm>

#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "src/world/texture_atlas.h"
#include "src/world/tileset_utils.h"

namespace game {
namespace {

using engine::TileSet;
using engine::TileSetAtlasSource;
using engine::Value;

// Points one source at its block: tile (c, r) then reads at margin + (c, r) x (tile + 2).
void repoint(TileSet& tile_set, const TilesetPackJob& job, const PackedSource& packed) {
    // PackedSource::source indexes the job's candidates, and source_ids runs parallel to them, so
    // it turns that index back into a tileset source id. An index with no id is passed over.
    if (packed.source >= job.source_ids.size()) return;
    // The source is looked up afresh by id because a staged pack can spread over many calls; one
    // the tileset no longer returns is skipped.
    TileSetAtlasSource* source = tile_set.get_atlas_source(job.source_ids[packed.source]);
    if (!source) return;
    // Once the texture is swapped, the source's picture is the shared page, so these two markers
    // are what still tells its own name and its part of the page.
    source->set_meta(TextureAtlas::SOURCE_NAME_META, packed.name);
    source->set_meta(TextureAtlas::SOURCE_BLOCK_META,
                     Value::array({packed.block.position.x, packed.block.position.y, packed.block.size.x,
                                   packed.block.size.y}));
    source->set_use_texture_padding(false);  // the page already carries each tile's border
    source->set_texture(packed.page);
    source->set_margins(packed.margin);
    source->set_separation(packed.separation);
}

}  // namespace

// Appends to out and ids in lockstep, which keeps candidate index and id aligned: with ids 3, 5
// and 9, where 5 has no picture, ids becomes {3, 9} and candidate 1 means source 9. ids is not
// cleared here, so it must come in empty.
std::vector<PackSource> TextureAtlas::tileset_pack_sources(const TileSet& tile_set, std::vector<int>* ids) {
    std::vector<PackSource> out;
    for (int i = 0; i < tile_set.get_source_count(); ++i) {
        const int id = tile_set.get_source_id(i);
        const TileSetAtlasSource* source = tile_set.get_atlas_source(id);
        if (!source || !source->get_texture()) continue;
        PackSource c;
        c.texture = source->get_texture();
        c.grid = {source->get_texture_region_size(), source->get_margins(), source->get_separation()};
        // One tile larger than 1x1 cells flags the whole source, since the packed layout puts a
        // border around each single cell.
        for (const engine::Vector2i atlas : source->get_tile_ids())
            if (source->get_tile_size_in_atlas(atlas) != engine::Vector2i{1, 1}) c.has_multi_cell_tile = true;
        c.picture_name = TilesetUtils::source_texture_name(*source);
        out.push_back(std::move(c));
        if (ids) ids->push_back(id);
    }
    return out;
}

std::optional<TilesetPackJob> TextureAtlas::begin_tileset_pack(TileSet* tile_set) {
    if (!tile_set || tile_set->has_meta(PACKED_META)) return std::nullopt;
    // Set before any packing work, so the mark stays even if the job is dropped halfway, and a
    // second begin returns none.
    tile_set->set_meta(PACKED_META, true);
    std::vector<int> ids;
    TilesetPackJob job = begin_pack(tileset_pack_sources(*tile_set, &ids));
    // begin_pack knows only the candidates; without the ids, repoint would skip every source.
    job.source_ids = std::move(ids);
    return job;
}

// On false, call again with the same job, which holds the progress as well as the ids that repoint
// reads.
bool TextureAtlas::finish_tileset_pack(TilesetPackJob& job, TileSet& tile_set, std::int64_t deadline_usec) {
    return finish_pack(job, [&](const PackedSource& p) { repoint(tile_set, job, p); }, deadline_usec);
}

bool TextureAtlas::pack_tileset(TileSet* tile_set) {
    std::optional<TilesetPackJob> job = begin_tileset_pack(tile_set);
    if (!job) return false;
    // tile_set cannot be null here, because begin_tileset_pack gives no job for a null one.
    pack_all(*job, [&](const PackedSource& p) { repoint(*tile_set, *job, p); });
    return true;
}

std::vector<engine::Image> TextureAtlas::bake_pages(TileSet* tile_set) {
    if (!tile_set || tile_set->has_meta(PACKED_META)) return {};
    tile_set->set_meta(PACKED_META, true);
    // The vector argument selects the overload that takes candidates, so this does not recurse. No
    // ids are collected because nothing is repointed.
    return bake_pages(tileset_pack_sources(*tile_set));
}

bool TextureAtlas::install_baked_pages(TileSet* tile_set, const std::vector<std::shared_ptr<engine::Texture>>& pages) {
    if (!tile_set || tile_set->has_meta(PACKED_META)) return false;
    tile_set->set_meta(PACKED_META, true);
    std::vector<int> ids;
    std::vector<PackSource> sources = tileset_pack_sources(*tile_set, &ids);
    // A job that carries nothing but the ids, as repoint reads no other field of it.
    TilesetPackJob ids_only;
    ids_only.source_ids = std::move(ids);
    const bool installed = install_baked_pages(std::move(sources), pages,
                                               [&](const PackedSource& p) { repoint(*tile_set, ids_only, p); });
    // baked_pages returns nothing without this mark, so it is set only after the sources really
    // point at the pages.
    if (installed) tile_set->set_meta(BAKED_META, true);
    return installed;
}

std::vector<engine::TextureRef> TextureAtlas::baked_pages(const TileSet& tile_set) {
    std::vector<engine::TextureRef> out;
    if (!tile_set.has_meta(BAKED_META)) return out;
    for (int i = 0; i < tile_set.get_source_count(); ++i) {
        const TileSetAtlasSource* source = tile_set.get_atlas_source(tile_set.get_source_id(i));
        // The block marker tells repointed sources from those that kept their own picture, which
        // must not be reported as pages.
        if (!source || !source->has_meta(SOURCE_BLOCK_META) || !source->get_texture()) continue;
        // Sources on pages A, B, A give {A, B}; the linear search keeps first-seen order.
        if (std::find(out.begin(), out.end(), source->get_texture()) == out.end()) out.push_back(source->get_texture());
    }
    return out;
}

}  // namespace game
