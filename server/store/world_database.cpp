/*
 * Keeps accounts, login tokens, characters, backpacks and worn items in one SQLite file, reached
 * through a single connection that open() sets up. open() makes a missing file whole or checks an
 * existing one byte by byte and through a probe connection, then connects, brings the layout up to
 * date and turns foreign keys on; the data methods need that to have succeeded. They share _db
 * under _mutex: a method locks, prepares a statement, binds its values and copies the result into
 * plain row structs. Writes that span several statements commit at their end, so an early return
 * stores nothing. The private helpers take no lock, because their callers already hold it and the
 * mutex is not recursive.
 */
#include "server/store/world_database.h"
#include "server/store/sqlite_statement.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <fstream>
#include <system_error>

namespace lw {

namespace fs = std::filesystem;

namespace {

// The layout of a new file. It must match what UPGRADE_FROM_1 makes of an older one, which is why
// gold, quality and sockets stand last in their tables: ALTER TABLE appends. NOCASE on the names
// makes UNIQUE and plain = comparisons ignore ASCII case, so "Bob" and "BOB" cannot both exist.
// The equipment table is not here; open() adds it through ensure_equipment_table().
constexpr const char* SCHEMA = R"(
CREATE TABLE accounts (
    id INTEGER PRIMARY KEY,
    username TEXT NOT NULL UNIQUE COLLATE NOCASE,
    email TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    created_at INTEGER NOT NULL DEFAULT (strftime('%s','now')));
CREATE TABLE tokens (
    digest TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    kind TEXT NOT NULL,
    expires_at INTEGER NOT NULL);
CREATE TABLE characters (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    gender INTEGER NOT NULL,
    outfit TEXT NOT NULL,
    level INTEGER NOT NULL DEFAULT 1,
    x INTEGER NOT NULL DEFAULT 0, y INTEGER NOT NULL DEFAULT 0, z INTEGER NOT NULL DEFAULT 0,
    placed INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT (date('now')),
    gold INTEGER NOT NULL DEFAULT 0);
CREATE TABLE inventory (
    character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
    slot INTEGER NOT NULL,
    def TEXT NOT NULL,
    count INTEGER NOT NULL,
    quality TEXT NOT NULL DEFAULT 'common',
    sockets INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (character_id, slot));
)";

// From the first layout: gold, and the quality and sockets of stored items.
constexpr const char* UPGRADE_FROM_1 = R"(
ALTER TABLE characters ADD COLUMN gold INTEGER NOT NULL DEFAULT 0;
ALTER TABLE inventory ADD COLUMN quality TEXT NOT NULL DEFAULT 'common';
ALTER TABLE inventory ADD COLUMN sockets INTEGER NOT NULL DEFAULT 0;
PRAGMA user_version = 2;
)";

// character_of() reads these columns by position, so a change of order or a new column has to be
// made in both places. Gold is left out and goes through gold() and set_gold().
constexpr const char* CHARACTER_COLUMNS = "id, account_id, name, gender, outfit, level, x, y, z, placed, created_at";

// Expects a statement that stands on a row selected with CHARACTER_COLUMNS.
CharacterRow character_of(const Statement& s) {
    CharacterRow row;
    row.id = s.integer(0);
    row.account_id = s.integer(1);
    row.name = s.text(2);
    row.gender = s.integer(3);
    row.outfit_json = s.text(4);
    row.level = s.integer(5);
    row.x = static_cast<std::int32_t>(s.integer(6));
    row.y = static_cast<std::int32_t>(s.integer(7));
    row.z = static_cast<std::int32_t>(s.integer(8));
    row.placed = s.integer(9) != 0;
    row.created_at = s.text(10);
    return row;
}

}  // namespace

// Takes no lock, so no other thread may still be inside a method when the object goes away.
WorldDatabase::~WorldDatabase() {
    if (_db) sqlite3_close(_db);
}

