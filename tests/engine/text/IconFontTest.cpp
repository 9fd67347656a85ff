/*
 * Checks the path from a set and icon name to a code point, to the glyph's text and to the font
 * that draws it. The first tests run over the shipped table and faces; the others build a small
 * data root in the temporary directory and leave out or damage parts of it. A table is read when
 * an IconFont is built, so each change to the files is followed by a new one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Value.h"
#include "engine/text/IconFont.h"
#include "engine/text/Utf8.h"
#include "tests/engine/text/TextFixture.h"

using namespace engine;
using engine::testing::TextFixture;

using IconFontTest = TextFixture;

TEST_F(IconFontTest, ShippedTableNamesGlyphsBySetAndName) {
    IconFont icons(library);
    EXPECT_TRUE(icons.problems().empty());
    EXPECT_EQ(icons.set_names(), (std::vector<std::string>{"brands", "regular", "solid"}));
    EXPECT_EQ(icons.code_point("solid", "sun"), 0xF185u);
    EXPECT_EQ(icons.code_point("solid", "moon"), 0xF186u);
    EXPECT_EQ(icons.glyph("solid", "sun"), utf8::encode(0xF185));
    EXPECT_FALSE(icons.glyph("regular", "gem").empty());
    EXPECT_EQ(icons.glyph("solid", "no-such-icon"), "");
    // An unknown set behaves like an unknown name: an empty string or a null font, never an
    // exception.
    EXPECT_EQ(icons.glyph("light", "sun"), "");
    EXPECT_EQ(icons.font("light"), nullptr);
    // Spaces between icons come from the interface faces, not as missing-glyph boxes.
    auto run = icons.font("solid")->shape(icons.glyph("solid", "sun") + " " + icons.glyph("solid", "gear"), 20);
    ASSERT_EQ(run->glyphs.size(), 3u);
    // Glyph 0 is the one a font draws for a character it lacks.
    for (const auto& g : run->glyphs) EXPECT_NE(g.glyph, 0u);
    EXPECT_EQ(run->glyphs[0].face_index, 0);
    // Index 0 is the set's own face; a higher one is a fallback, here the face that supplies the
    // space.
    EXPECT_GT(run->glyphs[1].face_index, 0);
    // Names the interface relies on.
    for (const char* name : {"shield-halved", "volume-xmark", "volume-high", "circle-question", "crosshairs",
                             "weight-hanging", "user-slash", "book-open", "chevron-down", "gear", "coins"}) {
        EXPECT_TRUE(icons.code_point("solid", name)) << name;
    }
}

TEST_F(IconFontTest, EveryGlyphOfTheTableIsDrawnByItsSetsFace) {
    IconFont icons(library);
    for (const std::string& set : icons.set_names()) {
        auto font = icons.font(set);
        ASSERT_TRUE(font) << set;
        // Has to stop the test, as the loop below indexes the first face.
        ASSERT_GE(font->faces().size(), 1u);
        std::size_t missing = 0;
        // Walk the table through the public lookup: every entry's code point has a glyph.
        const Value doc = val::parse(*files.read("assets/fonts/icons.json"));
        // Reads the JSON itself, so the lookup is compared with the file and not with its own
        // answers.
        for (const auto& [name, code] : doc["sets"][set].items()) {
            // Asks the first face only: a glyph found in a fallback face would be the wrong
            // picture.
            if (!font->faces()[0]->has_glyph(static_cast<char32_t>(code.get<int>()))) ++missing;
            EXPECT_EQ(icons.code_point(set, name), static_cast<char32_t>(code.get<int>()));
        }
        EXPECT_EQ(missing, 0u) << set;
        EXPECT_GT(icons.glyph_count(set), 100u) << set;
    }
}

// A data root that holds the solid face but no table and no other face. Each test writes the table
// it needs. The test's name is part of the path, so tests of this fixture do not share a
// directory.
class IconFontProblemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("icon_font_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Comes before the copy, which does not create missing directories.
        std::filesystem::create_directories(root / "assets/fonts");
        std::filesystem::copy_file(std::filesystem::path(SOURCE_ROOT) / "assets/fonts/fa-solid-900.ttf",
                                   root / "assets/fonts/fa-solid-900.ttf");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // Replaces any earlier table. The stream is a temporary, so it is closed and the text written
    // out when the statement ends, before anything reads it.
    void write_table(const std::string& text) { std::ofstream(root / "assets/fonts/icons.json") << text; }
    // Builds the whole chain anew to see the files as they are now. The list is returned by value
    // because the icon font it came from is gone on return.
    std::vector<IconFont::Problem> problems() {
        ResourcePackSet files(root);
        FontLibrary library(files);
        return IconFont(library).problems();
    }
    std::filesystem::path root;
};

TEST_F(IconFontProblemsTest, MissingOrDamagedAssetsAreReportedByKindAndPath) {
    EXPECT_EQ(problems(), (std::vector<IconFont::Problem>{{"asset_missing", "assets/fonts/icons.json"}}));
    write_table("{not json");
    EXPECT_EQ(problems(), (std::vector<IconFont::Problem>{{"asset_invalid", "assets/fonts/icons.json"}}));
    write_table(R"({"faces": {"solid": "fa-solid-900.ttf", "regular": "fa-regular-400.ttf"},
                    "sets": {"solid": {"sun": 61829, "bad": -4, "text": "x"}, "regular": {"gem": 62373}}})");
    // Only the absent face is a problem. The entries -4 and "x" are left out without a report, and
    // the rest of their set stays usable.
    EXPECT_EQ(problems(), (std::vector<IconFont::Problem>{{"asset_missing", "assets/fonts/fa-regular-400.ttf"}}));

    ResourcePackSet files(root);
    FontLibrary library(files);
    IconFont icons(library);
    // 61829 in the table is 0xF185.
    EXPECT_EQ(icons.code_point("solid", "sun"), 0xF185u);
    EXPECT_FALSE(icons.code_point("solid", "bad"));
    EXPECT_FALSE(icons.code_point("solid", "text"));
    EXPECT_TRUE(icons.font("solid"));
    EXPECT_FALSE(icons.font("regular"));  // the table still names the glyph; nothing draws it
    EXPECT_TRUE(icons.code_point("regular", "gem"));
}
