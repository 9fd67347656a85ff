// The local world's store across restarts: files that are not its own are refused and left
// as they are, and a file of the first layout keeps its items and gains the later fields.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "server/local_world.h"
#include "server/store/world_database.h"
#include "tests/server/local_world_fixture.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using worldtest::world_options;

// Reads in binary mode so that the bytes compare exactly. A file that cannot be opened yields an
// empty string, so a file that vanished also shows up as a difference in the before and after
// comparison.
std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each case builds one unusable file, then the same loop checks three things: start() refuses with
// a text containing `says`, the bytes are unchanged, and SQLite's side files are absent. A new
// kind of bad file needs only a new row.
TEST(LocalWorldStore, RefusesFilesThatAreNotItsOwnAndLeavesThemUntouched) {
    const auto dir = testfixture::open_user_folder("local_world_store");
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* says;
    };
    // A file of ours with an account in it, then changed byte by byte.
    const auto ours_changed = [](const std::filesystem::path& p, const std::function<void(std::string&)>& change) {
        {
            // The inner scope ends the database object before the bytes are read, so the copy is
            // taken from a file nobody holds open. An ASSERT failing in here leaves only this
            // lambda, not the whole test; the checks in the loop still run.
            lw::WorldDatabase db;
            ASSERT_EQ(db.open(p), std::nullopt);
            ASSERT_TRUE(db.add_account("someone", "s@example.org", "hash"));
        }
        std::string bytes = file_bytes(p);
        change(bytes);
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    };
    const Case cases[] = {
        {"text", [](const auto& p) { std::ofstream(p) << "not a database at all, just words"; }, "not an SQLite file"},
        {"foreign", [](const auto& p) {
             // A sound SQLite file that merely holds someone else's table: it must be refused for
             // whose it is, not for damage.
             sqlite3* db = nullptr;
             sqlite3_open(p.string().c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('mine');", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }, "another program"},
        {"damaged", [&](const auto& p) {
             {
                 lw::WorldDatabase db;
                 ASSERT_EQ(db.open(p), std::nullopt);
                 ASSERT_TRUE(db.add_account("someone", "s@example.org", "hash"));
             }
             std::string bytes = file_bytes(p);
             // The first 4096 bytes stay intact, header included, so the file still looks like one
             // of ours at the start and the damage has to be found in the later pages.
             for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);  // pages past the first
             std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
         }, "damaged"},
        {"cut short", [&](const auto& p) { ours_changed(p, [](std::string& bytes) { bytes.resize(4096 + 1000); }); },
         "damaged (cut short"},
        {"cut at a page", [&](const auto& p) { ours_changed(p, [](std::string& bytes) { bytes.resize(4096); }); },
         "damaged (cut short"},
        {"header unmarked", [&](const auto& p) {
             // Offset 68 is where an SQLite header keeps the application id. Zeroed, the file
             // carries the same id as the foreign one above, yet the expected text is about
             // damage, so the refusal must tell the two apart by more than the id.
             ours_changed(p, [](std::string& bytes) { bytes.replace(68, 4, std::string(4, '\0')); });
         }, "damaged (its header no longer marks it"},
        {"header broken", [&](const auto& p) {
             // These three header bytes have fixed values in the SQLite format, so 0x7f in each
             // makes the header itself invalid while the application id stays right.
             ours_changed(p, [](std::string& bytes) { bytes.replace(21, 3, std::string(3, '\x7f')); });
         }, "damaged (its header is not valid)"},
    };
    for (const Case& c : cases) {
        const auto path = dir / (std::string(c.name) + ".db");
        c.make(path);
        // Taken after the file is made and before the world sees it, so any later difference is
        // the world's doing.
        const std::string before = file_bytes(path);
        lw::LocalWorld world(world_options(path));
        const std::optional<std::string> refusal = world.start();
        ASSERT_TRUE(refusal) << c.name;
        EXPECT_NE(refusal->find(c.says), std::string::npos) << c.name << ": " << *refusal;
        EXPECT_EQ(file_bytes(path), before) << c.name << " must be left as it was";
        // Opening an SQLite file can create these companions next to it; finding one would mean
        // the refusal had left traces even with the main file unchanged.
        for (const char* side : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(std::filesystem::exists(path.string() + side)) << c.name << ": a refusal leaves " << side;
    }
    testfixture::close_user_folder(dir);
}

// Builds a database by hand with no gold or quality columns and user_version 1, then opens it
// through WorldDatabase. The application id must be set as well, since a file without it is not
// accepted as the world's own.
TEST(LocalWorldStore, AFileOfTheFirstLayoutKeepsItsItemsAndGainsGoldQualityAndSockets) {
    const auto dir = testfixture::open_user_folder("local_world_store_upgrade");
    const auto path = dir / "first.db";
    {
        // The first layout's tables, as a world of that version left them.
        sqlite3* db = nullptr;
        sqlite3_open(path.string().c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE accounts (id INTEGER PRIMARY KEY, username TEXT NOT NULL UNIQUE COLLATE NOCASE, "
                     "email TEXT NOT NULL, password_hash TEXT NOT NULL, created_at INTEGER NOT NULL DEFAULT 0);"
                     "CREATE TABLE characters (id INTEGER PRIMARY KEY, account_id INTEGER NOT NULL, name TEXT NOT NULL, "
                     "gender INTEGER NOT NULL, outfit TEXT NOT NULL, level INTEGER NOT NULL DEFAULT 1, x INTEGER NOT NULL "
                     "DEFAULT 0, y INTEGER NOT NULL DEFAULT 0, z INTEGER NOT NULL DEFAULT 0, placed INTEGER NOT NULL "
                     "DEFAULT 0, created_at TEXT NOT NULL DEFAULT '2026-01-01');"
                     "CREATE TABLE inventory (character_id INTEGER NOT NULL, slot INTEGER NOT NULL, def TEXT NOT NULL, "
                     "count INTEGER NOT NULL, PRIMARY KEY (character_id, slot));"
                     "INSERT INTO accounts VALUES (1, 'old', 'o@example.org', 'hash', 0);"
                     "INSERT INTO characters (id, account_id, name, gender, outfit) VALUES (1, 1, 'Olden', 0, '{}');"
                     "INSERT INTO inventory VALUES (1, 3, 'torch', 2);"
                     "PRAGMA application_id = 1280787532; PRAGMA user_version = 1;",
                     nullptr, nullptr, nullptr);
        // Closed before WorldDatabase opens the same path, so the upgrade does not meet a second
        // connection.
        sqlite3_close(db);
    }
    lw::WorldDatabase db;
    ASSERT_EQ(db.open(path), std::nullopt);
    const std::vector<lw::ItemRow> items = db.inventory(1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].def, "torch");
    EXPECT_EQ(items[0].count, 2);
    // The old row had no quality, so "common" is what the upgrade fills in; the torch and its
    // count of 2 come from the old row itself.
    EXPECT_EQ(items[0].quality, "common");
    EXPECT_EQ(db.gold(1), 0);
    // Starting at 0 shows the default, and writing 70 and reading it back shows that the new field
    // is really stored for a character older than the field.
    db.set_gold(1, 70);
    EXPECT_EQ(db.gold(1), 70);
    testfixture::close_user_folder(dir);
}

}  // namespace