namespace {

// SQLite stores its header numbers with the highest byte first: the bytes 0x10 0x00 give 0x10 << 8
// = 4096. At most four bytes fit the result.
std::uint32_t big_endian(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// The side files SQLite keeps beside a database.
const char* const SIDE_FILES[] = {"-wal", "-shm", "-journal"};

// The suffix goes after the whole name, extension included, as SQLite does it: "world.db" and
// "-wal" give "world.db-wal".
fs::path beside(const fs::path& path, const char* suffix) { return fs::path(path.string() + suffix); }

// A file's bytes on the disk before it is renamed into place (a crash after the rename
// must not find it empty).
bool flush_file(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A rename is a change to the folder, so the folder needs its own flush to survive a power cut. A
// bare file name has an empty parent, which stands for the current folder. Failure is ignored
// because the finished file is already in place.
void flush_folder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

// Returns nothing when the file may be opened, otherwise the reason for refusing it. The checks
// run from cheap to costly: header bytes, size, owner mark, layout version, and last an integrity
// check through a real connection.
std::optional<std::string> WorldDatabase::check_existing(const fs::path& path) {
    const std::string where = path.string();
    const std::string untouched = "; it was left untouched";
    // Read the header ourselves first: SQLite is never handed a file that is not a database,
    // and most refusals are told from these bytes without opening it at all.
    std::array<unsigned char, 100> header{};
    std::error_code ec;
    // On failure this sets ec and returns a meaningless size, so ec is tested together with the
    // stream before the size is used.
    const std::uintmax_t size = fs::file_size(path, ec);
    {
        std::ifstream in(path, std::ios::binary);
        if (!in || ec) return "cannot read " + where;
        in.read(reinterpret_cast<char*>(header.data()), header.size());
        // The comparison covers 16 bytes because the literal's closing zero is part of SQLite's
        // signature. A file under 16 bytes ends here as not SQLite; one of 16 to 99 bytes that has
        // the signature is reported as cut short by the next test.
        if (in.gcount() < 16 || std::memcmp(header.data(), "SQLite format 3", 16) != 0)
            return where + " is not a database of the local world (not an SQLite file)" + untouched;
        if (in.gcount() != static_cast<std::streamsize>(header.size()))
            return where + " is damaged (cut short inside its header)" + untouched;
    }
    // The page size has a two-byte field that cannot hold 65536, so SQLite writes 1 for it. Valid
    // sizes are powers of two from 512 up: 4096 & 4095 is 0 and passes, 5000 & 4999 is not and
    // fails.
    std::uint32_t page = big_endian(&header[16], 2);
    if (page == 1) page = 65536;
    if (page < 512 || page > 65536 || (page & (page - 1)) != 0 || header[21] != 64 || header[22] != 32 || header[23] != 32)
        return where + " is damaged (its header is not valid)" + untouched;
    const std::uint32_t pages = big_endian(&header[28], 4);
    // The stored page count can be relied on only when these two counters agree; a writer that did
    // not maintain the count leaves them different.
    const bool pages_valid = big_endian(&header[24], 4) == big_endian(&header[92], 4);
    // With 4096-byte pages and a header that counts 10, a file of 36864 bytes holds 9 and is
    // refused. When a -wal file exists the count is not held against the size, since pages may
    // still be waiting in the log.
    if (size % page != 0 || size < page ||
        (pages_valid && pages > size / page && !fs::exists(beside(path, "-wal"), ec)))
        return where + " is damaged (cut short: " + std::to_string(size) + " bytes)" + untouched;
    // Both fields are signed 32-bit numbers, so the cast keeps a value such as 0xFFFFFFFF as -1,
    // which then fails the version range below.
    const std::int64_t app_id = static_cast<std::int32_t>(big_endian(&header[68], 4));
    const std::int64_t version = static_cast<std::int32_t>(big_endian(&header[60], 4));

    // Whatever the probe below makes beside the file goes again when the file is refused.
    bool had_side_file[std::size(SIDE_FILES)] = {};
    // Noted before anything is opened: a side file that was already there may hold committed data
    // and must not be removed with the probe's own.
    for (std::size_t i = 0; i < std::size(SIDE_FILES); ++i) had_side_file[i] = fs::exists(beside(path, SIDE_FILES[i]), ec);
    std::optional<std::string> problem;
    sqlite3* probe = nullptr;
    if (app_id != APPLICATION_ID) {
        // Not marked as ours: another program's, unless it holds our tables (a damaged header).
        const std::string uri = "file:" + where + "?immutable=1";
        // immutable makes SQLite read the file without locks or side files. If the open fails, the
        // problem stays unset and the file is put down as another program's, so this branch ends
        // in a refusal either way.
        if (sqlite3_open_v2(uri.c_str(), &probe, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            Statement ours(probe, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                  "('accounts', 'tokens', 'characters', 'inventory')");
            // All four names must be present. A foreign database that merely has an accounts table
            // counts 1 and is reported as another program's.
            if (ours.row() && ours.integer(0) == 4)
                problem = where + " is damaged (its header no longer marks it as a local-world database)" + untouched;
        }
        if (!problem) problem = where + " belongs to another program (not a local-world database)" + untouched;
    } else if (version < 1 || version > SCHEMA_VERSION) {
        // With SCHEMA_VERSION 2, a file marked 3 stops here before any connection is made, so a
        // newer layout is not touched by older code.
        problem = where + " has an unknown layout version; it was left untouched";
    } else if (sqlite3_open_v2(where.c_str(), &probe, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        problem = "cannot open " + where + untouched;
    } else {
        // Read-write, so that a log a kill left behind is read as SQLite would (a read-only
        // connection cannot recover it and would see a half-written file), but with no
        // checkpoint at close: the file itself is not written while it is only being checked.
        sqlite3_db_config(probe, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        {
            // A sound file answers with the single row "ok"; anything else, or no row, counts as
            // damage. The inner block ends the statement before the probe is closed, since SQLite
            // will not close a connection with statements still open.
            Statement check(probe, "PRAGMA quick_check");
            if (!check.row() || check.text(0) != "ok")
                problem = where + " is damaged (the integrity check failed)" + untouched;
        }
        // A damaged page can fail the pragma itself.
        if (!problem && sqlite3_errcode(probe) != SQLITE_OK && sqlite3_errcode(probe) != SQLITE_DONE &&
            sqlite3_errcode(probe) != SQLITE_ROW)
            problem = where + " is damaged (" + sqlite3_errmsg(probe) + ")" + untouched;
    }
    // The messages above copy sqlite3_errmsg() first, as its text belongs to the connection.
    // Closing a null probe, left by the version refusal, does nothing.
    sqlite3_close(probe);
    if (problem)
        for (std::size_t i = 0; i < std::size(SIDE_FILES); ++i)
            if (!had_side_file[i]) fs::remove(beside(path, SIDE_FILES[i]), ec);
    // An accepted file keeps its side files, so the connection open() makes next finds the log as
    // it was.
    return problem;
}

std::optional<std::string> WorldDatabase::create_file(const fs::path& path) {
    // Made whole under another name and renamed into place once the layout is committed:
    // a kill at any moment of a first start leaves either no file or a complete one.
    const fs::path building = beside(path, ".creating");
    std::error_code ec;
    // Clears what a killed earlier start may have left under the temporary name; a file that is
    // not there is no error.
    fs::remove(building, ec);
    for (const char* side : SIDE_FILES) fs::remove(beside(building, side), ec);
    sqlite3* db = nullptr;
    // Shared way out for each failure: closes, removes the unfinished file and words the message.
    // The reason arrives as a std::string, so SQLite's error text is already copied when the
    // connection closes.
    const auto fail = [&](const std::string& why) {
        sqlite3_close(db);
        fs::remove(building, ec);
        for (const char* side : SIDE_FILES) fs::remove(beside(building, side), ec);
        return "cannot create the database in " + path.string() + ": " + why;
    };
    if (sqlite3_open_v2(building.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(db));
    // Password hashes and session digests: readable by this user only.
    fs::permissions(building, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    // Both marks are set in the same transaction as the tables, so a file that carries them also
    // has the full layout.
    const std::string pragmas = "PRAGMA application_id = " + std::to_string(APPLICATION_ID) +
                                "; PRAGMA user_version = " + std::to_string(SCHEMA_VERSION) + ";";
    // The chain stops at the first failing step, so the error text read after it belongs to that
    // step.
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, SCHEMA, nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) return fail(sqlite3_errmsg(db));
    sqlite3_close(db);
    // fail() can still run below and closes db again; null turns that into a no-op instead of a
    // second close of a dead handle.
    db = nullptr;
    if (!flush_file(building)) return fail("cannot flush it");
    // The temporary file lies in the same folder, hence on the same file system, which lets the
    // rename put it in place in one step.
    fs::rename(building, path, ec);
    if (ec) return fail(ec.message());
    flush_folder(path.parent_path());
    return std::nullopt;
}

// Holds the lock from start to end, so the helpers called here must not lock again. Each failure
// after connecting closes _db and sets it back to null, which keeps is_open() false and lets
// open() be tried again.
std::optional<std::string> WorldDatabase::open(const fs::path& path) {
    std::lock_guard lock(_mutex);
    if (_db) return "the database is already open";
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        // A bare file name has no parent folder to make. A failure here is not reported on its
        // own; create_file() then fails and gives the message.
        if (!path.parent_path().empty()) fs::create_directories(path.parent_path(), ec);
        if (auto problem = create_file(path)) return problem;
    } else if (fs::file_size(path, ec) == 0) {
        // SQLite itself would take a zero-byte file for a new, empty database and fill it.
        return path.string() + " is an empty file, not a local-world database; it was left untouched";
    }
    // A file made a moment ago passes through the same checks as an old one.
    if (auto problem = check_existing(path)) return problem;
    if (sqlite3_open_v2(path.string().c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        // Worded before the close, because the error text belongs to the connection. SQLite
        // usually hands out a handle even when opening fails, and it has to be closed too.
        std::string message = "cannot open " + path.string() + ": " + sqlite3_errmsg(_db);
        sqlite3_close(_db);
        _db = nullptr;
        return message;
    }
    // A lock held by another connection is waited for up to two seconds before a statement fails
    // as busy.
    sqlite3_busy_timeout(_db, 2000);
    // A killed process loses nothing committed in WAL mode; NORMAL spares a flush per step.
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = NORMAL");
    // Off while the layout changes (a table rebuilt must not cascade), on for every write after.
    if (!upgrade() || !ensure_character_tables()) {
        sqlite3_close(_db);
        _db = nullptr;
        return "cannot bring " + path.string() + " to the current layout; it was left as it was";
    }
    if (!ensure_equipment_table()) {
        sqlite3_close(_db);
        _db = nullptr;
        return "cannot add the equipment table to " + path.string();
    }
    // This setting belongs to the connection, not the file, so it is needed on each open, and
    // SQLite ignores it inside a transaction. Without it ON DELETE CASCADE does nothing, and a
    // deleted character would leave its inventory and equipment rows behind.
    exec("PRAGMA foreign_keys = ON");
    return std::nullopt;
}

bool WorldDatabase::upgrade() {
    std::int64_t version = 0;
    {
        // Asked through the connection rather than taken from the header bytes, so a version that
        // is still in the write-ahead log is seen.
        Statement s(_db, "PRAGMA user_version");
        if (!s.row()) return false;
        version = s.integer(0);
    }
    if (version == SCHEMA_VERSION) return true;
    Transaction t(_db);
    // The script sets user_version itself, so the new columns and the new number are committed
    // together. A kill before the commit leaves version 1 and the next open repeats the upgrade;
    // columns without the number would make that repeat fail on a duplicate column. Versions other
    // than 1 and the current one give false.
    return version == 1 && exec(UPGRADE_FROM_1) && t.commit();
}

// An unknown character gives 0, the same answer as an empty purse.
std::int64_t WorldDatabase::gold(std::int64_t character_id) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT gold FROM characters WHERE id = ?");
    s.bind(1, character_id);
    return s.row() ? s.integer(0) : 0;
}

// Replaces the balance outright and does not add to it. The single UPDATE is a transaction by
// itself; an unknown id changes nothing, and the caller is not told.
void WorldDatabase::set_gold(std::int64_t character_id, std::int64_t gold) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "UPDATE characters SET gold = ? WHERE id = ?");
    (void)s.bind(1, gold).bind(2, character_id).run();
}

// For callers that already hold _mutex. Rows that a statement returns are dropped, and a script of
// several statements stops at the first that fails.
bool WorldDatabase::exec(const char* sql) { return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Gives no id when the username is taken in any ASCII case or when the write fails; the caller
// cannot tell the two apart.
std::optional<std::int64_t> WorldDatabase::add_account(const std::string& username, const std::string& email,
                                                       const std::string& password_hash) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "INSERT INTO accounts (username, email, password_hash) VALUES (?, ?, ?)");
    if (!s.bind(1, username).bind(2, email).bind(3, password_hash).run()) return std::nullopt;
    // SQLite keeps this value per connection, and the lock held since the insert stops another
    // thread's insert from changing it first.
    const std::int64_t id = sqlite3_last_insert_rowid(_db);
    if (!t.commit()) return std::nullopt;
    return id;
}

// The column's NOCASE rule applies, so asking for "BOB" finds "Bob", and the row carries the name
// as it was registered.
std::optional<AccountRow> WorldDatabase::account_by_name(const std::string& username) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT id, username, email, password_hash FROM accounts WHERE username = ?");
    if (!s.bind(1, username).row()) return std::nullopt;
    return AccountRow{s.integer(0), s.text(1), s.text(2), s.text(3)};
}

std::optional<AccountRow> WorldDatabase::account_by_id(std::int64_t id) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT id, username, email, password_hash FROM accounts WHERE id = ?");
    if (!s.bind(1, id).row()) return std::nullopt;
    return AccountRow{s.integer(0), s.text(1), s.text(2), s.text(3)};
}

// A digest that is already stored is overwritten with the new account, kind and expiry. With
// foreign keys on, an unknown account makes the insert fail, and nothing is reported.
void WorldDatabase::add_token(const std::string& digest, std::int64_t account_id, const std::string& kind,
                              std::int64_t expires_at) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "INSERT OR REPLACE INTO tokens (digest, account_id, kind, expires_at) VALUES (?, ?, ?, ?)");
    if (s.bind(1, digest).bind(2, account_id).bind(3, kind).bind(4, expires_at).run()) t.commit();
}

