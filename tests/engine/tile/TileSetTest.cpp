// Tilesets: custom-data layers with defaults and per-tile values, alternatives,
// animation frames, padded pictures, and the packaged description format.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/io/Json.h"
#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "engine/tile/TileSetDescription.h"

using namespace engine;

namespace {

// Checks tilesets from a single tile up to the saved description, mostly on one small atlas whose
// cells differ in colour. Fixture builds a set and one source; the source hands out the TileData
// that a test writes and reads back, while the loading and refusal tests get their sets from
// TileSetDescription. A layer has to be declared on the set before a tile can hold a value for it,
// and a tile has to be created before its data is used. The saving tests pass through to_value and
// from_value, with a callback that supplies a picture without reading a file.
std::shared_ptr<Texture> grid_picture(int cells_x, int cells_y, int tile) {
    Image image(cells_x * tile, cells_y * tile);
    // Integer division gives each cell one flat colour, 40 apart per column and row: cell (1, 0)
    // is (40, 0, 200) and cell (0, 0) is (0, 0, 200). A single pixel therefore tells which cell it
    // came from, which the padding test relies on. Column 6 reaches 240; a seventh step would pass
    // 255.
    for (int y = 0; y < image.get_height(); ++y)
        for (int x = 0; x < image.get_width(); ++x)
            image.set_pixel(x, y, Color::from_rgba8((x / tile) * 40, (y / tile) * 40, 200, 255));
    return Texture::create(std::move(image));
}

// Appends a layer and returns its index. The new layer is found as count - 1, which holds because
// adding without a position puts it last, so the order of calls in a test fixes the layer ids.
int add_layer(TileSet& set, const std::string& name, CustomDataType type) {
    set.add_custom_data_layer();
    const int index = set.get_custom_data_layers_count() - 1;
    set.set_custom_data_layer_name(index, name);
    set.set_custom_data_layer_type(index, type);
    return index;
}

// A set with one source under id 3, cut into 32 x 32 regions from a 128 x 64 picture. No tile
// exists yet, so each test creates the ones it needs. The id is deliberately not 0, and later
// lookups and the next-id check depend on it.
struct Fixture {
    std::shared_ptr<TileSet> set = TileSet::create();
    TileSetAtlasSource* source = nullptr;
    Fixture() {
        source = set->add_atlas_source(3);
        source->set_texture(grid_picture(4, 2, 32));
        source->set_texture_region_size({32, 32});
    }
};

}  // namespace

TEST(TileSet, CustomDataReadsTheTypeDefaultUntilSetAndNullForUndeclaredLayers) {
    Fixture f;
    add_layer(*f.set, "light_energy", CustomDataType::FLOAT);
    add_layer(*f.set, "category", CustomDataType::STRING);
    add_layer(*f.set, "collision", CustomDataType::BOOL);
    add_layer(*f.set, "light_color", CustomDataType::COLOR);
    add_layer(*f.set, "move_offset", CustomDataType::VECTOR3I);
    ASSERT_TRUE(f.source->create_tile({1, 0}));
    TileData* tile = f.source->get_tile_data({1, 0}, 0);
    ASSERT_NE(tile, nullptr);

    EXPECT_EQ(tile->get_custom_data("light_energy"), Value(0.0));
    EXPECT_EQ(tile->get_custom_data("category"), Value(""));
    EXPECT_EQ(tile->get_custom_data("collision"), Value(false));
    EXPECT_EQ(tile->get_custom_data("move_offset"), Value::array({0, 0, 0}));
    // Reading a default does not store it: the getter answers 0.0 while has_custom_data still says
    // false.
    EXPECT_FALSE(tile->has_custom_data("light_energy"));
    EXPECT_TRUE(tile->get_custom_data("no_such_layer").is_null());

    // Taken before both writes, so the check below needs only a strict rise and does not fix how
    // much one write adds.
    const std::uint64_t before = f.set->get_version();
    tile->set_custom_data("light_energy", 0.8);
    tile->set_custom_data("category", "magma");
    EXPECT_GT(f.set->get_version(), before);  // layers on the set rebuild
    EXPECT_EQ(tile->get_custom_data("light_energy"), Value(0.8));
    // "category" was the second layer added, so its id is 1.
    EXPECT_EQ(tile->get_custom_data_by_layer_id(1), Value("magma"));
    EXPECT_TRUE(tile->has_custom_data("category"));
    tile->set_custom_data("no_such_layer", 5);  // ignored
    EXPECT_TRUE(tile->get_custom_data("no_such_layer").is_null());

    // Inserting a layer in front shifts the stored values with their layers.
    f.set->add_custom_data_layer(0);
    // The insertion moved "light_energy" from index 0 to 1 and "category" from 1 to 2. Lookups by
    // name must still find 0.8, and the new layer must not inherit the value that used to sit at
    // index 0.
    f.set->set_custom_data_layer_name(0, "layer");
    f.set->set_custom_data_layer_type(0, CustomDataType::STRING);
    EXPECT_EQ(tile->get_custom_data("light_energy"), Value(0.8));
    EXPECT_EQ(tile->get_custom_data("layer"), Value(""));
    // The index is looked up by name because the insertion changed it; a fixed 0 would remove the
    // new layer instead. Afterwards "category" slides back from 2 to 1 and must keep its value.
    f.set->remove_custom_data_layer(f.set->get_custom_data_layer_by_name("light_energy"));
    EXPECT_EQ(tile->get_custom_data("category"), Value("magma"));
    EXPECT_TRUE(tile->get_custom_data("light_energy").is_null());
}

