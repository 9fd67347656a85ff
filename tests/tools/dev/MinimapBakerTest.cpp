// The minimap overview: straight-alpha compositing, mean colours, floor pictures and their
// places, and a bake of a small two-chunk map with a tileset of its own.

#include "tools/dev/minimap_baker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/render/Texture.h"
#include "engine/tile/TileData.h"
#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "src/world/map_chunk.h"
#include "src/world/object_pack.h"
#include "src/world/sprite_object_db.h"
#include "src/world/sprite_object_pictures.h"
#include "tests/src/world/world_test_dir.h"
#include "tools/content/world/chunk_record_writer.h"
#include "tools/content/world/object_pack_writer.h"
#include "tools/content/world/pixel_art.h"
#include "tools/dev/minimap_overviews_tool.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Image;
using tools::MinimapBaker;

// Pictures hold 8 bits a channel: one step of 1/255 either way.
void expect_colour(const Color& got, const Color& want) {
    // The small addition takes up floating-point error. A stored half is 127 or 128 of 255, about
    // 0.002 off and well inside the step of about 0.004.
    constexpr double STEP = 1.0 / 255 + 1e-6;
    EXPECT_NEAR(got.r, want.r, STEP);
    EXPECT_NEAR(got.g, want.g, STEP);
    EXPECT_NEAR(got.b, want.b, STEP);
    EXPECT_NEAR(got.a, want.a, STEP);
}

