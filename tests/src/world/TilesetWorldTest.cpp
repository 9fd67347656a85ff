// The tileset-bound helpers: the master tileset and its world schema, the light,
// speed and category readers, run-time y-sort variants kept in step with their
// tiles, opaque tiles, and packing a tileset's sources onto atlas pages.
#include <gtest/gtest.h>

#include "engine/tile/TileSetAtlasSource.h"
#include "src/world/texture_atlas.h"
#include "src/world/tileset_utils.h"

namespace {

using engine::Color;
using engine::Image;
using engine::TileData;
using engine::TileSet;
using engine::TileSetAtlasSource;
using engine::Value;
using engine::Vector2i;
using game::TextureAtlas;
using game::TilesetUtils;

// Builds a picture whose pixels vary with position, so a tile copied to the wrong place shows up
// in a comparison. The seed goes into blue and shifts red, which keeps two sources apart: seed 10
// at (1, 2) gives red 17, green 10, blue 10. Alpha is 255 throughout, so tiles cut from it are
// opaque.
std::shared_ptr<engine::Texture> picture(int w, int h, int seed) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.set_pixel(x, y, Color::from_rgba8((x * 7 + seed) % 256, (y * 5) % 256, seed, 255));
    return engine::Texture::create(std::move(image));
}

// A tileset with the world schema and one 2 x 1 atlas source "walls" (plus a "floor" source).
std::shared_ptr<TileSet> world_tileset() {
    auto set = TileSet::create();
    TilesetUtils::ensure_world_custom_data_schema(*set);
    // The source ids 4 and 9 differ from the positions 0 and 1, so mistaking one for the other
    // fails a test.
    TileSetAtlasSource* walls = set->add_atlas_source(4);
    walls->set_texture(picture(64, 32, 10));
    walls->set_texture_path("tilesets/test/walls.png");
    walls->set_texture_region_size({32, 32});
    walls->create_tile({0, 0});
    walls->create_tile({1, 0});
    TileSetAtlasSource* floor = set->add_atlas_source(9);
    floor->set_texture(picture(32, 64, 20));
    floor->set_texture_path("tilesets/test/floor.png");
    floor->set_texture_region_size({32, 32});
    // The 32 x 64 picture has room for two rows, but only the lower one gets a tile.
    floor->create_tile({0, 1});
    return set;
}

// Alternative 0 is the authored tile; higher numbers are its variants. The source has to exist,
// because its pointer is used unchecked.
TileData* tile(TileSet& set, int source, Vector2i atlas, int alternative = 0) {
    return set.get_atlas_source(source)->get_tile_data(atlas, alternative);
}

}  // namespace

TEST(TilesetWorld, MasterTilesetLoadsOnceAndAlreadyDeclaresTheSchema) {
    auto master = TilesetUtils::get_master_tileset();
    ASSERT_NE(master, nullptr);
    // Compares pointers: the second call has to hand back the same tileset, not an equal copy.
    EXPECT_EQ(TilesetUtils::get_master_tileset(), master);
    // False means that no layer had to be added.
    EXPECT_FALSE(TilesetUtils::ensure_world_custom_data_schema(*master));
    TileData* crystal = master->get_atlas_source(0)->get_tile_data({3, 7}, 0);
    // These values come from the packaged tileset, so editing this tile there means editing them
    // here too.
    EXPECT_FLOAT_EQ(TilesetUtils::get_tile_light_energy(crystal), 0.6f);
    // Passing false leaves alpha out of the text, which gives six digits instead of eight.
    EXPECT_EQ(TilesetUtils::get_tile_light_color(crystal).to_html(false), "7fe0ff");
    EXPECT_FLOAT_EQ(TilesetUtils::get_tile_light_scale(crystal), 1.0f);
    EXPECT_FALSE(TilesetUtils::get_tile_light_flicker(crystal));
    // Magma moves, so it carries no light of its own (braziers beside its pools light it).
    TileData* magma = master->get_atlas_source(0)->get_tile_data({0, 5}, 0);
    EXPECT_EQ(TilesetUtils::get_tile_category(magma), "magma");
    EXPECT_FLOAT_EQ(TilesetUtils::get_tile_light_energy(magma), 0.0f);
    EXPECT_EQ(magma->get_custom_data("water_effect").get<int>(), 4);
    // The review tools stand this lamp in the world as their light source.
    ASSERT_TRUE(master->has_source(6));
    TileData* lamp = master->get_atlas_source(6)->get_tile_data({0, 0}, 0);
    ASSERT_NE(lamp, nullptr);
    EXPECT_GT(TilesetUtils::get_tile_light_energy(lamp), 0.0f);
    EXPECT_GT(TilesetUtils::get_tile_light_scale(lamp), 0.0f);
}