TEST(TileSet, AlternativesHaveTheirOwnDataAndIds) {
    Fixture f;
    ASSERT_TRUE(f.source->create_tile({0, 1}));
    EXPECT_FALSE(f.source->create_tile({0, 1}));           // taken
    EXPECT_FALSE(f.source->create_tile({1024, 0}));        // atlas coordinates stay below 1,024
    // The base tile counts as alternative 0, so a tile without extras reports 1 and the first
    // created ids are 1 and 2.
    EXPECT_EQ(f.source->get_alternative_tiles_count({0, 1}), 1);
    const int a = f.source->create_alternative_tile({0, 1});
    const int b = f.source->create_alternative_tile({0, 1});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(f.source->create_alternative_tile({0, 1}, 2), -1);  // id in use
    EXPECT_EQ(f.source->create_alternative_tile({3, 1}), -1);     // no such tile
    f.source->get_tile_data({0, 1}, a)->set_y_sort_origin(12);
    // Each alternative owns its data: the origin written to one must not show up in the base tile.
    EXPECT_EQ(f.source->get_tile_data({0, 1}, 0)->get_y_sort_origin(), 0);
    EXPECT_EQ(f.source->get_tile_data({0, 1}, a)->get_y_sort_origin(), 12);
    f.source->remove_alternative_tile({0, 1}, a);
    f.source->remove_alternative_tile({0, 1}, 0);  // the base tile stays
    EXPECT_FALSE(f.source->has_alternative_tile({0, 1}, a));
    EXPECT_TRUE(f.source->has_alternative_tile({0, 1}, 0));
    // Ids 0 and 2 are left here, yet the answer is 3 and not the freed 1, so an id kept elsewhere
    // cannot come to mean another alternative.
    EXPECT_EQ(f.source->create_alternative_tile({0, 1}), 3);  // ids are not reused

    // A copy of the base tile, changed on its own afterwards.
    f.source->get_tile_data({0, 1}, 0)->set_z_index(4);
    // With no alternative named, the base tile is the one copied. Its z index must be set before
    // the call, as the copy takes the values of that moment.
    const int copy = f.source->duplicate_alternative_tile({0, 1});
    ASSERT_EQ(copy, 4);
    EXPECT_EQ(f.source->get_tile_data({0, 1}, copy)->get_z_index(), 4);
    f.source->get_tile_data({0, 1}, copy)->set_z_index(1);
    EXPECT_EQ(f.source->get_tile_data({0, 1}, 0)->get_z_index(), 4);
    // There is no alternative 99 to copy, so the call reports -1 and creates nothing.
    EXPECT_EQ(f.source->duplicate_alternative_tile({0, 1}, 99), -1);

    EXPECT_EQ(f.set->add_atlas_source(3), nullptr);  // source id taken
    // The next id is one past the highest in use, 3 + 1, and the refused add above has not used it
    // up.
    EXPECT_EQ(f.set->get_next_source_id(), 4);
}

