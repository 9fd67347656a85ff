// Signed manifests, the name rule and the address rule of client updates.

#include "src/services/update_manifest.h"

#include <gtest/gtest.h>

#include "tests/src/services/update_test_kit.h"

namespace game {
namespace {

using update_kit::SigningKey;
constexpr const char* BASE = "http://127.0.0.1:8391/downloads";

// The size 7 is the length of "v1.2.0\n", and the address lies under BASE, so the entry breaks
// none of the rules tested below.
std::string manifest_body() {
    return R"({"version":"v1.2.0","files":[{"name":"data/VERSION","sha256":")" + update_kit::sha("v1.2.0\n") +
           R"(","size":7,"url":"http://127.0.0.1:8391/downloads/files/VERSION.zip"}]})";
}

// White space around the signature and the key is tolerated, but one extra space in the body is
// not, because the signature covers the exact bytes. An unusable key is reported apart from a bad
// signature: cutting two hex digits makes it one byte short and gives BAD_KEY.
TEST(UpdateManifestSignature, OnlyTheExactBytesSignedByThePinnedKeyCount) {
    const SigningKey key;
    const SigningKey other;
    const std::string body = manifest_body();
    const std::string good = key.sign_hex(body);
    std::string flipped = good;
    // Whatever digit stands here, it changes to another valid one. The signature stays well-formed
    // hex of the right length and can fail only in the verification.
    flipped[10] = flipped[10] == '0' ? '1' : '0';
    struct Case {
        const char* what;
        std::string body;
        std::string signature;
        std::string key;
        UpdateManifest::Problem problem;
    };
    const std::vector<Case> cases{
        {"good", body, good, key.public_hex(), UpdateManifest::Problem::NONE},
        {"good with a line end", body, good + "\n", " " + key.public_hex() + "\n", UpdateManifest::Problem::NONE},
        {"missing", body, "", key.public_hex(), UpdateManifest::Problem::BAD_SIGNATURE},
        {"bad", body, flipped, key.public_hex(), UpdateManifest::Problem::BAD_SIGNATURE},
        {"other key", body, other.sign_hex(body), key.public_hex(), UpdateManifest::Problem::BAD_SIGNATURE},
        {"body changed", body + " ", good, key.public_hex(), UpdateManifest::Problem::BAD_SIGNATURE},
        {"not hex", body, std::string(128, 'z'), key.public_hex(), UpdateManifest::Problem::BAD_SIGNATURE},
        {"no key set", body, good, "", UpdateManifest::Problem::BAD_KEY},
        {"short key", body, good, key.public_hex().substr(2), UpdateManifest::Problem::BAD_KEY},
    };
    for (const Case& c : cases) {
        // Starts with a value that no row expects, so parse_signed has to set the problem even on
        // success.
        UpdateManifest::Problem problem = UpdateManifest::Problem::NOT_OBJECT;
        const auto manifest = UpdateManifest::parse_signed(c.body, c.signature, c.key, BASE, &problem);
        EXPECT_EQ(problem, c.problem) << c.what;
        EXPECT_EQ(manifest.has_value(), c.problem == UpdateManifest::Problem::NONE) << c.what;
    }
}

// The bodies are signed with the pinned key, so the signature passes and only the content can be
// at fault. An empty object is no manifest either and gets the same problem.
TEST(UpdateManifestSignature, ASignedNonObjectIsRefused) {
    const SigningKey key;
    for (const std::string body : {"[]", "{}", "not json", "\"v1\""}) {
        UpdateManifest::Problem problem = UpdateManifest::Problem::NONE;
        EXPECT_FALSE(UpdateManifest::parse_signed(body, key.sign_hex(body), key.public_hex(), BASE, &problem)) << body;
        EXPECT_EQ(problem, UpdateManifest::Problem::NOT_OBJECT) << body;
    }
}

// One bad entry does not spoil the manifest: it is dropped and the rest stays in order. A foreign
// address is milder, since the entry is kept and only its url is emptied. The hash of 64 capital
// A's has the right length and is valid hex, so it fails for its case alone.
TEST(UpdateManifestParse, EntriesBreakingTheRulesAreDroppedAndForeignAddressesCleared) {
    const std::string hash = update_kit::sha("x");
    const std::string body = R"({"version":"v2","files":[
        {"name":"ok.txt","sha256":")" + hash + R"(","size":1,"url":"http://127.0.0.1:8391/downloads/ok.zip"},
        {"name":"../evil","sha256":")" + hash + R"(","size":1,"url":"http://127.0.0.1:8391/downloads/e.zip"},
        {"name":"","sha256":")" + hash + R"("},
        {"name":"nohash.txt","sha256":""},
        {"name":"upper.txt","sha256":")" + std::string(64, 'A') + R"("},
        {"name":"huge.bin","sha256":")" + hash + R"(","size":9999999999},
        {"name":"elsewhere.txt","sha256":")" + hash + R"(","size":1,"url":"https://other.example/x.zip"},
        "not an entry"]})";
    // Reads the body without any signature, so the entry rules can be tested on their own.
    const auto manifest = UpdateManifest::parse(body, BASE);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->version, "v2");
    // An ASSERT, because the lines below index into the list and must not run if it is shorter.
    ASSERT_EQ(manifest->files.size(), 2u);
    EXPECT_EQ(manifest->files[0].name, "ok.txt");
    EXPECT_EQ(manifest->files[0].url, "http://127.0.0.1:8391/downloads/ok.zip");
    EXPECT_EQ(manifest->files[1].name, "elsewhere.txt");
    EXPECT_EQ(manifest->files[1].url, "");
}

