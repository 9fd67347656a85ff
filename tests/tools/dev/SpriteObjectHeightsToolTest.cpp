// The height generator writes one grey-and-alpha strip per standing object without an
// authored height layer.

#include "tools/dev/sprite_object_heights_tool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/render/Image.h"
#include "src/world/object_pack.h"
#include "src/world/sprite_object_db.h"
#include "src/world/sprite_object_pictures.h"
#include "tests/src/world/world_test_dir.h"
#include "tools/content/world/object_pack_writer.h"
#include "tools/content/world/pixel_art.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Image;

// A post: opaque in its lower rows, a different colour per frame, transparent above.
Image post_strip(int frames) {
    // Frames lie side by side, 32 pixels each. In frame 2 the post starts at x = 2 * 32 + 10 = 74
    // with red 60 + 40 * 2 = 140; rows 0 to 7 stay empty in every frame.
    Image art(32 * frames, 64);
    for (int f = 0; f < frames; ++f) art.fill_rect({f * 32 + 10, 8, 12, 56}, Color::from_rgba8(60 + 40 * f, 90, 30, 255));
    return art;
}

// A catalogue over a scratch folder. A test fills layers, calls write() to turn them into packs
// and definitions, then calls run_tool(), which collects the tool's lines in out and err.
class HeightsToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<game::SpriteObjectDB>();
        owned->start(dir.path());
        // The tree takes ownership; db is only a borrowed pointer, valid as long as the tree.
        db = static_cast<game::SpriteObjectDB*>(tree.add_autoload(std::move(owned)));
    }
    // Writes one pack file per layer, all with pack number 0, and then primes the catalogue with
    // the definitions. It returns void because ASSERT_TRUE needs that; a failed open leaves only
    // this function, before the catalogue is primed.
    void write(const engine::Value& defs) {
        for (const auto& [layer, entries] : layers) {
            content::ObjectPackWriter pack(0);
            for (const auto& [id, picture] : entries) pack.add(id, content::encode_webp_lossless(picture));
            const std::string path = game::ObjectPack::path_of(dir.path(), game::ObjectPack::LAYER_EXTS().at(layer), 0);
            const auto bytes = pack.build();
            FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_TRUE(f);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        db->prime(defs);
    }
    // Returns the tool's status. Lines pile up in out and err from call to call, so a test that
    // runs the tool repeatedly clears what it wants to check afresh.
    int run_tool(const std::vector<std::string>& args) {
        tools::ToolRun run{tree, args, [this](std::string_view l) { out.emplace_back(l); },
                           [this](std::string_view l) { err.emplace_back(l); }};
        game::SpriteObjectPictures::of(*db, dir.path());  // the catalog's pictures read the fixture's packs
        return tools::SpriteObjectHeightsTool().run(run);
    }
    // Two levels deep and not created in advance, so the tool has to make the folders itself.
    [[nodiscard]] std::string out_dir() const { return dir.file("heights/deep"); }

    // Declared first and so destroyed last, after the tree and the catalogue that works on this
    // folder.
    world_test::TempDir dir;
    engine::SceneTree tree;
    game::SpriteObjectDB* db = nullptr;
    std::map<std::string, std::vector<std::pair<std::int32_t, Image>>> layers;
    std::vector<std::string> out;
    std::vector<std::string> err;
};

// Four objects, each a different case, of which only object 1 qualifies: object 2 lies on the
// ground, object 3 has a height layer and object 4 has no picture.
TEST_F(HeightsToolTest, WritesStandingObjectsWithoutAuthoredHeights) {
    layers["art"] = {{1, post_strip(4)}, {2, post_strip(1)}, {3, post_strip(1)}};
    // Nothing is drawn in this layer: its presence is enough to count as authored, whatever it
    // contains.
    layers["height"] = {{3, Image(32, 64, Image::Format::RGBA8)}};
    write(engine::Value::parse(R"([{"id": 1, "frames": 4, "stands": [[0, 1]]}, {"id": 2, "stance": "ground"},
                                  {"id": 3}, {"id": 4}])"));
    ASSERT_EQ(run_tool({out_dir()}), tools::TOOL_DONE);
    EXPECT_EQ(out, (std::vector<std::string>{"height maps written: 1"}));
    EXPECT_TRUE(err.empty());
    EXPECT_FALSE(fs::exists(out_dir() + "/2_height.png")) << "an object lying on the ground";
    EXPECT_FALSE(fs::exists(out_dir() + "/3_height.png")) << "an authored height layer";
    EXPECT_FALSE(fs::exists(out_dir() + "/4_height.png")) << "no picture";

    const auto written = Image::load(out_dir() + "/1_height.png");
    ASSERT_TRUE(written);
    EXPECT_EQ(written->get_format(), Image::Format::LA8);
    // The strip is as wide as the art: 4 frames of 32 pixels make 128.
    ASSERT_EQ(written->get_size(), (engine::Vector2i{128, 64}));
    bool some_height = false;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x) {
            const Color first = written->get_pixel(x, y);
            some_height = some_height || (first.a > 0.5f && first.r > 0.0f);
            // The frames of the post differ only in colour, so heights taken from its shape must
            // be equal. Pixel x = 5 of frame 3 is read at 3 * 32 + 5 = 101. ASSERT stops at the
            // first difference instead of reporting every pixel.
            for (int f = 1; f < 4; ++f) ASSERT_EQ(written->get_pixel(f * 32 + x, y), first) << "frame " << f << " at " << x << "," << y;
        }
    // Without this, a strip of zeros would satisfy the comparison of frames.
    EXPECT_TRUE(some_height);
    // Pixel (2, 2) lies outside the post, which begins at x = 10 and y = 8.
    EXPECT_EQ(written->get_pixel(2, 2).a, 0.0f) << "alpha follows the picture";
}