// Reads without removing anything. A digest stored under another kind counts as unknown, and
// expired is set to true only while the old row still exists; after drop_expired_tokens() the same
// token is simply unknown.
std::optional<std::int64_t> WorldDatabase::token_account(const std::string& digest, const std::string& kind,
                                                         std::int64_t now, bool* expired) {
    std::lock_guard lock(_mutex);
    if (expired) *expired = false;
    Statement s(_db, "SELECT account_id, expires_at FROM tokens WHERE digest = ? AND kind = ?");
    if (!s.bind(1, digest).bind(2, kind).row()) return std::nullopt;
    // The expiry moment itself is already too late: with expires_at 1000 a token is live at 999
    // and expired at 1000. drop_expired_tokens() uses the same bound.
    if (s.integer(1) <= now) {
        if (expired) *expired = true;
        return std::nullopt;
    }
    return s.integer(0);
}

// Does not look at the expiry, so a caller that cares asks token_account() first. Of two threads
// taking the same token the lock lets one delete the row and get true; the other deletes no row
// and gets false.
bool WorldDatabase::take_token(const std::string& digest, const std::string& kind) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "DELETE FROM tokens WHERE digest = ? AND kind = ?");
    if (!s.bind(1, digest).bind(2, kind).run()) return false;
    const bool removed = sqlite3_changes(_db) > 0;
    // The commit stands first so that it runs even when no row was removed.
    return t.commit() && removed;
}

