#include "server/store/world_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <system_error>

namespace lw {

namespace fs = std::filesystem;

namespace {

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

// One prepared statement, finalized on scope exit.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    [[nodiscard]] bool ok() const { return _stmt != nullptr; }
    Statement& bind(int i, std::int64_t v) {
        sqlite3_bind_int64(_stmt, i, v);
        return *this;
    }
    Statement& bind(int i, const std::string& v) {
        sqlite3_bind_text(_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    bool row() { return _stmt && sqlite3_step(_stmt) == SQLITE_ROW; }
    bool run() {
        if (!_stmt) return false;
        const int rc = sqlite3_step(_stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    [[nodiscard]] std::int64_t integer(int col) const { return sqlite3_column_int64(_stmt, col); }
    [[nodiscard]] std::string text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(_stmt, col))) : std::string();
    }

private:
    sqlite3_stmt* _stmt = nullptr;
};

// Every write runs inside one of these; a write that fails part-way is rolled back.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : _db(db) { sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); }
    ~Transaction() {
        if (!_done) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool commit() {
        _done = true;
        return sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* _db;
    bool _done = false;
};

constexpr const char* CHARACTER_COLUMNS = "id, account_id, name, gender, outfit, level, x, y, z, placed, created_at";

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

WorldDatabase::~WorldDatabase() {
    if (_db) sqlite3_close(_db);
}

std::optional<std::string> WorldDatabase::check_existing(const fs::path& path) {
    const std::string where = path.string();
    // Read the header ourselves first: SQLite is never handed a file that is not a database.
    std::array<char, 16> header{};
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) return "cannot read " + where;
        in.read(header.data(), header.size());
        if (in.gcount() != static_cast<std::streamsize>(header.size()) ||
            std::memcmp(header.data(), "SQLite format 3", 16) != 0)
            return where + " is not a database of the local world (not an SQLite file); it was left untouched";
    }
    sqlite3* probe = nullptr;
    if (sqlite3_open_v2(where.c_str(), &probe, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(probe);
        return "cannot open " + where + "; it was left untouched";
    }
    std::optional<std::string> problem;
    {
        Statement app(probe, "PRAGMA application_id");
        Statement version(probe, "PRAGMA user_version");
        if (!app.row() || app.integer(0) != APPLICATION_ID) {
            problem = where + " belongs to another program (not a local-world database); it was left untouched";
        } else if (!version.row() || version.integer(0) < 1 || version.integer(0) > SCHEMA_VERSION) {
            problem = where + " has an unknown layout version; it was left untouched";
        } else {
            Statement check(probe, "PRAGMA quick_check");
            if (!check.row() || check.text(0) != "ok")
                problem = where + " is damaged (the integrity check failed); it was left untouched";
        }
    }
    // A damaged page can fail the pragmas themselves.
    if (!problem && sqlite3_errcode(probe) != SQLITE_OK && sqlite3_errcode(probe) != SQLITE_DONE &&
        sqlite3_errcode(probe) != SQLITE_ROW)
        problem = where + " is damaged (" + sqlite3_errmsg(probe) + "); it was left untouched";
    sqlite3_close(probe);
    return problem;
}

std::optional<std::string> WorldDatabase::open(const fs::path& path) {
    std::lock_guard lock(_mutex);
    if (_db) return "the database is already open";
    std::error_code ec;
    const bool existed = fs::exists(path, ec);
    if (existed && fs::file_size(path, ec) > 0) {
        if (auto problem = check_existing(path)) return problem;
    } else if (existed) {
        return path.string() + " is an empty file, not a local-world database; it was left untouched";
    }
    if (!path.parent_path().empty()) fs::create_directories(path.parent_path(), ec);
    const int flags = SQLITE_OPEN_READWRITE | (existed ? 0 : SQLITE_OPEN_CREATE) | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.string().c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        std::string message = "cannot open " + path.string() + ": " + sqlite3_errmsg(_db);
        sqlite3_close(_db);
        _db = nullptr;
        return message;
    }
    sqlite3_busy_timeout(_db, 2000);
    exec("PRAGMA foreign_keys = ON");
    // A killed process loses nothing committed in WAL mode; NORMAL spares a flush per step.
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = NORMAL");
    if (existed && !upgrade()) {
        sqlite3_close(_db);
        _db = nullptr;
        return "cannot bring " + path.string() + " to the current layout; it was left as it was";
    }
    if (!existed) {
        // Password hashes and session digests: readable by this user only.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
        Transaction t(_db);
        const std::string pragmas = "PRAGMA application_id = " + std::to_string(APPLICATION_ID) +
                                    "; PRAGMA user_version = " + std::to_string(SCHEMA_VERSION) + ";";
        if (!exec(SCHEMA) || !exec(pragmas.c_str()) || !t.commit()) {
            sqlite3_close(_db);
            _db = nullptr;
            return "cannot create the database in " + path.string();
        }
    }
    if (!ensure_equipment_table()) {
        sqlite3_close(_db);
        _db = nullptr;
        return "cannot add the equipment table to " + path.string();
    }
    return std::nullopt;
}

bool WorldDatabase::upgrade() {
    std::int64_t version = 0;
    {
        Statement s(_db, "PRAGMA user_version");
        if (!s.row()) return false;
        version = s.integer(0);
    }
    if (version == SCHEMA_VERSION) return true;
    Transaction t(_db);
    return version == 1 && exec(UPGRADE_FROM_1) && t.commit();
}

std::int64_t WorldDatabase::gold(std::int64_t character_id) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT gold FROM characters WHERE id = ?");
    s.bind(1, character_id);
    return s.row() ? s.integer(0) : 0;
}

