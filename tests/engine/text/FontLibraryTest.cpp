#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "engine/io/ResourcePackSet.h"
#include "engine/text/FontFace.h"
#include "engine/text/FontLibrary.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A data root of its own with one face file, so the test may rewrite it.
class FontLibrarySharingTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("font_library_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / FontLibrary::FONTS_DIR);
        put("OpenSans-Regular.ttf");
    }
    void TearDown() override { fs::remove_all(root); }
    // Copies a shipped face to the root under the name "Face.ttf".
    void put(const std::string& shipped) const {
        fs::copy_file(fs::path(SOURCE_ROOT) / FontLibrary::FONTS_DIR / shipped, root / FontLibrary::FONTS_DIR / "Face.ttf",
                      fs::copy_options::overwrite_existing);
    }
    fs::path root;
};

// The resident kilobytes of this process's mappings of `file` (0 when it is not mapped).
long resident_kb_of_mapping(const fs::path& file) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    long kb = 0;
    const std::string name = fs::canonical(file).string();
    while (std::getline(smaps, line)) {
        // A mapping's header line starts with its address range; its fields follow it.
        const bool header = !line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
                            line.find('-') < line.find(' ');
        if (header) {
            inside = line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0;
        } else if (inside && line.rfind("Rss:", 0) == 0) {
            kb += std::stol(line.substr(4));
        }
    }
    return kb;
}

TEST_F(FontLibrarySharingTest, AFaceOnDiskIsMappedAndOnlyThePagesItReadsAreResident) {
    put("NotoColorEmoji.ttf");  // about 11 MB, of which one glyph is drawn
    const fs::path file = root / FontLibrary::FONTS_DIR / "Face.ttf";
    ResourcePackSet files(root);
    FontLibrary library(files);
    const auto face = library.face("Face.ttf");
    ASSERT_TRUE(face);
    std::vector<ShapedGlyph> glyphs;
    const std::string heart = "\u2764\uFE0F";
    face->shape(heart, 0, heart.size(), 20, {}, glyphs);
    ASSERT_FALSE(glyphs.empty());
    EXPECT_TRUE(face->rasterise(glyphs[0].glyph, 20, 0).is_color());

    const long resident = resident_kb_of_mapping(file);
    const auto file_kb = static_cast<long>(fs::file_size(file) / 1024);
    EXPECT_GT(resident, 0) << "the face is read into memory, not mapped";
    EXPECT_LT(resident, file_kb / 4) << resident << " of " << file_kb << " kB resident";
}

TEST_F(FontLibrarySharingTest, LibrariesOverOneFileShareItsFaceWhileAnyoneHoldsIt) {
    ResourcePackSet files(root);
    auto first = std::make_unique<FontLibrary>(files);
    auto second = std::make_unique<FontLibrary>(files);
    const std::shared_ptr<const FontFace> face = first->face("Face.ttf");
    ASSERT_TRUE(face);
    EXPECT_EQ(second->face("Face.ttf"), face);  // the same bytes, read once
    EXPECT_EQ(second->face("assets/fonts/Face.ttf"), face);

    const std::uint32_t id = face->id();
    first.reset();
    second.reset();
    EXPECT_EQ(FontLibrary(files).face("Face.ttf")->id(), id);  // still held here
    ResourcePackSet shipped(SOURCE_ROOT);
    const auto other = FontLibrary(shipped).face("OpenSans-Regular.ttf");
    ASSERT_TRUE(other);
    EXPECT_NE(other, face);  // another file (same bytes elsewhere), another face
}

TEST_F(FontLibrarySharingTest, AFaceNobodyHoldsIsFreedAndAFileRewrittenInPlaceIsReadAnew) {
    ResourcePackSet files(root);
    std::uint32_t first_id = 0;
    {
        FontLibrary library(files);
        std::weak_ptr<const FontFace> kept = library.face("Face.ttf");
        ASSERT_FALSE(kept.expired());
        first_id = kept.lock()->id();
    }
    FontLibrary later(files);
    const auto reread = later.face("Face.ttf");
    ASSERT_TRUE(reread);
    EXPECT_NE(reread->id(), first_id);  // the last holder let it go

    put("OpenSans-Bold.ttf");  // another size: another file
    const auto replaced = FontLibrary(files).face("Face.ttf");
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced, reread);

    std::ofstream(root / FontLibrary::FONTS_DIR / "Face.ttf", std::ios::binary | std::ios::trunc) << "not a font";
    std::string error;
    EXPECT_FALSE(FontLibrary(files).face("Face.ttf", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(later.face("Face.ttf"), reread);  // a library keeps what it read
}

}  // namespace
}  // namespace engine