void WorldDatabase::drop_expired_tokens(std::int64_t now) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "DELETE FROM tokens WHERE expires_at <= ?");
    if (s.bind(1, now).run()) t.commit();
}

// Stores the account, name, gender, outfit and level; the id, position, placed flag and created_at
// in the row are ignored. The new character starts at 0, 0, 0, unplaced and without gold. A taken
// name or an unknown account gives no id.
std::optional<std::int64_t> WorldDatabase::add_character(const CharacterRow& row) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    // The moment of creation in Unix seconds: the column's own default keeps only the day
    // (and older files keep that default).
    Statement s(_db, "INSERT INTO characters (account_id, name, gender, outfit, level, created_at) "
                     "VALUES (?, ?, ?, ?, ?, CAST(strftime('%s','now') AS TEXT))");
    if (!s.bind(1, row.account_id).bind(2, row.name).bind(3, row.gender).bind(4, row.outfit_json).bind(5, row.level).run())
        return std::nullopt;
    const std::int64_t id = sqlite3_last_insert_rowid(_db);
    if (!t.commit()) return std::nullopt;
    return id;
}

std::vector<CharacterRow> WorldDatabase::characters_of(std::int64_t account_id) {
    std::lock_guard lock(_mutex);
    // The joined text is made of constants alone; the account id is bound as a value.
    const std::string sql = std::string("SELECT ") + CHARACTER_COLUMNS + " FROM characters WHERE account_id = ? ORDER BY id";
    Statement s(_db, sql.c_str());
    s.bind(1, account_id);
    std::vector<CharacterRow> rows;
    while (s.row()) rows.push_back(character_of(s));
    return rows;
}

