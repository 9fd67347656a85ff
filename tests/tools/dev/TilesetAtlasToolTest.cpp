// The atlas baker on a small packaged tree of its own: two stages, their lines and refusals.
#include "tools/dev/tileset_atlas_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/render/Image.h"
#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "engine/tile/TileSetDescription.h"
#include "tests/src/world/world_test_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::Image;

// A tileset with a packable source "ground" (two 32-pixel tiles, left red, right blue) and a
// source "tower" whose one tile spans two cells, which packing leaves on its own picture.
class TilesetAtlasToolTest : public ::testing::Test {
protected:
    // Writes the two pictures and the description that names them, and only then points the data
    // root at the folder, because texture paths in the description are relative to that root. The
    // tower's tile has size_in_atlas [1, 2], which is what keeps it from being packed.
    void SetUp() override {
        fs::create_directories(root() / "tilesets" / "global");
        Image ground(64, 32);
        ground.fill_rect({0, 0, 32, 32}, Color(1, 0, 0, 1));
        ground.fill_rect({32, 0, 32, 32}, Color(0, 0, 1, 1));
        ASSERT_TRUE(ground.save_png((root() / "tilesets/global/ground.png").string()));
        Image tower(32, 64);
        tower.fill_rect({0, 0, 32, 64}, Color(0, 1, 0, 1));
        ASSERT_TRUE(tower.save_png((root() / "tilesets/global/tower.png").string()));
        const engine::Value description = engine::Value::parse(R"({"format": 1, "tile_size": [32, 32],
          "sources": [
            {"id": 0, "name": "ground", "texture": "tilesets/global/ground.png", "texture_region_size": [32, 32],
             "margins": [0, 0], "separation": [0, 0],
             "tiles": [{"atlas": [0, 0], "size_in_atlas": [1, 1]}, {"atlas": [1, 0], "size_in_atlas": [1, 1]}]},
            {"id": 1, "name": "tower", "texture": "tilesets/global/tower.png", "texture_region_size": [32, 32],
             "margins": [0, 0], "separation": [0, 0],
             "tiles": [{"atlas": [0, 0], "size_in_atlas": [1, 2]}]}]})");
        // The write returns something that is true on failure, hence ASSERT_FALSE.
        ASSERT_FALSE(engine::Json::write_file(root() / "tilesets/global.json", description, 1));
        engine::Paths::set_data_root(root());
    }
    // The data root is global to the process, so it is cleared here. Otherwise later tests would
    // read from this test's folder.
    void TearDown() override { engine::Paths::set_data_root({}); }

    fs::path root() const { return dir.path(); }
    // Runs one stage with a new tool object, so whatever the second stage knows of the first comes
    // from the files on disk. Both line lists are emptied first, which lets a test compare them
    // with this run's output alone.
    int stage(std::vector<std::string> args) {
        out.clear();
        err.clear();
        tools::ToolRun run{tree, std::move(args), [this](std::string_view l) { out.emplace_back(l); },
                           [this](std::string_view l) { err.emplace_back(l); }};
        return tools::TilesetAtlasTool().run(run);
    }
    // The first line printed (the counts; the elapsed time follows).
    std::string first_out() const { return out.empty() ? "" : out.front(); }

    world_test::TempDir dir;
    engine::SceneTree tree;
    std::vector<std::string> out, err;
};

