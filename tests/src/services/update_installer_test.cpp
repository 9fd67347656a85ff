// Installing verified files: all or nothing, mode bits kept, and a clean-up
// that deletes only the copies it made.

#include "src/services/update_installer.h"

#include <gtest/gtest.h>

#include "tests/src/services/update_test_kit.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using update_kit::read_text;
using update_kit::write_text;

// The journal and the unpacked files live under "user", beside the install folder and not in it,
// so a scan of the install folder sees only installed files and their old copies.
struct InstallFixture : ::testing::Test {
    update_kit::ScratchDir scratch;
    fs::path install = scratch.path / "client";
    fs::path fresh = scratch.path / "user" / "new_client";
    fs::path journal = scratch.path / "user" / UpdateInstaller::JOURNAL_NAME;

    // Lays out an installed version and a newer unpacked one. The modes 0700 and 0750 differ from
    // what a newly written file normally gets, so a lost mode shows up. data/new.txt has no
    // installed counterpart and covers the case of a file being added.
    void SetUp() override {
        write_text(install / "Quelmark", "old exe");
        write_text(install / "data/VERSION", "v1\n");
        write_text(install / "tool.sh", "old tool");
        fs::permissions(install / "Quelmark", fs::perms(0700));
        fs::permissions(install / "tool.sh", fs::perms(0750));
        write_text(fresh / "Quelmark", "new exe");
        write_text(fresh / "data/VERSION", "v2\n");
        write_text(fresh / "tool.sh", "new tool");
        write_text(fresh / "data/new.txt", "added");
    }

    // The mask keeps the nine permission bits plus set-user-ID, set-group-ID and sticky, so an
    // unexpected special bit fails the comparison too.
    [[nodiscard]] unsigned mode(const fs::path& p) const {
        return static_cast<unsigned>(fs::status(p).permissions()) & 07777u;
    }
};

// The executable goes from 0700 to 0755, while tool.sh keeps its 0750. The old executable stays
// beside the new one until clean_up runs, and no ".part" file may remain.
TEST_F(InstallFixture, ReplacesFilesKeepingModesAndLeavesOldCopies) {
    const auto result =
        UpdateInstaller::install(install, fresh, {"Quelmark", "data/VERSION", "tool.sh", "data/new.txt"}, "Quelmark",
                                 journal);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(read_text(install / "Quelmark"), "new exe");
    EXPECT_EQ(read_text(install / "data/VERSION"), "v2\n");
    EXPECT_EQ(read_text(install / "data/new.txt"), "added");
    EXPECT_EQ(mode(install / "Quelmark"), 0755u);  // the executable is always runnable
    EXPECT_EQ(mode(install / "tool.sh"), 0750u);
    EXPECT_EQ(read_text(install / "Quelmark.old"), "old exe");
    EXPECT_FALSE(fs::exists(install / "tool.sh.part"));
}

// "blocked" comes last in the list, so the three files before it have their turn first and have to
// be undone. Undoing means something different for each kind: a replaced file gets its old content
// and mode back, and an added file disappears.
TEST_F(InstallFixture, AFailureRestoresEveryReplacedFile) {
    // The last target cannot be replaced: a folder stands where the file goes.
    fs::create_directories(install / "blocked" / "inside");
    write_text(fresh / "blocked", "x");
    const auto result =
        UpdateInstaller::install(install, fresh, {"Quelmark", "data/VERSION", "data/new.txt", "blocked"}, "Quelmark",
                                 journal);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failed_file, "blocked");
    EXPECT_EQ(read_text(install / "Quelmark"), "old exe");
    // Back to 0700, although installing the executable sets 0755.
    EXPECT_EQ(mode(install / "Quelmark"), 0700u);
    EXPECT_EQ(read_text(install / "data/VERSION"), "v1\n");
    // This file did not exist before the install, so there is nothing to restore and it has to be
    // deleted.
    EXPECT_FALSE(fs::exists(install / "data/new.txt"));
    EXPECT_FALSE(fs::exists(install / "Quelmark.old"));
    EXPECT_FALSE(fs::exists(install / "data/VERSION.old"));
    EXPECT_TRUE(fs::is_directory(install / "blocked" / "inside"));
    // The unpacked files stay for a later attempt.
    EXPECT_TRUE(fs::exists(fresh / "Quelmark"));
}

