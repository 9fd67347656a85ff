// The fixed review of "gpt-atra": its view table and manifest, and runs of the client off-screen
// on the generated map — ten views with their pictures at their sizes, refusals that write
// nothing, and failures that say why.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/io/Json.h"
#include "engine/render/Image.h"
#include "src/world/map_chunk.h"
#include "tests/tools/dev/review_tool_run.h"
#include "tools/dev/map_review_capture.h"

namespace {

namespace fs = std::filesystem;
using reviewrun::run_tool;
using reviewrun::ScratchDir;
using tools::MapReviewCapture;

// Reads in binary mode so that the bytes compare exactly with the generated text. A file that
// cannot be opened gives an empty string, which then fails the comparison in the test.
std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MapReviewCaptureTest, ManifestListsTheViewsWithSortedKeysAndPairsAsText) {
    const std::string text =
        MapReviewCapture::manifest_text(MapReviewCapture::manifest(MapReviewCapture::views(), 212));
    // Checks only the start of the text: two spaces of indent, keys in alphabetical order at the
    // top level, and a focus written as the string "(128, 124)" instead of an array.
    ASSERT_EQ(text.rfind("{\n  \"loaded_chunks\": 212,\n  \"map\": \"gpt-atra\",\n  \"views\": [\n    {\n      "
                         "\"focus\": \"(128, 124)\"",
                         0),
              0u)
        << text;
    const auto manifest = engine::Json::parse(text);
    ASSERT_TRUE(manifest.has_value());
    const auto& views = (*manifest)["views"];
    ASSERT_EQ(views.size(), 10u);
    // The order counts as well as the names: other tests here pick views by index, 0 for the plaza
    // and 9 for the overview.
    const char* names[] = {"plaza-day", "city-overview", "plaza-night", "cathedral",        "farms",
                           "village",   "mountains",     "hunting",     "hunting-dawn-fog", "overview"};
    for (std::size_t i = 0; i < views.size(); ++i) EXPECT_EQ(views[i]["name"], names[i]);
    EXPECT_FALSE(views[0].contains("size")) << "the default size is not written";
    EXPECT_EQ(views[1]["size"], "(1536, 1280)");
    EXPECT_EQ(views[2]["hour"], 23.0);
    // Flags appear only on the views that set them. A reader of the manifest must take an absent
    // weather or fog_review as off, as no false is written.
    EXPECT_EQ(views[6]["weather"], true);
    EXPECT_FALSE(views[6].contains("fog_review"));
    EXPECT_EQ(views[8]["fog_review"], true);
    EXPECT_FALSE(views[8].contains("weather"));
    EXPECT_EQ(views[9]["zoom"], 0.12);
    EXPECT_EQ(views[9]["size"], "(1024, 1024)");
}

TEST(MapReviewCaptureTest, AViewShowsOnlyTheChunksItsRectangleOverlaps) {
    // The rectangle is centred on the middle of the focus cell, 128.5 and 124.5. With 32 pixels a
    // cell, 1536 / 1.25 / 32 = 38.4, so x runs from 128.5 - 19.2 = 109.3 to 147.7 and y from 110.1
    // to 138.9. Chunks are 32 cells wide, so chunk 4 starts at 128 and chunk 2 ends at 96.
    const MapReviewCapture::View plaza = MapReviewCapture::views()[0];  // 1536 × 1152 at 1.25: 38.4 × 28.8 cells
    EXPECT_TRUE(MapReviewCapture::view_shows_chunk(plaza, 4, 3));       // the focus cell's own chunk
    EXPECT_TRUE(MapReviewCapture::view_shows_chunk(plaza, 3, 3));       // x 109.3 reaches into chunk 3
    EXPECT_FALSE(MapReviewCapture::view_shows_chunk(plaza, 2, 3));
    EXPECT_FALSE(MapReviewCapture::view_shows_chunk(plaza, 4, 5));  // y 138.9 stops short of 160
    MapReviewCapture::View edge = plaza;
    // Negative cells need chunk borders rounded down: cell -1 belongs to chunk -1, where plain
    // integer division would put it in chunk 0.
    edge.focus = {-1, -1};
    edge.zoom = 1.0;
    edge.size = engine::Vector2i{64, 64};  // cells -1.5 .. 0.5: both sides of the origin
    EXPECT_TRUE(MapReviewCapture::view_shows_chunk(edge, -1, -1));
    EXPECT_TRUE(MapReviewCapture::view_shows_chunk(edge, 0, 0));
    EXPECT_FALSE(MapReviewCapture::view_shows_chunk(edge, 1, 0));
    const MapReviewCapture::View overview = MapReviewCapture::views()[9];
    EXPECT_TRUE(MapReviewCapture::view_shows_chunk(overview, 0, 0));
    // At zoom 0.12 the 1024 pixels span about 267 cells. As the view also shows chunk 0, its right
    // edge lies below 299, well short of chunk 12, which starts at cell 384.
    EXPECT_FALSE(MapReviewCapture::view_shows_chunk(overview, 12, 0));
}