std::optional<CharacterRow> WorldDatabase::character(std::int64_t id) {
    std::lock_guard lock(_mutex);
    const std::string sql = std::string("SELECT ") + CHARACTER_COLUMNS + " FROM characters WHERE id = ?";
    Statement s(_db, sql.c_str());
    if (!s.bind(1, id).row()) return std::nullopt;
    return character_of(s);
}

// Ignores ASCII case like the column. The lock is released on return, so the answer can be out of
// date by the time add_character() runs; the UNIQUE rule there has the last word.
bool WorldDatabase::character_name_taken(const std::string& name) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT 1 FROM characters WHERE name = ?");
    return s.bind(1, name).row();
}

bool WorldDatabase::delete_character(std::int64_t account_id, std::int64_t id) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    // The account is part of the condition, so asking for another account's character removes
    // nothing and gives false. Backpack and worn items go with the character through the cascade.
    Statement s(_db, "DELETE FROM characters WHERE id = ? AND account_id = ?");
    if (!s.bind(1, id).bind(2, account_id).run()) return false;
    const bool removed = sqlite3_changes(_db) > 0;
    return t.commit() && removed;
}

void WorldDatabase::save_position(std::int64_t id, std::int32_t x, std::int32_t y, std::int32_t z) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    // The cell and the placed flag change in one statement, so a position saved here is not left
    // marked as unplaced.
    Statement s(_db, "UPDATE characters SET x = ?, y = ?, z = ?, placed = 1 WHERE id = ?");
    if (s.bind(1, x).bind(2, y).bind(3, z).bind(4, id).run()) t.commit();
}