TEST_F(HeightsToolTest, AnEmptyCatalogWritesNothingAndCountsZero) {
    write(engine::Value::array());
    ASSERT_EQ(run_tool({out_dir()}), tools::TOOL_DONE);
    EXPECT_EQ(out, (std::vector<std::string>{"height maps written: 0"}));
    // Also requires the folder to exist, since is_empty throws on a missing path: an empty
    // catalogue still gets its output folder.
    EXPECT_TRUE(fs::is_empty(out_dir()));
}

TEST_F(HeightsToolTest, WrongArgumentsPrintTheUsageAndWriteNothing) {
    layers["art"] = {{1, post_strip(1)}};
    write(engine::Value::parse(R"([{"id": 1}])"));
    // No argument, one too many, a relative folder, and an absolute path that contains "..".
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {out_dir(), "extra"}, {"relative/out"}, {dir.file("a/../b")}}) {
        SCOPED_TRACE(args.size());
        err.clear();
        EXPECT_EQ(run_tool(args), tools::TOOL_USAGE);
        ASSERT_EQ(err.size(), 1u);
        EXPECT_TRUE(err[0].starts_with("generate_sprite_object_heights -- <out dir>")) << err[0];
    }
    // out is not cleared in the loop, so this covers all four runs.
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(fs::exists(out_dir()));
}

TEST_F(HeightsToolTest, AFailedWriteFailsTheRun) {
    layers["art"] = {{1, post_strip(1)}};
    write(engine::Value::parse(R"([{"id": 1}])"));
    // Creates the output folder too, so the picture's own path is the only obstacle.
    fs::create_directories(out_dir() + "/1_height.png");  // a folder where the picture goes
    EXPECT_EQ(run_tool({out_dir()}), tools::TOOL_FAILED);
    ASSERT_EQ(err.size(), 1u);
    EXPECT_TRUE(err[0].starts_with("GENERATE_SPRITE_OBJECT_HEIGHTS FAIL: cannot write ")) << err[0];
}

// The shipped catalogue: every standing object gets its derived map, none is taken for
// authored (a height layer baked into the packs would make the generator write nothing).
TEST(HeightsToolPackagedTest, WritesAMapForEveryStandingObjectOfTheShippedCatalogue) {
    const fs::path root = SOURCE_ROOT;
    world_test::TempDir dir;
    engine::SceneTree tree;
    auto owned = std::make_unique<game::SpriteObjectDB>();
    // Definitions and pictures come from the project's own folders; only the results go to the
    // scratch folder.
    owned->start((root / game::SpriteObjectDB::DEFS_SUBDIR).string());
    auto* db = static_cast<game::SpriteObjectDB*>(tree.add_autoload(std::move(owned)));
    game::SpriteObjectPictures::of(*db, (root / game::SpriteObjectPictures::PICTURES_SUBDIR).string());
    std::vector<std::int32_t> standing;
    // The expected list is built from the catalogue itself, so it follows the shipped objects as
    // they change.
    for (const std::int32_t id : db->ids())
        if (!db->lies_on_ground(id)) standing.push_back(id);
    // With no standing objects the count and the loop below would pass without checking anything.
    ASSERT_FALSE(standing.empty());

    std::vector<std::string> out, err;
    tools::ToolRun run{tree, {dir.file("heights")}, [&](std::string_view l) { out.emplace_back(l); },
                       [&](std::string_view l) { err.emplace_back(l); }};
    ASSERT_EQ(tools::SpriteObjectHeightsTool().run(run), tools::TOOL_DONE);
    EXPECT_TRUE(err.empty());
    // An exact count also catches a standing object that has no picture, since the generator skips
    // those.
    EXPECT_EQ(out, (std::vector<std::string>{"height maps written: " + std::to_string(standing.size())}));
    for (const std::int32_t id : standing) {
        const auto written = Image::load(dir.file("heights/" + std::to_string(id) + "_height.png"));
        ASSERT_TRUE(written) << id;
        EXPECT_EQ(written->get_format(), Image::Format::LA8) << id;
    }
}

}  // namespace
