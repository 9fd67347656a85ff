/*
 * Checks hashing, password-sealed files, random values and the device identifier through their
 * public calls, with real files in a fresh temporary folder wherever a path is involved. The main
 * sealed-file test keeps the raw bytes of a good file, writes altered copies over it and expects
 * an error code instead of content. Failures come back as values, such as an empty digest, an
 * empty identifier, an empty optional or a named error, so the tests compare results and catch no
 * exceptions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/io/DeviceId.h"
#include "engine/io/EncryptedFile.h"
#include "engine/io/Random.h"
#include "engine/io/Sha256.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The random suffix keeps tests that run side by side out of each other's folders. Removal uses
// the error_code overload because an exception leaving a destructor would end the process.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("crypto_test_" + Random::hex(8));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Binary mode returns the bytes as they are on disk, with no newline translation. A file that
// can't be opened yields an empty string, not an error.
std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating first means that a shorter replacement leaves no tail of the earlier bytes, which the
// truncation cases below depend on. The stream is flushed and closed on return, so the next read
// sees it all.
void write_all(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Only sealing takes a cost. Opening is given just the data and the password, so a file sealed
// with this cost and one sealed with the default are read by the same call.
const EncryptedFile::Cost CHEAP = EncryptedFile::Cost::minimum();

}  // namespace

TEST(Sha256, KnownDigestsOfText) {
    EXPECT_EQ(Sha256::hex_of_text(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::hex_of_text("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Incremental updates give the same digest, and the object starts over after finishing.
    Sha256 sha;
    sha.update("a");
    sha.update("bc");
    EXPECT_EQ(sha.finish_hex(), Sha256::hex_of_text("abc"));
    // Had finish_hex kept its state, this would give the digest of "abc" again and not that of
    // empty text.
    sha.update("");
    EXPECT_EQ(sha.finish_hex(), Sha256::hex_of_text(""));
}

TEST(Sha256, FileAcrossBlockBoundaryMatchesText) {
    TempDir dir;
    // Read in pieces of FILE_BLOCK_SIZE, this is one full piece and a rest of 3 bytes, with the
    // zero byte first in that rest.
    std::string content(Sha256::FILE_BLOCK_SIZE + 3, 'x');
    content[Sha256::FILE_BLOCK_SIZE] = '\0';  // binary content is hashed as it stands
    write_all(dir.path / "blob.bin", content);
    EXPECT_EQ(Sha256::hex_of_file(dir.path / "blob.bin"), Sha256::hex_of_text(content));
    write_all(dir.path / "empty.bin", "");
    EXPECT_EQ(Sha256::hex_of_file(dir.path / "empty.bin"), Sha256::hex_of_text(""));
    // A failed read can't be mistaken for a digest, as a real one has 64 hex digits, even for the
    // empty file above.
    EXPECT_EQ(Sha256::hex_of_file(dir.path / "missing.bin"), "");
    EXPECT_EQ(Sha256::hex_of_file(dir.path), "");  // a folder is not a file
}

TEST(EncryptedFile, RoundTripWithDefaultCostAndOwnerOnlyFile) {
    TempDir dir;
    const fs::path file = dir.path / "sub" / "credentials.dat";
    const std::string content = R"({"username":"ana","refresh_token":"r-1"})";
    // The only write here with the default cost. The folder "sub" doesn't exist yet, so write has
    // to create it.
    ASSERT_EQ(EncryptedFile::write(file, "pass word", content), EncryptedFileError::OK);
    EXPECT_EQ(read_all(file).find("ana"), std::string::npos);  // nothing in the clear
    // Keeps just the group and other bits of the mode: 0600 leaves none, while 0644 would leave
    // two read bits and fail.
    EXPECT_EQ(fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);

    const EncryptedFileRead back = EncryptedFile::read(file, "pass word");
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.content, content);

    // Rewriting replaces the file; nothing temporary stays behind.
    ASSERT_EQ(EncryptedFile::write(file, "pass word", "", CHEAP), EncryptedFileError::OK);
    EXPECT_EQ(EncryptedFile::read(file, "pass word").content, "");
    // Counts the folder's entries. A temporary left beside the file would make it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST(EncryptedFile, SameInputSealsDifferentlyEachTime) {
    const std::string a = EncryptedFile::seal("pw", "same", CHEAP);
    const std::string b = EncryptedFile::seal("pw", "same", CHEAP);
    EXPECT_NE(a, b);  // fresh salt and nonce
    // open gets only the sealed string and the password, so whatever differs between a and b has
    // to travel inside the string itself.
    EXPECT_EQ(EncryptedFile::open(a, "pw"), "same");
    EXPECT_EQ(EncryptedFile::open(b, "pw"), "same");
}

TEST(EncryptedFile, WrongPasswordAndEveryKindOfDamageAreUnreadable) {
    TempDir dir;
    const fs::path file = dir.path / "secret.dat";
    ASSERT_EQ(EncryptedFile::write(file, "right", "hello world", CHEAP), EncryptedFileError::OK);
    const std::string good = read_all(file);

    EXPECT_EQ(EncryptedFile::read(file, "wrong").error, EncryptedFileError::UNREADABLE);
    // An empty password and one with a trailing space fail like any other wrong one, so the
    // password is not trimmed before use.
    EXPECT_EQ(EncryptedFile::read(file, "").error, EncryptedFileError::UNREADABLE);
    EXPECT_EQ(EncryptedFile::read(file, "right ").error, EncryptedFileError::UNREADABLE);

    // A flipped bit in the header, the salt, the nonce, the body and the tag.
    for (std::size_t at : {std::size_t{0}, std::size_t{4}, std::size_t{9}, std::size_t{20}, std::size_t{45},
                           EncryptedFile::HEADER_SIZE + 2, good.size() - 1}) {
        // Each round starts again from the good bytes, so the damaged file differs from a readable
        // one by exactly one bit.
        std::string damaged = good;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        write_all(file, damaged);
        const EncryptedFileRead r = EncryptedFile::read(file, "right");
        EXPECT_EQ(r.error, EncryptedFileError::UNREADABLE) << "flipped byte " << at;
        // A failed read must not hand out partly decrypted text along with the error.
        EXPECT_TRUE(r.content.empty());
    }
    // The kept lengths leave nothing at all, a part of the header, a header with no body, and a
    // file that lacks just its last byte.
    for (std::size_t keep : {std::size_t{0}, std::size_t{10}, EncryptedFile::HEADER_SIZE, good.size() - 1}) {
        write_all(file, good.substr(0, keep));
        EXPECT_EQ(EncryptedFile::read(file, "right").error, EncryptedFileError::UNREADABLE) << "truncated to " << keep;
    }
    // One extra byte at the end counts as damage too, so a valid front part is not enough.
    write_all(file, good + "x");
    EXPECT_EQ(EncryptedFile::read(file, "right").error, EncryptedFileError::UNREADABLE);

    // The untouched bytes still open, so the refusals above came from the changes and not from the
    // path or the password.
    write_all(file, good);
    EXPECT_TRUE(EncryptedFile::read(file, "right").ok());
}

TEST(EncryptedFile, HeaderAskingForAHugeKeyCostIsRefusedUnread) {
    std::string sealed = EncryptedFile::seal("pw", "x", CHEAP);
    sealed[15] = '\x7f';  // memory limit in KiB, high byte: far beyond the accepted bound
    EXPECT_EQ(EncryptedFile::open(sealed, "pw"), std::nullopt);
}

TEST(EncryptedFile, MissingFileFolderAndUnwritablePathAreNamed) {
    TempDir dir;
    EXPECT_EQ(EncryptedFile::read(dir.path / "none.dat", "pw").error, EncryptedFileError::NOT_FOUND);
    // A folder exists but can't be read as a file, so its error differs from that of a missing
    // path.
    EXPECT_EQ(EncryptedFile::read(dir.path, "pw").error, EncryptedFileError::CANT_OPEN);
    write_all(dir.path / "plain", "not a folder");
    // The parent of the target is a regular file, so no folder can be made there. This fails for
    // root as well, which a case built on permissions would not.
    EXPECT_EQ(EncryptedFile::write(dir.path / "plain" / "x.dat", "pw", "x", CHEAP), EncryptedFileError::CANT_WRITE);
    EXPECT_STREQ(EncryptedFile::error_name(EncryptedFileError::UNREADABLE), "unreadable");
}

TEST(Random, BytesHexAndRanges) {
    EXPECT_EQ(Random::bytes(0).size(), 0u);
    EXPECT_EQ(Random::bytes(33).size(), 33u);
    const std::string h = Random::hex(16);
    EXPECT_EQ(h.size(), 32u);
    EXPECT_EQ(h.find_first_not_of("0123456789abcdef"), std::string::npos);
    std::set<std::string> distinct;
    for (int i = 0; i < 8; ++i) distinct.insert(Random::hex(16));
    // With 128 random bits in each string, a repeat by chance is out of practical reach, so a
    // smaller set points to a faulty generator.
    EXPECT_EQ(distinct.size(), 8u);
    // No number lies below zero, so an empty range has the fixed answer 0.
    EXPECT_EQ(Random::uniform(0), 0u);
    // Random output can't be compared with fixed values, so the bounds are sampled 200 times. Both
    // upper bounds are exclusive: uniform(3) may give 0, 1 or 2.
    for (int i = 0; i < 200; ++i) {
        EXPECT_LT(Random::uniform(3), 3u);
        const double u = Random::unit();
        EXPECT_GE(u, 0.0);
        EXPECT_LT(u, 1.0);
    }
}

TEST(DeviceId, ReadsTrimmedFirstLineAndRefusesJunk) {
    TempDir dir;
    const fs::path file = dir.path / "machine-id";
    write_all(file, "  3d1219c7c4c5404aaa1f6d2a48adfda4 \nsecond line\n");
    EXPECT_EQ(DeviceId::read_from(file), "3d1219c7c4c5404aaa1f6d2a48adfda4");
    write_all(file, "\n");
    EXPECT_EQ(DeviceId::read_from(file), "");
    // The literal is split because a hex escape takes in every hex digit that follows: "\x01cd"
    // would be read as one escape.
    write_all(file, std::string("ab\x01" "cd"));
    EXPECT_EQ(DeviceId::read_from(file), "");
    // These letters are acceptable in themselves, so it is the length of 500 that gets the line
    // refused.
    write_all(file, std::string(500, 'a'));
    EXPECT_EQ(DeviceId::read_from(file), "");
    EXPECT_EQ(DeviceId::read_from(dir.path / "missing"), "");
    // Stable across calls on this machine.
    EXPECT_EQ(DeviceId::get(), DeviceId::get());
}