std::vector<ItemRow> WorldDatabase::inventory(std::int64_t character_id) {
    std::lock_guard lock(_mutex);
    // The column order follows the fields of ItemRow, which is filled by position below.
    Statement s(_db, "SELECT slot, def, count, quality, sockets FROM inventory WHERE character_id = ? ORDER BY slot");
    s.bind(1, character_id);
    std::vector<ItemRow> items;
    while (s.row()) items.push_back({s.integer(0), s.text(1), s.integer(2), s.text(3), s.integer(4)});
    return items;
}

// Replaces the whole backpack: items missing from the list are gone, and an empty list empties it.
// Two items with the same slot break the primary key, so nothing is committed and the old contents
// stay.
void WorldDatabase::set_inventory(std::int64_t character_id, const std::vector<ItemRow>& items) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    if (write_inventory(character_id, items)) t.commit();
}

// On false the old rows may already be deleted inside the open transaction, so the caller must not
// commit.
bool WorldDatabase::write_inventory(std::int64_t character_id, const std::vector<ItemRow>& items) {
    Statement clear(_db, "DELETE FROM inventory WHERE character_id = ?");
    if (!clear.bind(1, character_id).run()) return false;
    for (const ItemRow& item : items) {
        Statement s(_db, "INSERT INTO inventory (character_id, slot, def, count, quality, sockets) VALUES (?, ?, ?, ?, ?, ?)");
        if (!s.bind(1, character_id).bind(2, item.slot).bind(3, item.def).bind(4, item.count).bind(5, item.quality)
                 .bind(6, item.sockets).run())
            return false;
    }
    return true;
}

