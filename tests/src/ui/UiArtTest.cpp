// The committed interface art is what the generator makes today, in the
// sizes and column layouts the frame, buttons and bars cut it by.

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "tools/content/ui/ui_art.h"

namespace {

namespace fs = std::filesystem;
const fs::path ROOT = SOURCE_ROOT;

TEST(UiArt, CommittedPicturesAreUpToDate) {
    const auto art = ui_art::make_ui_art();
    EXPECT_EQ(art.size(), 3u + 32u + 4u + 6u + 2u + 1u + 23u + 9u + 14u);  // the item slot, then the overhead bars and badges, the menu icons, the loot bubbles
    for (const auto& [path, picture] : art) {
        SCOPED_TRACE(path);
        const auto committed = engine::Image::load((ROOT / path).string());
        ASSERT_TRUE(committed) << "missing; run content_ui";
        EXPECT_TRUE(committed->converted(engine::Image::Format::RGBA8) == picture) << "stale; run content_ui";
    }
}

TEST(UiArt, EveryFolderItClearsHoldsOnlyWhatItMakes) {
    // The generator empties these folders before writing: a file of another
    // generator in one of them would be lost on every run.
    const auto art = ui_art::make_ui_art();
    for (const std::string& folder : ui_art::ui_art_folders()) {
        SCOPED_TRACE(folder);
        for (const auto& entry : fs::recursive_directory_iterator(ROOT / folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string relative = fs::relative(entry.path(), ROOT).generic_string();
            EXPECT_TRUE(art.contains(relative)) << relative << " is not made here";
        }
    }
}

TEST(UiArt, SizesAndRepeatableColumns) {
    const auto art = ui_art::make_ui_art();
    struct Case {
        std::string path;
        int width, height;
        int tile_from, tile_to;  // columns that repeat: each equals its neighbour (none: 0, 0)
    };
    const std::string refined = "assets/images/ui/minimap_refined/", exp = "assets/images/ui/experience_pixel/",
                      party = "assets/images/ui/party_panel_refined/";
    const Case cases[] = {
        {refined + "minimap_frame_9slice.png", 32, 32, 10, 21},
        {refined + "window_grain.png", 64, 64, 0, 0},
        {refined + "buttons/blank_normal.png", 20, 20, 5, 14},
        {refined + "buttons/close_pressed.png", 20, 20, 0, 0},
        {exp + "exp_track.png", 176, 8, 8, 167},
        {exp + "base_fill.png", 176, 8, 8, 167},
        {exp + "class_fill.png", 176, 8, 8, 167},
        {exp + "exp_frame.png", 176, 8, 8, 167},
        {party + "bar_track.png", 176, 20, 9, 166},
        {party + "bar_frame.png", 176, 20, 9, 166},
        {party + "hp_fill.png", 176, 20, 9, 166},
        {party + "mana_fill.png", 176, 20, 9, 166},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(art.contains(c.path));
        const engine::Image& picture = art.at(c.path);
        EXPECT_EQ(picture.get_width(), c.width);
        EXPECT_EQ(picture.get_height(), c.height);
        for (int x = c.tile_from + 1; x <= c.tile_to; ++x)
            for (int y = 0; y < picture.get_height(); ++y)
                ASSERT_EQ(picture.get_pixel(x, y), picture.get_pixel(x - 1, y)) << "column " << x << " row " << y;
    }
    // The fills start inside the bars' insets: the experience fill at column 3, the resource fill at column 8.
    EXPECT_EQ(art.at(exp + "base_fill.png").get_pixel(2, 3).a, 0.0f);
    EXPECT_GT(art.at(exp + "base_fill.png").get_pixel(3, 3).a, 0.0f);
    EXPECT_EQ(art.at(party + "hp_fill.png").get_pixel(7, 10).a, 0.0f);
    EXPECT_GT(art.at(party + "hp_fill.png").get_pixel(8, 10).a, 0.0f);
    EXPECT_EQ(art.at(party + "hp_fill.png").get_pixel(167, 10).a, 0.0f);
}

}  // namespace