// Walks through the whole bake in its required order: "pages" writes the page picture, then
// "tileset" rewrites the description to use it and deletes the picture that moved. A further run
// of each stage must then be refused.
TEST_F(TilesetAtlasToolTest, BothStagesMoveThePackableSourceOntoAPage) {
    ASSERT_EQ(stage({"pages"}), tools::TOOL_DONE) << (err.empty() ? "" : err[0]);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], "BAKE_TILESET_ATLAS pages=1");
    EXPECT_TRUE(out[1].starts_with("BAKE_TILESET_ATLAS pages elapsed_ms=")) << out[1];
    EXPECT_TRUE(fs::is_regular_file(root() / "tilesets/atlas/page_0.png"));
    EXPECT_TRUE(fs::exists(root() / "tilesets/global/ground.png"));  // the first stage deletes nothing

    ASSERT_EQ(stage({"tileset"}), tools::TOOL_DONE) << (err.empty() ? "" : err[0]);
    ASSERT_EQ(out.size(), 2u);
    // The ground source is the one that moved. The tower is the one kept, and its picture must
    // still exist because its source goes on reading it.
    EXPECT_EQ(out[0], "BAKE_TILESET_ATLAS pages=1 pictures_moved=1 kept=1");
    EXPECT_TRUE(out[1].starts_with("BAKE_TILESET_ATLAS tileset elapsed_ms=")) << out[1];
    EXPECT_FALSE(fs::exists(root() / "tilesets/global/ground.png"));
    EXPECT_TRUE(fs::exists(root() / "tilesets/global/tower.png"));

    // The saved tileset reads the page, with the markers the client's start-up looks for,
    // and each tile still shows its own pixels.
    const auto saved = engine::TileSetDescription::load(root() / "tilesets/global.json");
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->has_meta("atlas_baked"));
    // Source ids survive the bake: 0 is still the ground and 1 still the tower, so map cells that
    // refer to a source by id keep their meaning.
    const engine::TileSetAtlasSource* ground = saved->get_atlas_source(0);
    ASSERT_TRUE(ground && ground->get_texture());
    EXPECT_EQ(ground->get_texture_path(), "tilesets/atlas/page_0.png");
    EXPECT_TRUE(ground->has_meta("atlas_source_block"));
    EXPECT_EQ(ground->get_meta("atlas_source_name"), "ground");
    EXPECT_EQ(saved->get_atlas_source(1)->get_texture_path(), "tilesets/global/tower.png");
    const Image page = ground->get_texture()->get_image();
    // The region comes from the saved tileset, not from a position written into the test, so the
    // packer may place tiles anywhere on the page. Two opposite corners are read, (0, 0) and (31,
    // 31) within the region, to show that the whole 32-pixel tile arrived and not only its start.
    for (const auto& [tile, colour] : {std::pair{engine::Vector2i{0, 0}, Color(1, 0, 0, 1)},
                                       std::pair{engine::Vector2i{1, 0}, Color(0, 0, 1, 1)}}) {
        const engine::Rect2i region = ground->get_tile_texture_region(tile);
        EXPECT_EQ(page.get_pixel(region.position.x, region.position.y), colour) << tile.x;
        EXPECT_EQ(page.get_pixel(region.position.x + 31, region.position.y + 31), colour) << tile.x;
    }

    // Baked once, both stages refuse to bake again.
    EXPECT_EQ(stage({"pages"}), tools::TOOL_FAILED);
    EXPECT_EQ(err, (std::vector<std::string>{"BAKE_TILESET_ATLAS pages failed: the tileset packs to no pages"}));
    EXPECT_TRUE(fs::exists(root() / "tilesets/atlas/page_0.png"));  // the pages in use stay
    // Now one page is on disk while the baked tileset packs to none. The mismatch stops the stage
    // before it touches the description again.
    EXPECT_EQ(stage({"tileset"}), tools::TOOL_FAILED);
    ASSERT_EQ(err.size(), 1u);
    EXPECT_TRUE(err[0].starts_with("BAKE_TILESET_ATLAS tileset failed: the 1 imported pages are not what"))
        << err[0];
}

