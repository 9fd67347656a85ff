// Unpacking one update file: only the named entry, never a link, never past its
// size, and only when its size and hash are the manifest's.

#include "src/services/update_archive.h"

#include <gtest/gtest.h>

#include "tests/src/services/update_test_kit.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using update_kit::ZipEntry;
using Problem = UpdateArchive::Problem;

// Seven bytes including the line end, which is the size the table rows state.
const std::string CONTENT = "v9.9.9\n";

// Every row gets a fresh folder, one archive and one manifest entry. In the link row the size 11
// and the hash both fit the text "/etc/passwd", so only the link check can refuse it.
TEST(UpdateArchive, TableOfArchives) {
    // Rows are filled by position, so a new field must be added at the same place in each row.
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;  // empty: the archive file is written raw from `raw`
        std::string raw;
        std::string name = "data/VERSION";
        std::int64_t size = static_cast<std::int64_t>(CONTENT.size());
        std::string sha = update_kit::sha(CONTENT);
        Problem problem;
    };
    // 4 MiB of one letter compresses to a tiny archive. The file on disk therefore looks harmless,
    // and the refusal has to come from the entry's unpacked size against the stated 7 bytes.
    const std::string bomb(4 << 20, 'a');
    const std::vector<Case> cases{
        {"good", {{"data/VERSION", CONTENT}}, "", "data/VERSION", 7, update_kit::sha(CONTENT), Problem::NONE},
        {"escaping entry only", {{"../x", CONTENT}}, "", "data/VERSION", 7, update_kit::sha(CONTENT),
         Problem::ENTRY_MISSING},
        {"absolute entry only", {{"/tmp/x", CONTENT}}, "", "data/VERSION", 7, update_kit::sha(CONTENT),
         Problem::ENTRY_MISSING},
        {"backslash entry only", {{"data\\VERSION", CONTENT}}, "", "data/VERSION", 7, update_kit::sha(CONTENT),
         Problem::ENTRY_MISSING},
        {"link", {{"data/VERSION", "/etc/passwd", true}}, "", "data/VERSION", 11, update_kit::sha("/etc/passwd"),
         Problem::LINK},
        {"extra entries", {{"../x", "evil"}, {"/tmp/abs", "evil"}, {"data/VERSION", CONTENT}, {"other", "o"}}, "",
         "data/VERSION", 7, update_kit::sha(CONTENT), Problem::NONE},
        {"bomb", {{"data/VERSION", bomb}}, "", "data/VERSION", 7, update_kit::sha(CONTENT), Problem::SIZE_MISMATCH},
        {"not zip", {}, "this is not an archive", "data/VERSION", 7, update_kit::sha(CONTENT), Problem::NOT_ZIP},
        {"PK but damaged", {}, "PK\x03\x04 garbage garbage", "data/VERSION", 7, update_kit::sha(CONTENT),
         Problem::OPEN_FAILED},
        {"empty", {}, "", "data/VERSION", 7, update_kit::sha(CONTENT), Problem::NOT_ZIP},
        {"wrong hash", {{"data/VERSION", CONTENT}}, "", "data/VERSION", 7, update_kit::sha("else"),
         Problem::HASH_MISMATCH},
        {"wrong size", {{"data/VERSION", CONTENT}}, "", "data/VERSION", 6, update_kit::sha(CONTENT),
         Problem::SIZE_MISMATCH},
        {"unsafe manifest name", {{"../x", CONTENT}}, "", "../x", 7, update_kit::sha(CONTENT), Problem::ENTRY_MISSING},
    };
    for (const Case& c : cases) {
        // A new folder for each row, so a file left by one row cannot satisfy or break the checks
        // of the next.
        const update_kit::ScratchDir dir;
        const fs::path archive = dir.path / "update_temp.zip";
        // The raw rows cover input that is no archive at all. Zero bytes and plain text give
        // NOT_ZIP, while text that merely begins like an archive gives OPEN_FAILED.
        if (c.entries.empty()) {
            update_kit::write_text(archive, c.raw);
        } else {
            update_kit::write_zip(archive, c.entries);
        }
        // Two levels deep on purpose: an entry "../x" that escaped would land in user/x, which is
        // still inside the scratch folder and is checked below.
        const fs::path into = dir.path / "user" / "new_client";
        const UpdateManifest::File file{c.name, c.sha, c.size, ""};
        EXPECT_EQ(UpdateArchive::unpack(archive, file, into), c.problem) << c.what;
        const bool ok = c.problem == Problem::NONE;
        // A refused file must not be left under its final name, even when the mismatch shows up
        // only after reading content.
        EXPECT_EQ(fs::exists(into / "data/VERSION"), ok) << c.what;
        if (ok) {
            EXPECT_EQ(update_kit::read_text(into / "data/VERSION"), CONTENT) << c.what;
        }
        // Nothing but the named file is ever written, inside or outside the unpack folder.
        EXPECT_FALSE(fs::exists(dir.path / "user" / "x")) << c.what;
        EXPECT_FALSE(fs::exists(dir.path / "x")) << c.what;
        EXPECT_FALSE(fs::exists(into / "other")) << c.what;
    }
}