// "Quelmark" is listed first and does exist, so working through the list without looking ahead
// would replace it before reaching gone.txt.
TEST_F(InstallFixture, AMissingNewFileFailsBeforeTouchingAnything) {
    const auto result = UpdateInstaller::install(install, fresh, {"Quelmark", "gone.txt"}, "Quelmark", journal);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failed_file, "gone.txt");
    EXPECT_EQ(read_text(install / "Quelmark"), "old exe");
}

// Both files already have a neighbour ending in ".old" that belongs to someone else. The installer
// has to pick other names for its copies, and clean_up has to go by the journal and not by the
// ending.
TEST_F(InstallFixture, CleanUpDeletesOnlyTheCopiesItMade) {
    write_text(install / "notes", "notes");
    write_text(install / "notes.old", "the player's own file");
    write_text(install / "data/VERSION.old", "someone's copy");
    write_text(fresh / "notes", "new notes");
    ASSERT_TRUE(UpdateInstaller::install(install, fresh, {"notes", "data/VERSION"}, "Quelmark", journal).ok);
    EXPECT_EQ(read_text(install / "notes.old"), "the player's own file");
    // The result is the number of copies deleted, one for each installed file.
    EXPECT_EQ(UpdateInstaller::clean_up(install, journal), 2);
    EXPECT_EQ(read_text(install / "notes.old"), "the player's own file");
    EXPECT_EQ(read_text(install / "data/VERSION.old"), "someone's copy");
    EXPECT_EQ(read_text(install / "notes"), "new notes");
    EXPECT_FALSE(fs::exists(journal));
    int olds = 0;
    // Searching for ".old" anywhere in the path also finds copies with something after the ending.
    // The two left over are the ones that were there before the install.
    for (const auto& e : fs::recursive_directory_iterator(install))
        if (e.path().string().find(".old") != std::string::npos) ++olds;
    EXPECT_EQ(olds, 2);
}

// The old copy is the only one left here, so deleting it would lose the program. It is moved back
// and not counted, hence 0.
TEST_F(InstallFixture, CleanUpPutsBackACopyWhoseFileWentMissing) {
    ASSERT_TRUE(UpdateInstaller::install(install, fresh, {"Quelmark"}, "Quelmark", journal).ok);
    fs::remove(install / "Quelmark");  // as if the run ended between the two renames
    EXPECT_EQ(UpdateInstaller::clean_up(install, journal), 0);
    EXPECT_EQ(read_text(install / "Quelmark"), "old exe");
}

// The journal is valid JSON with unusable entries: a file named as its own copy, a path leaving
// the install folder, an installed file posing as the copy of another, and a plain string.
// Believing any of the first three would delete a file that is no copy.
TEST_F(InstallFixture, ADamagedJournalDeletesNothing) {
    write_text(journal, R"({"old":[{"file":"data/VERSION","old":"data/VERSION"},{"file":"../x","old":"../x.old"},
        {"file":"Quelmark","old":"tool.sh"}, "junk"]})");
    // This is where "../x.old" leads from the install folder, so a followed entry would be
    // noticed.
    write_text(scratch.path / "x.old", "outside");
    EXPECT_EQ(UpdateInstaller::clean_up(install, journal), 0);
    EXPECT_TRUE(fs::exists(install / "data/VERSION"));
    EXPECT_TRUE(fs::exists(install / "tool.sh"));
    EXPECT_TRUE(fs::exists(scratch.path / "x.old"));
}

}  // namespace
}  // namespace game
