/*
 * Exercises path joining, atomic writes, size-limited reads and JSON storage, with a new temporary
 * folder for each test that touches the disk. Writes return a value that is true on failure, so
 * ASSERT_FALSE around a write means that it succeeded, while reads and joins return an optional
 * that is empty when refused. The path test changes process-wide roots and passes an empty path to
 * drop each override before it ends.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "tests/engine/io/TempDir.h"

using namespace engine;

TEST(Paths, ConfinedJoinRefusesEscapes) {
    const fs::path base = "/srv/base";
    struct Case {
        const char* relative;
        bool allowed;
    };
    // An empty name is allowed and stays at the base, yet "a/.." is refused although it leads to
    // the same place.
    const Case cases[] = {
        {"settings.cfg", true},      {"gm_events/plan.json", true}, {"a/./b", true},        {"", true},
        {"../secret", false},        {"a/../../x", false},          {"a/..", false},        {"/etc/passwd", false},
        {"//host/share", false},     {"..", false},
    };
    for (const auto& c : cases) {
        auto joined = Paths::join(base, c.relative);
        EXPECT_EQ(joined.has_value(), c.allowed) << c.relative;
        if (joined) {
            // With a start position of 0, rfind can match only at the front, which makes this a
            // prefix test.
            EXPECT_EQ(joined->string().rfind("/srv/base", 0), 0u) << c.relative;
        }
    }
    // The explicit length of 3 keeps the zero byte in the view. Built from the bare literal, the
    // view would end after "a".
    EXPECT_FALSE(Paths::join(base, std::string_view("a\0b", 3)));
    // Without confinement the dots are resolved and not refused: /srv/base with ../x becomes
    // /srv/x.
    EXPECT_EQ(*Paths::join(base, "../x", Paths::Confine::NO), fs::path("/srv/x"));
}

TEST(Paths, DataRootOptionAndUserFolderOverride) {
    const char* argv[] = {"client", "--headless", "--data-root", "/opt/content", "--frames", "3"};
    Paths::init_from_args(6, argv);
    EXPECT_EQ(Paths::data_root(), fs::path("/opt/content"));
    const char* argv2[] = {"client", "--data-root=/opt/other"};
    Paths::init_from_args(2, argv2);
    EXPECT_EQ(*Paths::data_path("data/items"), fs::path("/opt/other/data/items"));
    // An empty path removes the override, so the next data_root call goes back to detection.
    Paths::set_data_root({});
    // Tests run from the build folder, so detection lands on the source tree.
    EXPECT_EQ(fs::canonical(Paths::data_root()), fs::canonical(SOURCE_ROOT));

    Paths::set_user_data_dir("/tmp/user-here");
    EXPECT_EQ(*Paths::user_path("settings.cfg"), fs::path("/tmp/user-here/settings.cfg"));
    EXPECT_FALSE(Paths::user_path("../settings.cfg"));
    Paths::set_user_data_dir({});
    EXPECT_EQ(Paths::user_data_dir().filename(), Paths::app_folder());
}

TEST(Files, AtomicWriteReplacesWholeFileAndLeavesNoTemporaries) {
    TempDir dir;
    fs::path file = dir.path() / "nested" / "deeper" / "out.txt";
    // Neither parent folder exists, so the first write creates both. The second text is shorter,
    // so overwriting in place without truncation would show up as a leftover tail.
    ASSERT_FALSE(Files::write_atomic(file, "first version, longer"));
    ASSERT_FALSE(Files::write_atomic(file, "second"));
    EXPECT_EQ(Files::read_text(file).value(), "second");
    EXPECT_EQ(Files::list_dir(file.parent_path()), std::vector<std::string>{"out.txt"});
}

TEST(Files, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    fs::path file = dir.path() / "keep.txt";
    ASSERT_FALSE(Files::write_atomic(file, "old"));
    // Writing "under" a regular file cannot create the folder.
    EXPECT_TRUE(Files::write_atomic(file / "child.txt", "x"));
    if (::geteuid() != 0) {  // root ignores folder permissions
        // Without write permission on the folder no entry can be created or renamed in it, so the
        // replacement fails whatever the mode of the file itself.
        fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_TRUE(Files::write_atomic(file, "new"));
        // Restored before dir goes out of scope, as its destructor couldn't delete the file from a
        // read-only folder.
        fs::permissions(dir.path(), fs::perms::owner_all);
    }
    EXPECT_EQ(Files::read_text(file).value(), "old");
}

TEST(Files, ReadsReportMissingAndOversizedFiles) {
    TempDir dir;
    std::error_code ec;
    EXPECT_FALSE(Files::read_text(dir.path() / "none", &ec));
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
    ASSERT_FALSE(Files::write_atomic(dir.path() / "big", std::string(5000, 'x')));
    // With a limit of 4096, a file of 5000 bytes is refused outright and not cut short. The same
    // file reads whole below, where no limit is given.
    EXPECT_FALSE(Files::read_bytes(dir.path() / "big", &ec, 4096));
    EXPECT_EQ(ec, std::errc::file_too_large);
    EXPECT_EQ(Files::read_bytes(dir.path() / "big")->size(), 5000u);
}

TEST(Json, FileRoundTripKeepsKeyOrderAndTypes) {
    TempDir dir;
    Value record = {{"zeta", 1}, {"alpha", 2.5}, {"name", "Ala \"ma\" kota"}, {"list", {1, "two", nullptr}}};
    ASSERT_FALSE(Json::write_file(dir.path() / "r.json", record));
    auto back = Json::read_file(dir.path() / "r.json");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, record);
    // Keys stay in the order they were inserted; a sorted object would begin with "alpha".
    EXPECT_EQ(back->begin().key(), "zeta");
    EXPECT_TRUE((*back)["alpha"].is_number_float());
}

TEST(Json, BadInputIsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(Json::parse("{\"a\": }", &error));
    EXPECT_FALSE(error.empty());
    // The reason must mention nesting, so the text is turned down for its depth and not for its
    // missing closing brackets.
    EXPECT_FALSE(Json::parse(std::string(100000, '['), &error));
    EXPECT_NE(error.find("nested"), std::string::npos);
    // Brackets inside a string don't count: the outer array, the object and the inner array make
    // 3, and "[[[" adds nothing.
    EXPECT_EQ(val::nesting_depth("[\"[[[\", {\"a\": [1]}]"), 3);
    // Invalid UTF-8 is replaced rather than thrown on.
    EXPECT_FALSE(Json::stringify(Value(std::string("\xff\xfe"))).empty());
}