// The wanted entry "f" is correct in size and hash, so nothing but the bulk of the archive around
// it can cause the refusal.
TEST(UpdateArchive, AnArchiveFarLargerThanItsFileIsRefusedUnread) {
    const update_kit::ScratchDir dir;
    std::string noise(2 << 20, '\0');  // random bytes do not compress: the archive is over 2 MiB
    randombytes_buf(noise.data(), noise.size());
    update_kit::write_zip(dir.path / "a.zip", {{"f", "x"}, {"padding", noise}});
    const UpdateManifest::File file{"f", update_kit::sha("x"), 1, ""};
    EXPECT_EQ(UpdateArchive::unpack(dir.path / "a.zip", file, dir.path / "out"), Problem::TOO_LARGE);
    EXPECT_FALSE(fs::exists(dir.path / "out" / "f"));
}

// The entry name, size and hash are all good here. The danger lies in the target folder, where
// "data" already exists as a link, and following it would put VERSION into "outside".
TEST(UpdateArchive, ALinkedSubfolderInTheUnpackFolderIsNotFollowed) {
    const update_kit::ScratchDir dir;
    fs::create_directories(dir.path / "new_client");
    fs::create_directories(dir.path / "outside");
    fs::create_directory_symlink(dir.path / "outside", dir.path / "new_client" / "data");
    update_kit::write_zip(dir.path / "a.zip", {{"data/VERSION", CONTENT}});
    const UpdateManifest::File file{"data/VERSION", update_kit::sha(CONTENT), 7, ""};
    // This counts as a write problem and not as LINK, which the table above expects for an entry
    // that is itself a link inside the archive.
    EXPECT_EQ(UpdateArchive::unpack(dir.path / "a.zip", file, dir.path / "new_client"), Problem::WRITE_FAILED);
    EXPECT_FALSE(fs::exists(dir.path / "outside" / "VERSION"));
}

// Wrong size and wrong hash share one key, while a file that is no archive and one that cannot be
// opened are told apart. EXPECT_STREQ compares the characters; comparing the pointers would prove
// nothing.
TEST(UpdateArchive, ProblemsMapToTheShownKeys) {
    EXPECT_STREQ(UpdateArchive::status_key(Problem::NOT_ZIP), "UPDATER_SERVER_FILE_BROKEN");
    EXPECT_STREQ(UpdateArchive::status_key(Problem::OPEN_FAILED), "UPDATER_EXTRACT_FAILED");
    EXPECT_STREQ(UpdateArchive::status_key(Problem::HASH_MISMATCH), "UPDATER_CORRUPTED");
    EXPECT_STREQ(UpdateArchive::status_key(Problem::SIZE_MISMATCH), "UPDATER_CORRUPTED");
}

}  // namespace
}  // namespace game
