/*
 * Pins down which map ids, output folders and relative data paths the map tools accept. Ids are
 * judged as plain text, while the folder and path cases work on a real directory tree that the
 * fixture builds anew for each test and removes afterwards. A refused folder has to come with a
 * reason, and a refused path yields nothing.
 */
#include "tools/dev/map_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(MapNamesTest, MapIdsAreOnePlainFolderName) {
    struct Case {
        const char* name;
        bool ok;
    };
    const Case cases[] = {
        {"quelmark-world", true}, {"a", true}, {"_", true}, {"isle_2", true},
        {"abcdefghijklmnopqrstuvwxyz012345", true},    // 32
        {"abcdefghijklmnopqrstuvwxyz0123456", false},  // 33
        {"", false}, {"-isle", false}, {"isle-", false}, {"Isle", false}, {"..", false},
        {"a/b", false}, {"a.b", false}, {"a b", false}, {"isle\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tools::is_map_id(c.name), c.ok);
    }
}

class OutputFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name is part of the path, so tests of this fixture that run at the
        // same time do not delete each other's folders.
        root = fs::path(::testing::TempDir()) / ("tools-out-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(OutputFolderTest, MakesAbsoluteFoldersWithParentsAndRefusesTheRest) {
    std::string why;
    const auto made = tools::make_output_folder((root / "a" / "b" / "c").string(), &why);
    ASSERT_TRUE(made) << why;
    EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
    EXPECT_TRUE(tools::make_output_folder((root / "a" / "b" / "c").string(), &why)) << "an existing folder is fine";

    // A plain file can be neither the output folder nor a parent of one; the last two words below
    // try both.
    std::ofstream(root / "file") << "x";
    for (const std::string& word : {std::string(), std::string("relative/out"), (root / ".." / "escape").string(),
                                    (root / "." / "x").string(), (root / "file").string(), (root / "file" / "x").string()}) {
        SCOPED_TRACE(word);
        // Emptied each round, so a reason left by the previous word cannot satisfy the check
        // below.
        why.clear();
        EXPECT_FALSE(tools::make_output_folder(word, &why));
        EXPECT_FALSE(why.empty());
    }
    EXPECT_FALSE(fs::exists(root.parent_path() / "escape"));
}

TEST_F(OutputFolderTest, ConfinedPathsStayUnderTheirRootThroughLinks) {
    fs::create_directories(root / "data" / "minimaps");
    // The link lies inside data but points to its parent: minimaps/away/x looks confined as text,
    // yet resolves to root/x.
    fs::create_directory_symlink(root, root / "data" / "minimaps" / "away");
    EXPECT_EQ(tools::confined(root / "data", "minimaps/isle"), fs::weakly_canonical(root / "data" / "minimaps" / "isle"));
    for (const char* relative : {"", "/etc", "../x", "minimaps/../../x", "minimaps/away/x"}) {
        SCOPED_TRACE(relative);
        EXPECT_FALSE(tools::confined(root / "data", relative));
    }
}

}  // namespace
