/*
 * Builds the whole sample world in memory as a table from relative path to file bytes; writing it
 * to disk is left to the caller. generate_sample_world fills the table with the tileset, then the
 * maps, the texts, the objects and the picture sheets. Each map's builder yields two sets of
 * files, one under data/maps and one under server/data/maps. Assigning to a path that is already
 * in the table replaces its bytes, so paths have to be distinct.
 */
#include "tools/content/world/sample_world.h"

#include "src/world/object_pack.h"
#include "tools/content/world/gpt_atra.h"
#include "tools/content/world/layer_sheets.h"
#include "tools/content/world/map_export.h"
#include "tools/content/world/object_pack_writer.h"
#include "tools/content/world/pixel_art.h"
#include "tools/content/world/quelmark_world.h"
#include "tools/content/world/sample_maps.h"
#include "tools/content/world/sample_objects.h"
#include "tools/content/world/terrain_edges.h"
#include "tools/content/world/water_tiles.h"
#include "tools/content/world/terrain_tiles.h"
#include "tools/content/world/tile_sheets.h"

namespace content {

namespace {

std::vector<std::uint8_t> text_bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Works in two passes because many objects share a pack: the first sorts definitions and pictures
// into writers by bucket, the second builds each pack once it is complete.
void add_objects(ContentFiles& files) {
    std::map<std::int32_t, ObjectPackWriter> defs;
    std::map<std::string, std::map<std::int32_t, ObjectPackWriter>> layers;
    // Finds the writer for the id's bucket, creating it the first time the bucket comes up. The
    // reference in the return type matters: a copy would take the added data and then be lost.
    auto pack = [](std::map<std::int32_t, ObjectPackWriter>& packs, std::int32_t id) -> ObjectPackWriter& {
        const std::int32_t bucket = game::ObjectPack::bucket_of(id);
        return packs.try_emplace(bucket, static_cast<std::uint32_t>(bucket)).first->second;
    };
    for (const SampleObject& object : sample_objects()) {
        pack(defs, object.id).add_text(object.id, object.definition.dump(2) + "\n");
        pack(layers["art"], object.id).add(object.id, encode_webp_lossless(object.art));
        // No height layer: a height map drawn by hand is the only kind worth authoring. The
        // client derives the rest from the art, and generate_sprite_object_heights writes
        // those derived maps for the objects that lack one.
        pack(layers["normal"], object.id).add(object.id, encode_webp_lossless(normal_map_of(object.art)));
        // The glow layer comes into being here, so a bucket gets a glow pack only if one of its
        // objects glows.
        if (object.glow) pack(layers["glow"], object.id).add(object.id, encode_webp_lossless(*object.glow));
    }
    for (const auto& [bucket, writer] : defs) {
        files["data/sprite_objects/" + game::ObjectPack::file_name(bucket, game::ObjectPack::DEF_EXT)] = writer.build();
    }
    for (const auto& [layer, packs] : layers) {
        // A new layer name in the loop above needs its file extension in LAYER_EXTS too, or this
        // lookup finds nothing.
        const std::string& ext = game::ObjectPack::LAYER_EXTS().at(layer);
        for (const auto& [bucket, writer] : packs)
            files["assets/sprite_objects/" + game::ObjectPack::file_name(bucket, ext)] = writer.build();
    }
}

}  // namespace

// Client folders are listed map by map, while server/data/maps covers all maps at once, so a new
// map needs its own data/maps entry here. tilesets/global.json and translations/world.csv lie
// outside the listed folders.
std::vector<std::string> sample_world_folders() {
    return {"tilesets/global",    "data/maps/radezedore", "data/maps/olimp",      "data/maps/bigdungeon",
            "data/maps/" + std::string(MainMap::NAME), "data/sprite_objects", "assets/sprite_objects",
            "server/data/maps",   "assets/map_layers", "data/maps/" + std::string(GptAtraMap::NAME),
            "exported_maps",      "assets/tiles"};
}

ContentFiles generate_sample_world() {
    ContentFiles files;
    files["tilesets/global.json"] = text_bytes(TerrainTiles::description().dump(1) + "\n");
    // Drawn once and handed to the edge, wall edge and water edge painters, so that their pictures
    // match the terrain they border.
    const engine::Image terrain = TerrainTiles::terrain_picture();
    files["tilesets/global/terrain.png"] = terrain.save_png_to_memory();
    files["tilesets/global/edges.png"] = TerrainEdges::picture(terrain).save_png_to_memory();
    files["tilesets/global/wall_edges.png"] = TerrainEdges::wall_picture(terrain).save_png_to_memory();
    files["tilesets/global/overlays.png"] = TerrainTiles::overlay_picture().save_png_to_memory();
    files["tilesets/global/lamps.png"] = TerrainTiles::lamp_picture().save_png_to_memory();
    files["tilesets/global/cascades.png"] = WaterTiles::cascade_picture().save_png_to_memory();
    files["tilesets/global/water_edges.png"] = WaterTiles::edge_picture(terrain).save_png_to_memory();
    // The sample maps' numbers, as the client knows them.
    const std::map<std::string, int> sample_ids{{"radezedore", 1}, {"olimp", 2}, {"bigdungeon", 3}};
    for (const SampleMap& map : sample_maps()) {
        for (auto& [name, bytes] : map.builder.region_files()) files["data/maps/" + map.name + "/" + name] = bytes;
        // The names have to match those from sample_maps exactly; a map without an entry still
        // gets its files, but with the number 0.
        const auto id = sample_ids.find(map.name);
        for (auto& [name, bytes] : map.builder.server_files(map.name, id == sample_ids.end() ? 0 : id->second))
            files["server/data/maps/" + map.name + "/" + name] = bytes;
    }
    const MainMap main = main_map();
    const std::string folder = "data/maps/" + std::string(MainMap::NAME) + "/";
    for (auto& [name, bytes] : main.builder.region_files()) files[folder + name] = bytes;
    files[folder + "map_info.json"] = text_bytes(main.info.dump(1) + "\n");
    for (auto& [name, bytes] : main.builder.server_files(MainMap::NAME, MainMap::MAP_ID))
        files["server/data/maps/" + std::string(MainMap::NAME) + "/" + name] = bytes;
    const GptAtraMap atra = gpt_atra_map();
    for (auto& [name, bytes] : atra.builder.region_files()) files["data/maps/" + std::string(GptAtraMap::NAME) + "/" + name] = bytes;
    for (auto& [name, bytes] : atra.builder.server_files(GptAtraMap::NAME, GptAtraMap::MAP_ID))
        files["server/data/maps/" + std::string(GptAtraMap::NAME) + "/" + name] = bytes;
    // The export is built from the same builder as the region and server files above, so all three
    // describe the same map.
    files[GptAtraMap::EXPORT_PATH] = MapExport::build(atra.builder, GptAtraMap::NAME, GptAtraMap::MAP_ID);
    files[folder + "review_spots.json"] = text_bytes(main.review_spots.dump(1) + "\n");
    // Both maps' texts share one header and one file. Fields are joined without quoting, so keys
    // and texts must hold no commas, quotes or line breaks.
    std::string csv = "key,pl,en\n";
    for (const auto& row : main.texts) csv += row[0] + "," + row[1] + "," + row[2] + "\n";
    for (const auto& row : atra.texts) csv += row[0] + "," + row[1] + "," + row[2] + "\n";
    files["translations/world.csv"] = text_bytes(csv);
    add_objects(files);
    files[LayerSheets::GRASS_PATH] = LayerSheets::grass().save_png_to_memory();
    files[LayerSheets::TREES_PATH] = LayerSheets::trees().save_png_to_memory();
    files[TileSheets::WALLS_PATH] = TileSheets::walls().save_png_to_memory();
    files[TileSheets::TREES_PATH] = TileSheets::trees().save_png_to_memory();
    files[TileSheets::FIRES_PATH] = TileSheets::fires().save_png_to_memory();
    files[TileSheets::LIT_FIRE_PATH] = TileSheets::lit_fire().save_png_to_memory();
    return files;
}

}  // namespace content