TEST(TilesetWorld, SchemaIsAddedAroundLayersATilesetAlreadyHas) {
    auto set = TileSet::create();
    set->add_custom_data_layer();
    set->set_custom_data_layer_name(0, "light_energy");
    set->set_custom_data_layer_type(0, engine::CustomDataType::FLOAT);
    EXPECT_TRUE(TilesetUtils::ensure_world_custom_data_schema(*set));
    // The layer already present counts among the 11; adding light_energy a second time would give
    // 12.
    EXPECT_EQ(set->get_custom_data_layers_count(), 11);
    EXPECT_FALSE(TilesetUtils::ensure_world_custom_data_schema(*set));
    // Looked up by name, since a layer's index depends on what the tileset held before the schema
    // was added.
    EXPECT_EQ(set->get_custom_data_layer_type(set->get_custom_data_layer_by_name("move_offset")),
              engine::CustomDataType::VECTOR3I);
}

TEST(TilesetWorld, ReadersGiveDefaultsForMissingTilesAndValues) {
    auto set = world_tileset();
    TileData* wall = tile(*set, 4, {0, 0});
    EXPECT_FLOAT_EQ(TilesetUtils::get_tile_light_energy(nullptr), 0.0f);
    EXPECT_EQ(TilesetUtils::get_tile_light_color(wall), (Color{1, 1, 1, 1}));  // unset: white, not black
    EXPECT_FALSE(TilesetUtils::get_tile_light_flicker(wall));
    // The pair holds points first and percent second, as the values set below confirm.
    EXPECT_EQ(TilesetUtils::get_tile_move_speed(wall), (std::pair<int, int>{0, 0}));
    wall->set_custom_data("move_speed_points", -20);
    wall->set_custom_data("move_speed_percent", 15);
    EXPECT_EQ(TilesetUtils::get_tile_move_speed(wall), (std::pair<int, int>{-20, 15}));
    TilesetUtils::set_tile_category(wall, "wall");
    EXPECT_EQ(TilesetUtils::get_tile_category(wall), "wall");

    // Without layers there is nothing to read the values from, so the readers have to fall back to
    // their defaults instead of failing.
    auto bare = TileSet::create();  // no layers at all
    TileSetAtlasSource* s = bare->add_atlas_source(0);
    s->create_tile({0, 0});
    EXPECT_EQ(TilesetUtils::get_tile_move_speed(s->get_tile_data({0, 0}, 0)), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(TilesetUtils::get_tile_category(s->get_tile_data({0, 0}, 0)), "");
}

TEST(TilesetWorld, YSortVariantIsMadeOnceCopiesItsTileAndFollowsIt) {
    // The cache does not belong to any one tileset, so entries left by earlier tests are dropped
    // first.
    TilesetUtils::clear_ysort_cache();
    auto set = world_tileset();
    TileData* base = tile(*set, 4, {1, 0});
    base->set_texture_origin({0, -6});
    base->set_custom_data("light_energy", 0.5);
    base->set_custom_data("light_color", "#ff0000");

    // 0 names the authored tile, so a caller can use the result as it is even when no variant
    // could be made.
    EXPECT_EQ(TilesetUtils::alternative_for_y_sort(set.get(), 4, {3, 3}, 12), 0);  // no such tile
    EXPECT_EQ(TilesetUtils::alternative_for_y_sort(set.get(), 77, {0, 0}, 12), 0);  // no such source
    // The failed request must not leave a variant behind on a cell that has no tile.
    EXPECT_EQ(set->get_atlas_source(4)->get_alternative_tiles_count({3, 3}), 0);

    const int alt = TilesetUtils::alternative_for_y_sort(set.get(), 4, {1, 0}, 12);
    ASSERT_GT(alt, 0);
    // The same origin gives the same variant again, while origin 20 below needs one of its own.
    EXPECT_EQ(TilesetUtils::alternative_for_y_sort(set.get(), 4, {1, 0}, 12), alt);
    EXPECT_NE(TilesetUtils::alternative_for_y_sort(set.get(), 4, {1, 0}, 20), alt);
    TileData* variant = tile(*set, 4, {1, 0}, alt);
    EXPECT_EQ(variant->get_y_sort_origin(), 12);
    EXPECT_EQ(variant->get_texture_origin(), (Vector2i{0, -6}));
    // The variant records the alternative it was copied from, here the authored tile 0.
    EXPECT_EQ(variant->get_meta(TilesetUtils::RUNTIME_SOURCE_ALTERNATIVE), Value(0));
    EXPECT_EQ(TilesetUtils::get_tile_light_color(variant), (Color{1, 0, 0, 1}));
    // Leads from a variant back to its authored tile; an authored tile leads to itself.
    EXPECT_EQ(TilesetUtils::runtime_source_tile(set.get(), 4, {1, 0}, variant), base);
    EXPECT_EQ(TilesetUtils::runtime_source_tile(set.get(), 4, {1, 0}, base), base);

    // The authored tile changes during play; a refresh brings the variant along, its origin kept.
    base->set_custom_data("light_color", "#00ff00");
    auto material = std::make_shared<engine::Material>();
    base->set_material(material);
    // The same pointer comes back, so the variant is updated in place and cells that already use
    // its number show the change.
    EXPECT_EQ(TilesetUtils::refresh_runtime_tile(set.get(), 4, {1, 0}, variant), variant);
    EXPECT_EQ(TilesetUtils::get_tile_light_color(variant), (Color{0, 1, 0, 1}));
    EXPECT_EQ(variant->get_material(), material);
    EXPECT_EQ(variant->get_y_sort_origin(), 12);
    // Taken after the refresh above has brought the variant in step, so any further write would
    // show as a new version.
    const std::uint64_t version = set->get_version();
    TilesetUtils::refresh_runtime_alternative(set.get(), 4, {1, 0}, alt);
    EXPECT_EQ(set->get_version(), version);  // nothing differed: nothing written, no rebuild

    // A forgotten cache finds the variant on its tile instead of making another.
    const int count = set->get_atlas_source(4)->get_alternative_tiles_count({1, 0});
    // By now the tile has variants for origins 12 and 20, and the search has to pick the one for
    // 12.
    TilesetUtils::clear_ysort_cache();
    EXPECT_EQ(TilesetUtils::alternative_for_y_sort(set.get(), 4, {1, 0}, 12), alt);
    EXPECT_EQ(set->get_atlas_source(4)->get_alternative_tiles_count({1, 0}), count);
}

TEST(TilesetWorld, OpaqueTilesNeedEveryAnimationFrameOpaqueAndAreKeptOnTheTileset) {
    auto set = world_tileset();
    TileSetAtlasSource* walls = set->get_atlas_source(4);
    // The second animation frame takes the cell of tile (1, 0), so that tile has to go first.
    walls->remove_tile({1, 0});
    walls->set_tile_animation_frames_count({0, 0}, 2);  // frames (0, 0) and (1, 0)
    game::OpaqueTileSet tiles = TilesetUtils::opaque_tiles(*set);
    // Keys are made of source id, column and row. An animated tile is listed once, under its first
    // cell.
    EXPECT_TRUE(tiles.contains(game::MapChunk::tile_key(4, 0, 0)));
    EXPECT_TRUE(tiles.contains(game::MapChunk::tile_key(9, 0, 1)));
    EXPECT_TRUE(set->has_meta(TilesetUtils::OPAQUE_TILES_META));

    auto other = world_tileset();
    TileSetAtlasSource* w = other->get_atlas_source(4);
    w->remove_tile({1, 0});
    w->set_tile_animation_frames_count({0, 0}, 2);
    // Column 40 lies in the second frame (columns 32 to 63). The first frame stays opaque, so the
    // tile can only be turned down because of its animation.
    Image img = w->get_texture()->get_image();
    img.set_pixel(40, 7, Color{1, 1, 1, 0.5f});  // one half-transparent texel in the second frame
    w->set_texture(engine::Texture::create(img));
    game::OpaqueTileSet one;
    // The 0 is a position, not an id: it picks "walls", the source added first. The opaque "floor"
    // tile is not looked at, which is why the result can be empty.
    TilesetUtils::add_opaque_tiles(*other, 0, one);
    EXPECT_TRUE(one.empty());
    EXPECT_EQ(TilesetUtils::opaque_tiles(*set), tiles);  // kept: built once
}

TEST(TilesetWorld, PackingRepointsSourcesAtTheirPageBlocksOnce) {
    auto set = world_tileset();
    // Read before packing, because packing gives the source another texture.
    const Image before = set->get_atlas_source(4)->get_texture()->get_image();
    // An unpacked source owns its whole picture, so its block starts at (0, 0) and has the
    // picture's size.
    EXPECT_EQ(TilesetUtils::source_block(*set->get_atlas_source(4)), (engine::Rect2i{0, 0, 64, 32}));
    EXPECT_EQ(TilesetUtils::source_texture_name(*set->get_atlas_source(4)), "walls");
    ASSERT_TRUE(TextureAtlas::pack_tileset(set.get()));
    EXPECT_TRUE(set->has_meta(TextureAtlas::PACKED_META));
    EXPECT_FALSE(TextureAtlas::begin_tileset_pack(set.get()).has_value());  // never packed twice

    const TileSetAtlasSource* walls = set->get_atlas_source(4);
    EXPECT_TRUE(TextureAtlas::is_page(walls->get_texture().get()));
    EXPECT_FALSE(walls->get_use_texture_padding());
    const engine::Rect2i block = TilesetUtils::source_block(*walls);
    // Each 32 x 32 tile gets a border of one pixel all round and so takes 34 x 34; two side by
    // side make 68 x 34.
    EXPECT_EQ(block.size, (Vector2i{68, 34}));
    // The margin skips the first tile's border, and the separation of 2 skips the right border of
    // one tile and the left border of the next. Tile (1, 0) thus starts 1 + 32 + 2 = 35 pixels
    // into the block.
    EXPECT_EQ(walls->get_margins(), (block.position + Vector2i{1, 1}));
    EXPECT_EQ(walls->get_separation(), (Vector2i{2, 2}));
    // The name still tells the sources apart, although the texture is now a page that several of
    // them can share.
    EXPECT_EQ(TilesetUtils::source_texture_name(*walls), "walls");
    // Tile (1, 0) reads the same pixels from the page as from its old picture.
    const engine::Rect2i region = walls->get_tile_texture_region({1, 0});
    const Image page = walls->get_texture()->get_image();
    // Steps of 7 and 5 sample 5 rows of 7 pixels, enough to notice a shift or a swapped axis. In
    // the old picture the tile began at column 32.
    for (int y = 0; y < 32; y += 7)
        for (int x = 0; x < 32; x += 5)
            ASSERT_EQ(page.get_pixel(region.position.x + x, region.position.y + y), before.get_pixel(32 + x, y));
    EXPECT_TRUE(TextureAtlas::baked_pages(*set).empty());  // packed at run time, not baked
}

TEST(TilesetWorld, BakedPagesInstallOnMatchingTilesetsOnly) {
    auto baker = world_tileset();
    std::vector<Image> pictures = TextureAtlas::bake_pages(baker.get());
    // Both sources fit on one page. This has to stop the test on failure, since pictures[0] is
    // used below.
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_TRUE(TextureAtlas::bake_pages(baker.get()).empty());  // marked packed
    std::vector<std::shared_ptr<engine::Texture>> pages{engine::Texture::create(pictures[0])};

    // With no pages to install the call fails, but the tileset is still marked packed: it keeps
    // its own pictures and is not packed later.
    auto short_one = world_tileset();
    EXPECT_FALSE(TextureAtlas::install_baked_pages(short_one.get(), {}));
    EXPECT_TRUE(short_one->has_meta(TextureAtlas::PACKED_META));
    EXPECT_FALSE(short_one->has_meta(TextureAtlas::BAKED_META));
    EXPECT_FALSE(TextureAtlas::is_page(short_one->get_atlas_source(4)->get_texture().get()));

    // Built in the same way as the baker's tileset, so its sources match the layout of the baked
    // page.
    auto game_set = world_tileset();
    ASSERT_TRUE(TextureAtlas::install_baked_pages(game_set.get(), pages));
    EXPECT_TRUE(game_set->has_meta(TextureAtlas::BAKED_META));
    // The source has to hold the very texture passed in, not a copy of it.
    EXPECT_EQ(game_set->get_atlas_source(9)->get_texture(), pages[0]);
    const auto baked = TextureAtlas::baked_pages(*game_set);
    ASSERT_EQ(baked.size(), 1u);  // two sources on one page: listed once
    EXPECT_EQ(baked[0], pages[0]);
}