TEST_F(TilesetAtlasToolTest, WrongArgumentsAndMissingInputsFail) {
    // The word after the tag is the stage name. It is echoed only when exactly one argument was
    // given, so no argument and two arguments both leave two spaces before "failed", while the
    // unknown "atlas" is shown. The last case has a valid name but no page on disk, as the first
    // stage has not run.
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{}, "BAKE_TILESET_ATLAS  failed: usage: -- pages | -- tileset"},
        {{"pages", "tileset"}, "BAKE_TILESET_ATLAS  failed: usage: -- pages | -- tileset"},
        {{"atlas"}, "BAKE_TILESET_ATLAS atlas failed: usage: -- pages | -- tileset"},
        {{"tileset"},
         "BAKE_TILESET_ATLAS tileset failed: the 0 imported pages are not what the tileset packs to — was `pages` "
         "run on this checkout, and imported?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stage(c.args), tools::TOOL_FAILED) << c.line;
        EXPECT_EQ(err, (std::vector<std::string>{c.line}));
        EXPECT_TRUE(out.empty()) << c.line;
    }
    // None of the refused runs may have deleted a source picture, above all the "tileset" one,
    // since that is the stage that deletes.
    EXPECT_TRUE(fs::exists(root() / "tilesets/global/ground.png"));

    // Without the description both stages must fail in the same way, each under its own name.
    fs::remove(root() / "tilesets/global.json");
    for (const char* name : {"pages", "tileset"}) {
        EXPECT_EQ(stage({name}), tools::TOOL_FAILED);
        EXPECT_EQ(err, (std::vector<std::string>{"BAKE_TILESET_ATLAS " + std::string(name) +
                                                 " failed: cannot load tilesets/global"}));
    }
}

// This small tileset packs to one page, so page_1 and page_2 can only be left-overs. They must go,
// because the second stage compares the pages it finds with what the tileset packs to. The file
// notes.png lies in the same folder but is not named like a page, so the sweep must leave it.
TEST_F(TilesetAtlasToolTest, PagesOfAnEarlierLargerPackingAreRemoved) {
    fs::create_directories(root() / "tilesets/atlas");
    // No page_0 among them: the sweep must not stop at the first gap.
    for (const char* stale : {"page_1.png", "page_2.png", "notes.png"})
        ASSERT_TRUE(Image(8, 8).save_png((root() / "tilesets/atlas" / stale).string()));
    ASSERT_EQ(stage({"pages"}), tools::TOOL_DONE);
    EXPECT_FALSE(fs::exists(root() / "tilesets/atlas/page_1.png"));
    EXPECT_FALSE(fs::exists(root() / "tilesets/atlas/page_2.png"));
    EXPECT_TRUE(fs::exists(root() / "tilesets/atlas/notes.png"));
    // The second stage accepts the swept folder, with notes.png still in it.
    EXPECT_EQ(stage({"tileset"}), tools::TOOL_DONE) << (err.empty() ? "" : err[0]);
}

TEST_F(TilesetAtlasToolTest, APictureOutsideThePackagedFoldersIsNeverDeleted) {
    // A tileset whose packable picture lives under data/: it moves onto the page, but the
    // file is left where it is.
    fs::create_directories(root() / "data");
    // The picture is moved and the description is changed to match, so the source stays packable
    // and only its folder differs from the other tests.
    fs::rename(root() / "tilesets/global/ground.png", root() / "data/ground.png");
    auto description = engine::Json::read_file(root() / "tilesets/global.json");
    ASSERT_TRUE(description);
    (*description)["sources"][0]["texture"] = "data/ground.png";
    ASSERT_FALSE(engine::Json::write_file(root() / "tilesets/global.json", *description, 1));
    ASSERT_EQ(stage({"pages"}), tools::TOOL_DONE);
    ASSERT_EQ(stage({"tileset"}), tools::TOOL_DONE) << (err.empty() ? "" : err[0]);
    // The count is the same as for a packaged picture: pictures_moved tells how many sources went
    // onto a page, not how many files were deleted.
    EXPECT_EQ(first_out(), "BAKE_TILESET_ATLAS pages=1 pictures_moved=1 kept=1");
    EXPECT_TRUE(fs::exists(root() / "data/ground.png"));
}

}  // namespace