TEST(MapReviewCaptureTest, ArgumentsOtherThanOneAbsoluteFolderEndWithStatusTwoAndWriteNothing) {
    const ScratchDir dir("map-review-args");
    const fs::path out = dir.path() / "out";
    // No word, a relative path, an empty word and one folder too many.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"relative/out"},
        {""},
        {out.string(), (dir.path() / "second").string()},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.empty() ? "(none)" : args[0]);
        const auto result = run_tool("map_review_capture", args, dir.path() / "user");
        // Status 2 stands for a wrong call and 1 for a run that failed, so a wrong call must not
        // print a FAIL line either.
        EXPECT_EQ(result.status, 2) << result.err;
        EXPECT_EQ(result.err.find("FAIL"), std::string::npos) << result.err;
        EXPECT_EQ(result.out.find("MAP_REVIEW_LOADED"), std::string::npos);
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(dir.path() / "second"));
        // The relative word must not turn up as a folder below the user directory either.
        EXPECT_FALSE(fs::exists(dir.path() / "user" / "relative"));
    }
}

TEST(MapReviewCaptureTest, ARunWithoutAnyRendererIsRefusedBeforeWriting) {
    const ScratchDir dir("map-review-headless");
    reviewrun::RunOptions options;
    // Without drawing there is no renderer to take pictures with. The run has to notice this
    // before it makes the output folder, as the last check shows.
    options.draw = false;
    const auto result = run_tool("map_review_capture", {(dir.path() / "out").string()}, dir.path() / "user", options);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("MAP_REVIEW FAIL: A real GPU renderer is required"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(dir.path() / "out"));
}

// Sets up a project root for the runs below, naming the map whose folder is to be absent. One test
// runs on it as it is, the other then makes the folder itself and puts a single region file in it.
void root_without_map(const fs::path& root) {
    reviewrun::link_project_root(root, "gpt-atra");
}

TEST(MapReviewCaptureTest, AMissingMapFolderFailsInsteadOfPicturingNothing) {
    const ScratchDir dir("map-review-nomap");
    root_without_map(dir.path() / "root");
    reviewrun::RunOptions options;
    options.data_root = dir.path() / "root";
    const auto result = run_tool("map_review_capture", {(dir.path() / "out").string()}, dir.path() / "user", options);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("MAP_REVIEW FAIL: No packaged map folder data/maps/gpt-atra"), std::string::npos)
        << result.err;
    // The map folder is looked up before the output folder is made, so a refused run leaves
    // nothing to clean up.
    EXPECT_FALSE(fs::exists(dir.path() / "out"));
}

TEST(MapReviewCaptureTest, AViewOverNoBuiltChunkFailsTheRun) {
    const ScratchDir dir("map-review-farmap");
    const fs::path root = dir.path() / "root";
    root_without_map(root);
    // Only the far east column of floor 0: none of it lies under the first view, the plaza.
    fs::create_directories(root / "data" / "maps" / "gpt-atra");
    // With one real region file the map folder exists, so the run gets past the missing-folder
    // refusal and fails later, at the first view with nothing built under it.
    fs::copy_file(fs::path(SOURCE_ROOT) / "data" / "maps" / "gpt-atra" / "region_f0_x12.qmap",
                  root / "data" / "maps" / "gpt-atra" / "region_f0_x12.qmap");
    reviewrun::RunOptions options;
    options.data_root = root;
    const auto result = run_tool("map_review_capture", {(dir.path() / "out").string()}, dir.path() / "user", options);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("MAP_REVIEW FAIL: No chunk of the map was built under the view plaza-day"),
              std::string::npos)
        << result.err;
    // The output folder itself may exist by now; what must be absent is a picture of empty ground
    // and a manifest that would pass for a finished run.
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "plaza-day.png"));
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "capture-views.json"));
}