void WorldDatabase::set_gold(std::int64_t character_id, std::int64_t gold) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "UPDATE characters SET gold = ? WHERE id = ?");
    (void)s.bind(1, gold).bind(2, character_id).run();
}

bool WorldDatabase::exec(const char* sql) { return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::optional<std::int64_t> WorldDatabase::add_account(const std::string& username, const std::string& email,
                                                       const std::string& password_hash) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "INSERT INTO accounts (username, email, password_hash) VALUES (?, ?, ?)");
    if (!s.bind(1, username).bind(2, email).bind(3, password_hash).run()) return std::nullopt;
    const std::int64_t id = sqlite3_last_insert_rowid(_db);
    if (!t.commit()) return std::nullopt;
    return id;
}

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

void WorldDatabase::add_token(const std::string& digest, std::int64_t account_id, const std::string& kind,
                              std::int64_t expires_at) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "INSERT OR REPLACE INTO tokens (digest, account_id, kind, expires_at) VALUES (?, ?, ?, ?)");
    if (s.bind(1, digest).bind(2, account_id).bind(3, kind).bind(4, expires_at).run()) t.commit();
}

std::optional<std::int64_t> WorldDatabase::token_account(const std::string& digest, const std::string& kind,
                                                         std::int64_t now, bool* expired) {
    std::lock_guard lock(_mutex);
    if (expired) *expired = false;
    Statement s(_db, "SELECT account_id, expires_at FROM tokens WHERE digest = ? AND kind = ?");
    if (!s.bind(1, digest).bind(2, kind).row()) return std::nullopt;
    if (s.integer(1) <= now) {
        if (expired) *expired = true;
        return std::nullopt;
    }
    return s.integer(0);
}

bool WorldDatabase::take_token(const std::string& digest, const std::string& kind) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "DELETE FROM tokens WHERE digest = ? AND kind = ?");
    if (!s.bind(1, digest).bind(2, kind).run()) return false;
    const bool removed = sqlite3_changes(_db) > 0;
    return t.commit() && removed;
}

void WorldDatabase::drop_expired_tokens(std::int64_t now) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "DELETE FROM tokens WHERE expires_at <= ?");
    if (s.bind(1, now).run()) t.commit();
}

std::optional<std::int64_t> WorldDatabase::add_character(const CharacterRow& row) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "INSERT INTO characters (account_id, name, gender, outfit, level) VALUES (?, ?, ?, ?, ?)");
    if (!s.bind(1, row.account_id).bind(2, row.name).bind(3, row.gender).bind(4, row.outfit_json).bind(5, row.level).run())
        return std::nullopt;
    const std::int64_t id = sqlite3_last_insert_rowid(_db);
    if (!t.commit()) return std::nullopt;
    return id;
}

std::vector<CharacterRow> WorldDatabase::characters_of(std::int64_t account_id) {
    std::lock_guard lock(_mutex);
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

bool WorldDatabase::character_name_taken(const std::string& name) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT 1 FROM characters WHERE name = ?");
    return s.bind(1, name).row();
}

bool WorldDatabase::delete_character(std::int64_t account_id, std::int64_t id) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "DELETE FROM characters WHERE id = ? AND account_id = ?");
    if (!s.bind(1, id).bind(2, account_id).run()) return false;
    const bool removed = sqlite3_changes(_db) > 0;
    return t.commit() && removed;
}

void WorldDatabase::save_position(std::int64_t id, std::int32_t x, std::int32_t y, std::int32_t z) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "UPDATE characters SET x = ?, y = ?, z = ?, placed = 1 WHERE id = ?");
    if (s.bind(1, x).bind(2, y).bind(3, z).bind(4, id).run()) t.commit();
}

std::vector<ItemRow> WorldDatabase::inventory(std::int64_t character_id) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT slot, def, count, quality, sockets FROM inventory WHERE character_id = ? ORDER BY slot");
    s.bind(1, character_id);
    std::vector<ItemRow> items;
    while (s.row()) items.push_back({s.integer(0), s.text(1), s.integer(2), s.text(3), s.integer(4)});
    return items;
}

void WorldDatabase::set_inventory(std::int64_t character_id, const std::vector<ItemRow>& items) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement clear(_db, "DELETE FROM inventory WHERE character_id = ?");
    if (!clear.bind(1, character_id).run()) return;
    for (const ItemRow& item : items) {
        Statement s(_db, "INSERT INTO inventory (character_id, slot, def, count, quality, sockets) VALUES (?, ?, ?, ?, ?, ?)");
        if (!s.bind(1, character_id).bind(2, item.slot).bind(3, item.def).bind(4, item.count).bind(5, item.quality)
                 .bind(6, item.sockets).run())
            return;
    }
    t.commit();
}

// The doll came after the layouts above; a file of either gains the table on open.
bool WorldDatabase::ensure_equipment_table() {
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
    std::string out;
    for (const std::string& id : ids) out += (out.empty() ? "" : ",") + id;
    return out;
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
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
        static_cast<ItemRow&>(row) = {s.integer(0), s.text(1), s.integer(2), s.text(3), s.integer(4)};
        row.socketed = split(s.text(5));
        items.push_back(std::move(row));
    }
    return items;
}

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
    t.commit();
}

}  // namespace lw