// Names are judged part by part between slashes. A part that is empty, "." or ".." is refused, so
// "a//b" and "a/" fail, while "..x/ok" passes because "..x" is an ordinary name. Backslashes and
// drive prefixes are refused on every platform. The name with a zero byte needs its explicit
// length 3, or the string would end after "a".
TEST(UpdateManifestRules, NamesStayInsideTheInstallFolder) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"Quelmark", true},    {"data/VERSION", true}, {"a/b/c.txt", true},     {"", false},
        {"/etc/passwd", false}, {"../x", false},        {"a/../../x", false},    {"a/./b", false},
        {"a//b", false},        {"a/", false},          {"C:/x", false},         {"c:x", false},
        {"a\\b", false},        {"..\\x", false},       {std::string("a\0b", 3), false},
        {"..", false},          {".", false},           {"..x/ok", true},
    };
    for (const auto& [name, safe] : cases) EXPECT_EQ(UpdateManifest::is_safe_name(name), safe) << name;
}

// Any difference counts as an update, even a lower number: "v1.1" against "v1.2" is true, so the
// server can also roll clients back. Surrounding white space and one leading "v" are ignored: "
// v1.2\n" becomes "1.2" and equals "1.2", but "vv1" becomes "v1" and differs from "1". A blank
// remote version never asks for an update.
TEST(UpdateManifestRules, VersionComparison) {
    struct Case {
        const char* remote;
        const char* local;
        bool update;
    };
    const std::vector<Case> cases{
        {"v1.2", "v1.2", false},  {"1.2", "v1.2", false}, {" v1.2\n", "1.2", false}, {"v1.3", "v1.2", true},
        {"v1.1", "v1.2", true},   {"", "v1.2", false},    {"  ", "v1", false},       {"vv1", "v1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateManifest::needs_update(c.remote, c.local), c.update) << c.remote << " vs " << c.local;
}

// The match has to end at a slash, otherwise /downloadsX would pass as lying under /downloads; the
// base may be written with or without that slash. Dot segments are refused in plain and in
// percent-encoded form. Some rows use a base that fits its address perfectly and still fail,
// because the base itself is plain http to a foreign host, carries a user name or uses ftp.
TEST(UpdateManifestRules, AddressesMustLieUnderTheDownloadsBase) {
    const std::vector<std::tuple<std::string, std::string, bool>> cases{
        {"http://127.0.0.1:8391/downloads/a.zip", BASE, true},
        {"http://127.0.0.1:8391/downloads/sub/a.zip", std::string(BASE) + "/", true},
        {"http://127.0.0.1:8391/downloadsX/a.zip", BASE, false},
        {"http://127.0.0.1:8391/downloads", BASE, false},
        {"http://127.0.0.1:8391/downloads/../secret", BASE, false},
        {"http://127.0.0.1:8391/downloads/%2e%2e/secret", BASE, false},
        {"http://127.0.0.1:8391/other/a.zip", BASE, false},
        {"http://evil.example/downloads/a.zip", "http://evil.example/downloads", false},
        {"https://dl.example/u/a.zip", "https://dl.example/u", true},
        {"http://dl.example/u/a.zip", "https://dl.example/u", false},
        {"https://dl.example.evil/u/a.zip", "https://dl.example/u", false},
        {"https://user@dl.example/u/a.zip", "https://user@dl.example/u", false},
        {"ftp://127.0.0.1/downloads/a.zip", "ftp://127.0.0.1/downloads", false},
    };
    for (const auto& [url, base, ok] : cases) EXPECT_EQ(UpdateManifest::url_under_base(url, base), ok) << url;
}

// The cap is the file size plus 1 MiB, so even an empty file leaves room for the archive's own
// data: 100 gives 1048676. Above that it stops at 512 MiB, which is what a 600 MiB file gets.
TEST(UpdateManifestRules, ArchiveCapFollowsTheSizeUpToTheLimit) {
    EXPECT_EQ(UpdateManifest::archive_cap(0), 1 << 20);
    EXPECT_EQ(UpdateManifest::archive_cap(100), 100 + (1 << 20));
    EXPECT_EQ(UpdateManifest::archive_cap(600ll << 20), 512ll << 20);
}

}  // namespace
}  // namespace game