TEST(MapReviewCaptureTest, TenViewsArePicturedAtTheirSizesWithTheManifest) {
    const ScratchDir dir("map-review-run");
    // Neither folder of this path exists yet, so the run has to make the parent as well.
    const fs::path out = dir.path() / "nested" / "out";
    const auto result = run_tool("map_review_capture", {out.string()}, dir.path() / "user");
    ASSERT_EQ(result.status, 0) << result.err;
    // The expected chunk count is read from the map's own index, so this test keeps working when
    // the map gains or loses chunks.
    const auto index = game::MapChunk::map_index(std::string(SOURCE_ROOT) + "/data/maps/gpt-atra");
    EXPECT_NE(result.out.find("MAP_REVIEW_LOADED map=gpt-atra chunks=" + std::to_string(index.size()) + "\n"),
              std::string::npos)
        << result.out;

    const std::string text = read_text(out / "capture-views.json");
    // The whole text is compared, built from the same view table and chunk count, so a view added
    // to the table needs no change here.
    EXPECT_EQ(text, MapReviewCapture::manifest_text(
                        MapReviewCapture::manifest(MapReviewCapture::views(), static_cast<int>(index.size()))));
    for (const MapReviewCapture::View& view : MapReviewCapture::views()) {
        SCOPED_TRACE(view.name);
        // A view without a size of its own is pictured at the default size, the same case in which
        // the manifest leaves the size out.
        const engine::Vector2i size = view.size.value_or(MapReviewCapture::DEFAULT_SIZE);
        const auto picture = engine::Image::load((out / (view.name + ".png")).string());
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->get_width(), size.x);
        EXPECT_EQ(picture->get_height(), size.y);
        // Each view comes with two companion pictures, one for height and one for shadow; only
        // their presence is checked.
        EXPECT_TRUE(fs::exists(out / (view.name + "-height.png")));
        EXPECT_TRUE(fs::exists(out / (view.name + "-shadow.png")));
        EXPECT_NE(result.out.find("ACTUAL_MAP_CAPTURE " + view.name + " visible_top_floor=4"), std::string::npos);
    }
    // Day and night differ: the night picture is darker on the whole.
    const auto day = engine::Image::load((out / "plaza-day.png").string());
    const auto night = engine::Image::load((out / "plaza-night.png").string());
    ASSERT_TRUE(day && night);
    // Adds up the colour channels of every 16th pixel in both directions, which is 96 * 72 samples
    // for a picture of 1536 × 1152. The sum is not divided by the number of samples, so it
    // compares only pictures of the same size.
    const auto brightness = [](const engine::Image& image) {
        double sum = 0;
        for (int y = 0; y < image.get_height(); y += 16)
            for (int x = 0; x < image.get_width(); x += 16) {
                const auto c = image.get_pixel(x, y);
                sum += c.r + c.g + c.b;
            }
        return sum;
    };
    // Asks for a clear gap of at least 30 percent, so that small drawing differences cannot decide
    // the result.
    EXPECT_LT(brightness(*night), brightness(*day) * 0.7);
}

TEST(MapReviewCaptureTest, APictureThatCannotBeWrittenFailsTheRunWithoutAManifest) {
    const ScratchDir dir("map-review-unwritable");
    const fs::path out = dir.path() / "out";
    // A folder at the picture's path blocks the write whatever rights the user has, which a
    // read-only folder would not do for an administrator. It also shows that an output folder that
    // already exists is accepted.
    fs::create_directories(out / "plaza-day.png");  // a folder where the first picture goes
    const auto result = run_tool("map_review_capture", {out.string()}, dir.path() / "user");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("MAP_REVIEW FAIL: cannot write " + (out / "plaza-day.png").string()), std::string::npos)
        << result.err;
    // The manifest must not be there after a failed write, so its presence can be taken as the
    // sign of a complete set of pictures.
    EXPECT_FALSE(fs::exists(out / "capture-views.json"));
}

}  // namespace