TEST(TileSet, AnimationFramesAndRegionsFollowTheGrid) {
    Fixture f;
    // Margins shift the whole grid and separation widens its step to 32 + 1 = 33. Frame 1 thus
    // starts at x = 2 + 33 = 35, and frame 2, in the second row, at y = 1 + 33 = 34.
    f.source->set_margins({2, 1});
    f.source->set_separation({1, 1});
    ASSERT_TRUE(f.source->create_tile({0, 0}));
    f.source->set_tile_animation_frames_count({0, 0}, 3);
    f.source->set_tile_animation_columns({0, 0}, 2);
    // The frames cover 0 to 0.25, 0.25 to 0.5 and 0.5 to 1 second. Times past the total wrap
    // round, so 1.1 is read as 0.1 and lands in frame 0 again.
    f.source->set_tile_animation_frame_duration({0, 0}, 0, 0.25f);
    f.source->set_tile_animation_frame_duration({0, 0}, 1, 0.25f);
    f.source->set_tile_animation_frame_duration({0, 0}, 2, 0.5f);
    EXPECT_EQ(f.source->get_tile_texture_region({0, 0}, 0), (Rect2i{2, 1, 32, 32}));
    EXPECT_EQ(f.source->get_tile_texture_region({0, 0}, 1), (Rect2i{35, 1, 32, 32}));
    EXPECT_EQ(f.source->get_tile_texture_region({0, 0}, 2), (Rect2i{2, 34, 32, 32}));  // wrapped after 2 columns
    EXPECT_FLOAT_EQ(f.source->get_tile_animation_total_duration({0, 0}), 1.0f);
    EXPECT_EQ(f.source->get_tile_animation_frame_at({0, 0}, 0.1), 0);
    EXPECT_EQ(f.source->get_tile_animation_frame_at({0, 0}, 0.3), 1);
    EXPECT_EQ(f.source->get_tile_animation_frame_at({0, 0}, 0.9), 2);
    EXPECT_EQ(f.source->get_tile_animation_frame_at({0, 0}, 1.1), 0);
}

TEST(TileSet, PaddedPictureRepeatsEachTilesOwnEdge) {
    Fixture f;
    ASSERT_TRUE(f.source->create_tile({1, 0}));
    const TextureRef padded = f.source->get_runtime_texture();
    ASSERT_NE(padded, f.source->get_texture());
    const Rect2i region = f.source->get_runtime_tile_texture_region({1, 0});
    // Padding adds one pixel on every side, making each cell 34 wide: column 1 starts at 34 and
    // its tile one pixel further in, at 35.
    EXPECT_EQ(region, (Rect2i{35, 1, 32, 32}));
    const Image image = padded->get_image();
    // The tile's top-left pixel in the unpadded picture, (40, 0, 200). Its left neighbour there is
    // (0, 0, 200), so a border copied from the wrong side would fail the checks below.
    const Color inside = f.source->get_texture()->get_image().get_pixel(32, 0);
    EXPECT_EQ(image.get_pixel(35, 1), inside);
    EXPECT_EQ(image.get_pixel(34, 1), inside);  // border: the tile's own left column, not its neighbour's
    EXPECT_EQ(image.get_pixel(34, 0), inside);  // corner
    // Without padding the runtime texture is the original one and the region loses its offset.
    // Texture and region change together, so they have to be read under the same setting.
    f.source->set_use_texture_padding(false);
    EXPECT_EQ(f.source->get_runtime_texture(), f.source->get_texture());
    EXPECT_EQ(f.source->get_runtime_tile_texture_region({1, 0}), (Rect2i{32, 0, 32, 32}));
}

TEST(TileSetDescription, LoadsThePackagedMasterTileset) {
    std::string error;
    // Picture paths in the description are relative to the source root. The callback joins them to
    // it for loading, while the source keeps the relative form, as checked below.
    auto set = TileSetDescription::load(std::filesystem::path(SOURCE_ROOT) / "tilesets/global.json", &error,
                                        [](const std::string& path) {
                                            return Texture::load((std::filesystem::path(SOURCE_ROOT) / path).string());
                                        });
    ASSERT_NE(set, nullptr) << error;
    EXPECT_EQ(set->get_tile_size(), (Vector2i{32, 32}));
    EXPECT_GE(set->get_source_count(), 2);
    EXPECT_TRUE(set->has_custom_data_layer_by_name("light_energy"));
    EXPECT_EQ(set->get_custom_data_layer_type(set->get_custom_data_layer_by_name("light_color")), CustomDataType::COLOR);
    const TileSetAtlasSource* terrain = set->get_atlas_source(0);
    ASSERT_NE(terrain, nullptr);
    ASSERT_NE(terrain->get_texture(), nullptr);
    EXPECT_EQ(terrain->get_texture_path(), "tilesets/global/terrain.png");
    EXPECT_EQ(terrain->get_tile_animation_frames_count({0, 5}), 1);  // magma is one still frame its material moves
    const TileData* magma = terrain->get_tile_data({0, 5}, 0);
    ASSERT_NE(magma, nullptr);
    EXPECT_EQ(magma->get_custom_data("category"), Value("magma"));
    const TileData* crystal = terrain->get_tile_data({3, 7}, 0);  // a tile that glows
    ASSERT_NE(crystal, nullptr);
    EXPECT_DOUBLE_EQ(crystal->get_custom_data("light_energy").get<double>(), 0.6);
}