TEST(MinimapBakerTest, StraightAlphaOver) {
    struct Case {
        const char* what;
        Color below, above, result;
    };
    // In the half over half row the alpha is 0.5 + 0.5 × 0.5 = 0.75, red is 0.5 / 0.75 = 2/3 and
    // blue is 0.25 / 0.75 = 1/3. In the last row the alpha is 0, so a plain division would be 0 /
    // 0; the result has to be transparent black.
    const Case cases[] = {
        {"opaque over anything", {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}},
        {"over transparent keeps its own colour", {0, 0, 0, 0}, {1, 0.5f, 0, 0.5f}, {1, 0.5f, 0, 0.5f}},
        {"half over opaque mixes", {0, 0, 1, 1}, {1, 0, 0, 0.5f}, {0.5f, 0, 0.5f, 1}},
        {"half over half: not premultiplied", {0, 0, 1, 0.5f}, {1, 0, 0, 0.5f}, {2.0f / 3, 0, 1.0f / 3, 0.75f}},
        {"nothing over nothing", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lower colour comes first; swapped arguments would fail the first row.
        expect_colour(MinimapBaker::over(c.below, c.above), c.result);
    }
}

TEST(MinimapBakerTest, MeanColourWeighsByAlphaOverTheClippedRegion) {
    Image picture(4, 2);
    picture.set_pixel(0, 0, {1, 0, 0, 1});
    picture.set_pixel(1, 0, {0, 0, 1, 0.5f});  // half as much blue
    // The alphas add up to 1.5, so red weighs 1 / 1.5 and blue 0.5 / 1.5. The mean alpha divides
    // by all four pixels of the region, the two transparent ones included.
    expect_colour(MinimapBaker::mean_colour(picture, {0, 0, 2, 2}), {2.0f / 3, 0, 1.0f / 3, 1.5f / 4});
    {
        SCOPED_TRACE("all transparent");
        // The total weight is 0 here, so there is no colour to divide out and the result is
        // transparent black.
        expect_colour(MinimapBaker::mean_colour(picture, {2, 0, 2, 2}), {0, 0, 0, 0});
    }
    {
        SCOPED_TRACE("clipped to the picture");
        // Only pixel (0, 0) is left of the region. The alpha is 1 and not 1/4, so the mean is
        // taken over the pixels that remain after clipping.
        expect_colour(MinimapBaker::mean_colour(picture, {-1, -1, 2, 2}), {1, 0, 0, 1});
    }
    {
        SCOPED_TRACE("outside");
        expect_colour(MinimapBaker::mean_colour(picture, {9, 9, 2, 2}), {0, 0, 0, 0});
    }
}

TEST(MinimapBakerTest, FloorFilesAndTheSmallestRectangle) {
    EXPECT_EQ(MinimapBaker::floor_file(0), "floor_0.png");
    EXPECT_EQ(MinimapBaker::floor_file(3), "floor_3.png");
    // A minus sign becomes the letter m in the file name.
    EXPECT_EQ(MinimapBaker::floor_file(-2), "floor_m2.png");

    // Cells 10..19 across and 5..7 down, in two pictures that overlap at (12, 6).
    Image left(5, 3), right(8, 1);
    left.fill_rect({0, 0, 5, 3}, {0, 0, 1, 1});
    right.fill_rect({0, 0, 8, 1}, {1, 0, 0, 0.5f});
    // The rectangle runs from the smaller corner, (10, 5), to the larger end, x = max(15, 20) and
    // y = max(8, 7), which gives 10 by 3 cells.
    const tools::CellPicture floor = MinimapBaker::compose({{{10, 5}, left}, {{12, 6}, right}});
    EXPECT_EQ(floor.origin, (engine::Vector2i{10, 5}));
    EXPECT_EQ(floor.image.get_size(), (engine::Vector2i{10, 3}));
    // Picture pixels count from the origin: (2, 1) is cell (12, 6). The order of the list decides
    // what lies on top, and red over blue needs the right picture to come second.
    expect_colour(floor.image.get_pixel(2, 1), {0.5f, 0, 0.5f, 1});  // the later one laid over
    // Cell (19, 6) is covered by the right picture alone and keeps its half alpha.
    expect_colour(floor.image.get_pixel(9, 1), {1, 0, 0, 0.5f});
    {
        SCOPED_TRACE("nothing drawn");
        expect_colour(floor.image.get_pixel(9, 0), {0, 0, 0, 0});
    }
    // With no pictures there is no rectangle, and the result is an empty image rather than an
    // error.
    EXPECT_TRUE(MinimapBaker::compose({}).image.is_empty());
}

// A tileset of two 32 × 32 tiles: (0, 0) red, (1, 0) green at half modulate alpha.
std::shared_ptr<engine::TileSet> fixture_tiles() {
    Image sheet(64, 32);
    sheet.fill_rect({0, 0, 32, 32}, {1, 0, 0, 1});
    sheet.fill_rect({32, 0, 32, 32}, {0, 1, 0, 1});
    auto tiles = std::make_shared<engine::TileSet>();
    tiles->set_tile_size({32, 32});
    auto source = std::make_unique<engine::TileSetAtlasSource>();
    source->set_texture(engine::Texture::create(sheet));
    source->set_texture_region_size({32, 32});
    source->create_tile({0, 0});
    source->create_tile({1, 0});
    // The modulate belongs to the tile and not to the sheet: the green in the picture is opaque,
    // and the half alpha shows only if the baker applies it.
    source->get_tile_data({1, 0}, 0)->set_modulate({1, 1, 1, 0.5f});
    // A mirrored and turned variant of the red tile: placed, it draws the same tile.
    const int turned = source->create_alternative_tile({0, 0}, 1);
    source->get_tile_data({0, 0}, turned)->set_flip_h(true);
    source->get_tile_data({0, 0}, turned)->set_flip_v(true);
    source->get_tile_data({0, 0}, turned)->set_transpose(true);
    // The move leaves source empty, so all tile data has to be set before it. The 0 is the source
    // id that the cells refer to.
    tiles->add_source(std::move(source), 0);
    return tiles;
}

// A cell is x, y, source id, atlas column, atlas row and variant. Positions count within the
// chunk, which is 32 cells wide, so column 31 of chunk -1 is world column -1. The overlay layer is
// left out when it has no cells.
std::vector<std::uint8_t> chunk_with(std::vector<content::TileCell> ground, std::vector<content::TileCell> over = {}) {
    content::ChunkRecordWriter w;
    w.layer("Ground", ground);
    if (!over.empty()) w.layer("GroundOverlay", over);
    return w.build();
}

// Each test fills region files under map, calls bake and then reads the files in out and the
// collected messages. Without add_catalogue both catalogue pointers stay null, which is how the
// tests with tiles only run.
class MinimapBakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        map = dir.file("maps/isle");
        // Only the map folder is created below; a bake into an out folder that does not exist yet
        // has to create it.
        out = dir.file("minimaps/isle");
        fs::create_directories(map);
    }
    void write_region(const std::string& name, const content::RegionFileWriter& region) const {
        ASSERT_TRUE(content::write_file((fs::path(map) / name).string(), region.build()));
    }
    // A catalogue of one 2 × 2 object standing on its bottom-right cell: red, green / blue, white.
    void add_catalogue() {
        Image art(64, 64);
        art.fill_rect({0, 0, 32, 32}, {1, 0, 0, 1});
        art.fill_rect({32, 0, 32, 32}, {0, 1, 0, 1});
        art.fill_rect({0, 32, 32, 32}, {0, 0, 1, 1});
        art.fill_rect({32, 32, 32, 32}, {1, 1, 1, 1});
        content::ObjectPackWriter pack(0);
        pack.add(OBJECT, content::encode_webp_lossless(art));
        const std::string packs = dir.file("objects");
        fs::create_directories(packs);
        // The reader's own path function names the file, so that the catalogue finds it under the
        // name it looks for.
        ASSERT_TRUE(content::write_file(game::ObjectPack::path_of(packs, ".art.qspr", OBJECT), pack.build()));
        db = std::make_unique<game::SpriteObjectDB>();
        db->start(packs);
        // The anchor counts from 0, so [1, 1] in an object of [2, 2] cells is the bottom-right
        // one.
        db->prime(engine::Value::parse(R"([{"id": 7, "size": [2, 2], "anchor": [1, 1]}])"));
        pictures = &game::SpriteObjectPictures::of(*db, packs);
    }
    bool bake() {
        // The three callbacks take progress lines, warnings and errors, in that order. They copy
        // the text into strings because a string_view does not keep it alive, and the strings
        // outlast the baker, which is gone when bake returns.
        MinimapBaker baker(fixture_tiles(), "fixture", db.get(), pictures,
                           {[this](std::string_view l) { lines.emplace_back(l); },
                            [this](std::string_view l) { warnings.emplace_back(l); },
                            [this](std::string_view l) { errors.emplace_back(l); }});
        // The last argument goes into the manifest as the start of each texture_path; the pictures
        // themselves are written to out.
        return baker.bake("isle", map, out, "data/minimaps/isle");
    }

    static constexpr std::int32_t OBJECT = 7;
    // Members are destroyed in reverse order, so the catalogue below goes before the folder it was
    // started on.
    world_test::TempDir dir;
    std::string map, out;
    std::vector<std::string> lines, warnings, errors;
    std::unique_ptr<game::SpriteObjectDB> db;
    // Points at an object obtained by reference from SpriteObjectPictures::of; the fixture does
    // not own it.
    game::SpriteObjectPictures* pictures = nullptr;
};