// The doll came after the layouts above; a file of either gains the table on open.
bool WorldDatabase::ensure_equipment_table() {
    // Runs on each open and does nothing once the table exists, so it needs no change of
    // user_version.
    return exec(R"(CREATE TABLE IF NOT EXISTS equipment (
    character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
    slot INTEGER NOT NULL,
    def TEXT NOT NULL,
    count INTEGER NOT NULL,
    quality TEXT NOT NULL DEFAULT 'common',
    sockets INTEGER NOT NULL DEFAULT 0,
    socketed TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (character_id, slot)))");
}

namespace {

// Upgrade ids are plain names (no commas), kept as one comma-separated text.
std::string joined(const std::vector<std::string>& ids) {
    // {"a", "b"} becomes "a,b", and an empty list becomes the empty text that the column has by
    // default.
    std::string out;
    for (const std::string& id : ids) out += (out.empty() ? "" : ",") + id;
    return out;
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a further comma find() returns npos, which min() turns into the end of the text.
        // "ab,,c" gives "ab" at 0, skips the empty piece at 3, gives "c" at 4 and stops with start
        // at 6. Empty ids are therefore lost between joined() and split().
        const std::size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

}  // namespace

std::vector<EquipmentRow> WorldDatabase::equipment(std::int64_t character_id) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT slot, def, count, quality, sockets, socketed FROM equipment WHERE character_id = ? ORDER BY slot");
    s.bind(1, character_id);
    std::vector<EquipmentRow> items;
    while (s.row()) {
        EquipmentRow row;
        // Fills the inherited ItemRow part by position; the upgrades are set apart from it.
        static_cast<ItemRow&>(row) = {s.integer(0), s.text(1), s.integer(2), s.text(3), s.integer(4)};
        row.socketed = split(s.text(5));
        items.push_back(std::move(row));
    }
    return items;
}

// Replaces the whole doll under the same rules as set_inventory(), but commits apart from it.
void WorldDatabase::set_equipment(std::int64_t character_id, const std::vector<EquipmentRow>& items) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement clear(_db, "DELETE FROM equipment WHERE character_id = ?");
    if (!clear.bind(1, character_id).run()) return;
    for (const EquipmentRow& item : items) {
        Statement s(_db, "INSERT INTO equipment (character_id, slot, def, count, quality, sockets, socketed) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?)");
        if (!s.bind(1, character_id).bind(2, item.slot).bind(3, item.def).bind(4, item.count).bind(5, item.quality)
                 .bind(6, item.sockets).bind(7, joined(item.socketed)).run())
            return;
    }
    // Reached once the delete and all inserts have worked; the earlier returns skip it, so the
    // doll stays as it was.
    t.commit();
}

}  // namespace lw