TEST(TileSetDescription, SaveAndLoadKeepEveryField) {
    // The values set here are meant to differ from what a new source or tile holds, because a
    // field lost in saving would otherwise come back unnoticed as its default.
    Fixture f;
    add_layer(*f.set, "move_speed_points", CustomDataType::INT);
    f.source->set_meta("name", "walls");
    f.source->set_texture_path("tilesets/test/walls.png");
    f.source->set_margins({1, 2});
    f.source->set_use_texture_padding(false);
    ASSERT_TRUE(f.source->create_tile({2, 1}));
    f.source->set_tile_animation_frames_count({2, 1}, 2);
    f.source->set_tile_animation_frame_duration({2, 1}, 1, 0.5f);
    TileData* base = f.source->get_tile_data({2, 1}, 0);
    base->set_texture_origin({0, -8});
    base->set_modulate({1, 0.5f, 0.5f, 1});
    base->set_z_index(2);
    base->set_custom_data("move_speed_points", -20);
    // An explicit id leaves 1 to 4 unused. Loading must restore 5 itself and not number the
    // alternatives afresh.
    const int alt = f.source->create_alternative_tile({2, 1}, 5);
    f.source->get_tile_data({2, 1}, alt)->set_flip_h(true);
    f.source->get_tile_data({2, 1}, alt)->set_y_sort_origin(9);

    const Value saved = TileSetDescription::to_value(*f.set);
    auto loaded = TileSetDescription::from_value(saved, nullptr, [](const std::string&) { return grid_picture(4, 2, 32); });
    ASSERT_NE(loaded, nullptr);
    // Comparing the two saved forms covers what to_value writes. A field it left out would be
    // missing from both and still match, so the lines below also read some values directly.
    EXPECT_EQ(TileSetDescription::to_value(*loaded), saved);
    const TileSetAtlasSource* source = loaded->get_atlas_source(3);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->get_tile_data({2, 1}, 0)->get_custom_data("move_speed_points"), Value(-20));
    EXPECT_TRUE(source->get_tile_data({2, 1}, 5)->get_flip_h());
    EXPECT_FLOAT_EQ(source->get_tile_animation_frame_duration({2, 1}, 1), 0.5f);
}

TEST(TileSetDescription, MetadataIsSavedButRunTimeCachesAreNot) {
    Fixture f;
    f.set->set_meta("atlas_baked", true);
    // A leading underscore marks an entry as a cache. It is left out of the saved form for the set
    // and for its sources alike.
    f.set->set_meta("_opaque_tiles", Value::array({1, 2}));
    f.source->set_meta("name", "walls");
    f.source->set_meta("atlas_source_block", Value::array({0, 0, 34, 34}));
    f.source->set_meta("_cache", 7);

    const Value saved = TileSetDescription::to_value(*f.set);
    auto loaded = TileSetDescription::from_value(saved, nullptr, [](const std::string&) { return grid_picture(4, 2, 32); });
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->get_meta("atlas_baked"), Value(true));
    EXPECT_FALSE(loaded->has_meta("_opaque_tiles"));
    const TileSetAtlasSource* source = loaded->get_atlas_source(3);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->get_meta("atlas_source_block"), Value::array({0, 0, 34, 34}));
    EXPECT_EQ(source->get_meta("name"), Value("walls"));
    EXPECT_FALSE(source->has_meta("_cache"));
    // A set without metadata writes no "meta" entry, so existing files stay as they are.
    Fixture plain;
    EXPECT_FALSE(TileSetDescription::to_value(*plain.set).contains("meta"));
}

TEST(TileSetDescription, RefusesWhatIsNotATilesetDescription) {
    std::string error;
    // Three refusals: an array in place of an object, an unknown format number, and two sources
    // sharing id 1. Only the last one's message is checked.
    EXPECT_EQ(TileSetDescription::from_value(Value::array(), &error), nullptr);
    EXPECT_EQ(TileSetDescription::from_value(Value{{"format", 9}}, &error), nullptr);
    EXPECT_EQ(TileSetDescription::from_value(
                  Value{{"format", 1}, {"sources", Value::array({Value{{"id", 1}}, Value{{"id", 1}}})}}, &error),
              nullptr);
    EXPECT_NE(error.find("repeated"), std::string::npos);
    // A tile out of range is skipped; the rest loads.
    auto set = TileSetDescription::from_value(
        Value{{"format", 1},
              {"sources", Value::array({Value{{"id", 0},
                                              {"tiles", Value::array({Value{{"atlas", {2000, 0}}},
                                                                      Value{{"atlas", {1, 1}}}})}}})}},
        &error, nullptr);
    // Column 2000 is beyond the limit of 1,024, so only tile (1, 1) is left to count. The null
    // callback shows that tiles load without a picture.
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->get_atlas_source(0)->get_tiles_count(), 1);
}