TEST_F(MinimapBakeTest, AnObjectReachingPastItsChunkColoursTheNeighbouringCells) {
    add_catalogue();
    content::RegionFileWriter region;
    // Standing on the first cell of chunk (0, 0): its other three cells lie in the chunks
    // to the left and above. The chunk to the left, earlier in chunk order, has a green
    // tile (half alpha) under the object's blue cell and another one beside it.
    content::ChunkRecordWriter with_object;
    // One object is three numbers: its id and then the two coordinates of its standing cell in the
    // chunk.
    with_object.ints(game::MapChunk::OBJECTS, std::vector<std::int32_t>{OBJECT, 0, 0});
    region.add({0, 0, 0}, with_object.build());
    region.add({-1, 0, 0}, chunk_with({{31, 0, 0, 1, 0, 0}, {30, 0, 0, 1, 0, 0}}));
    write_region("region_a.qmap", region);

    ASSERT_TRUE(bake()) << (errors.empty() ? "" : errors[0]);
    // The message after << is evaluated only when the check fails, and then there is a first
    // warning to show.
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    const auto manifest = engine::Json::read_file(fs::path(out) / "overview.json");
    ASSERT_TRUE(manifest);
    // Places are in pixels of 32 to a cell: the leftmost cell is -2 and the topmost -1, giving -64
    // and -32. Three by two cells make 96 by 64.
    EXPECT_EQ((*manifest)["floors"]["0"]["origin"], engine::Value::parse("[-64.0, -32.0]"));
    EXPECT_EQ((*manifest)["floors"]["0"]["size"], engine::Value::parse("[96.0, 64.0]"));
    const auto picture = Image::load(out + "/floor_0.png");
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->get_size(), (engine::Vector2i{3, 2}));
    struct Cell {
        int x, y;
        Color colour;
    };
    // Adding (-2, -1) to a pixel gives its world cell. Pixel (1, 1) shows the drawing order: the
    // opaque blue hides the green, while the green laid over the blue would give half of each.
    const Cell cells[] = {
        {0, 0, {0, 0, 0, 0}},      // world (-2, -1): nothing
        {1, 0, {1, 0, 0, 1}},      // world (-1, -1): the object's top-left, in the chunk above-left
        {2, 0, {0, 1, 0, 1}},      // world (0, -1): its top-right, in the chunk above
        {0, 1, {0, 1, 0, 0.5f}},   // world (-2, 0): the left chunk's own tile
        {1, 1, {0, 0, 1, 1}},      // world (-1, 0): the later chunk's object over the earlier tile
        {2, 1, {1, 1, 1, 1}},      // world (0, 0): the standing cell
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        expect_colour(picture->get_pixel(c.x, c.y), c.colour);
    }
}

TEST_F(MinimapBakeTest, AFlippedAndTurnedTileHasThePlainTilesColour) {
    content::RegionFileWriter region;
    // The two cells differ only in the last number, the variant, and that picks the mirrored and
    // turned red tile.
    region.add({0, 0, 0}, chunk_with({{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 1}}));
    write_region("region_a.qmap", region);
    ASSERT_TRUE(bake()) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    const auto picture = Image::load(out + "/floor_0.png");
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->get_size(), (engine::Vector2i{2, 1}));
    expect_colour(picture->get_pixel(0, 0), {1, 0, 0, 1});
    expect_colour(picture->get_pixel(1, 0), picture->get_pixel(0, 0));
}

TEST_F(MinimapBakeTest, TwoChunksOnTwoFloorsMakeTwoPicturesAndTheManifest) {
    content::RegionFileWriter region;
    // Floor 0: cells 10..19 × 5..7 red, with a half-alpha green tile over (12, 6).
    std::vector<content::TileCell> red;
    for (int y = 5; y <= 7; ++y)
        for (int x = 10; x <= 19; ++x) red.push_back({x, y, 0, 0, 0, 0});
    // The second overlay cell names an atlas position that has no tile and the third a source that
    // does not exist. Neither stops the bake; each brings one warning.
    region.add({0, 0, 0}, chunk_with(red, {{12, 6, 0, 1, 0, 0}, {13, 6, 0, 7, 7, 0}, {14, 6, 4, 0, 0, 0}}));
    // Column 31 of chunk -1 is world column -1, hence the origin of -32 pixels for this floor.
    region.add({-1, 0, -2}, chunk_with({{31, 0, 0, 0, 0, 0}}));
    // An empty record counts as a chunk but covers no cells. If it did, floor 0 would reach far
    // beyond the 10 by 3 cells expected below.
    region.add({5, 5, 0}, {});  // listed, empty
    write_region("region_a.qmap", region);
    fs::create_directories(out);
    // Leftovers of an earlier bake: no chunk lies on floor 5 now, so its picture and the import
    // file beside it have to go. The notes have no floor file name and stay.
    std::ofstream(fs::path(out) / "floor_5.png") << "stale";
    std::ofstream(fs::path(out) / "floor_5.png.import") << "stale";
    std::ofstream(fs::path(out) / "notes.png") << "kept";

    ASSERT_TRUE(bake()) << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(errors.empty());
    // The chunk count includes the empty one, and the floors are listed from the lowest up.
    EXPECT_EQ(lines.back(), "MINIMAP_OVERVIEW map=isle chunks=3 floors=[-2,0]");
    EXPECT_EQ(warnings.size(), 2u) << "a missing tile and a missing source, once each";

    const auto manifest = engine::Json::read_file(fs::path(out) / "overview.json");
    ASSERT_TRUE(manifest);
    EXPECT_EQ((*manifest)["format_version"], 1);
    EXPECT_EQ((*manifest)["map_id"], "isle");
    EXPECT_EQ((*manifest)["tile_size"], 32);
    EXPECT_EQ((*manifest)["authored_chunk_count"], 3);
    const engine::Value& floor0 = (*manifest)["floors"]["0"];
    EXPECT_EQ(floor0["texture_path"], "data/minimaps/isle/floor_0.png");
    // The first red cell is (10, 5), times 32. The size is 10 × 32 by 3 × 32.
    EXPECT_EQ(floor0["origin"], engine::Value::parse("[320.0, 160.0]"));
    EXPECT_EQ(floor0["size"], engine::Value::parse("[320.0, 96.0]"));
    EXPECT_EQ((*manifest)["floors"]["-2"]["texture_path"], "data/minimaps/isle/floor_m2.png");
    EXPECT_EQ((*manifest)["floors"]["-2"]["origin"], engine::Value::parse("[-32.0, 0.0]"));

    const auto picture = Image::load(out + "/floor_0.png");
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->get_size(), (engine::Vector2i{10, 3}));
    expect_colour(picture->get_pixel(0, 0), {1, 0, 0, 1});
    // Green at modulate alpha 0.5 over red: half of each (8-bit rounding aside).
    const Color mixed = picture->get_pixel(2, 1);
    EXPECT_NEAR(mixed.r, 0.5, 0.01);
    EXPECT_NEAR(mixed.g, 0.5, 0.01);
    EXPECT_NEAR(mixed.a, 1.0, 0.01);
    EXPECT_TRUE(fs::exists(out + "/floor_m2.png"));
    EXPECT_FALSE(fs::exists(out + "/floor_5.png"));
    EXPECT_FALSE(fs::exists(out + "/floor_5.png.import"));
    EXPECT_TRUE(fs::exists(out + "/notes.png"));
}

TEST_F(MinimapBakeTest, AnUnreadableChunkFailsAndKeepsTheOldOverview) {
    fs::create_directories(out);
    std::ofstream(fs::path(out) / "overview.json") << "{\"old\": true}\n";
    std::ofstream(fs::path(out) / "floor_0.png") << "old";
    content::RegionFileWriter region;
    // A good chunk beside the broken one, so that there would be something to draw if the bake did
    // not give up as a whole.
    region.add({0, 0, 0}, chunk_with({{1, 1, 0, 0, 0, 0}}));
    region.add({1, 0, 0}, {'Q', 'M', 'C', 'X', 0, 0, 0, 0, 9, 9});  // no chunk record
    write_region("region_a.qmap", region);
    EXPECT_FALSE(bake());
    ASSERT_EQ(errors.size(), 1u);
    // The text goes on with a path that changes from run to run, so only its beginning is
    // compared.
    EXPECT_TRUE(errors[0].starts_with("Cannot read authored chunk (1, 0, 0) in ")) << errors[0];
    const auto kept = engine::Json::read_file(fs::path(out) / "overview.json");
    ASSERT_TRUE(kept);
    // The old manifest is still in place with its content, so a failed bake must not touch it
    // before it knows that the chunks can be read.
    EXPECT_EQ((*kept)["old"], true);
    EXPECT_TRUE(fs::exists(out + "/floor_0.png"));
}

TEST(MinimapOverviewsToolTest, AnUnknownMapStopsTheRunBeforeAnythingIsWritten) {
    world_test::TempDir root;
    // Only isle exists. It is also named first, so a run that checked each map just before baking
    // it would already have started on isle.
    fs::create_directories(fs::path(root.path()) / "data" / "maps" / "isle");
    engine::Paths::set_data_root(root.path());
    engine::SceneTree tree;
    std::vector<std::string> err;
    tools::ToolRun run{tree, {"isle", "atlantis"}, [](std::string_view) {}, [&](std::string_view l) { err.emplace_back(l); }};
    // An unknown map counts as wrong usage, and the message names the one that is unknown.
    EXPECT_EQ(tools::MinimapOverviewsTool().run(run), tools::TOOL_USAGE);
    EXPECT_EQ(err, (std::vector<std::string>{"Unknown authored map: atlantis"}));
    EXPECT_FALSE(fs::exists(fs::path(root.path()) / "data" / "minimaps"));
    // Words that would lead to another folder, or name none, are refused with the same status.
    for (const char* word : {"../isle", "isle/..", ""}) {
        err.clear();
        tools::ToolRun bad{tree, {word}, [](std::string_view) {}, [&](std::string_view l) { err.emplace_back(l); }};
        EXPECT_EQ(tools::MinimapOverviewsTool().run(bad), tools::TOOL_USAGE) << word;
    }
    // The folder disappears with root, so the shared data root must not go on pointing at it.
    engine::Paths::set_data_root({});
}

}  // namespace
