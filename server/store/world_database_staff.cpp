// Staff rights and moderation measures. The right is a column of the accounts table, added
// to an older store on first use; the measures are rows of their own, kept after they are
// lifted or expire so that an account's history stays whole.

#include "server/store/sqlite_statement.h"
#include "server/store/world_database.h"

namespace lw {

namespace {

// The order is a contract with measure_row, which reads by position: id is column 0, lifted is
// column 9. Three queries paste this list after SELECT, so a column put in the middle shifts the
// later indexes for all of them; a new one goes at the end and is read as column 10.
constexpr const char* MEASURE_COLUMNS =
    "id, account_id, character_id, character_name, kind, reason, actor_name, at_ms, expires_ms, lifted";

// Reads the row the statement stands on and does not step it, so the caller must have seen row()
// return true first.
ModerationRow measure_row(const Statement& s) {
    ModerationRow row;
    row.id = s.integer(0);
    row.account_id = s.integer(1);
    row.character_id = s.integer(2);
    row.character_name = s.text(3);
    row.kind = s.text(4);
    row.reason = s.text(5);
    row.actor_name = s.text(6);
    row.at_ms = s.integer(7);
    row.expires_ms = s.integer(8);
    // The flag is stored as an integer; any value but 0 reads as lifted.
    row.lifted = s.integer(9) != 0;
    return row;
}

}  // namespace

// Can run at each start: the column is looked up before it is added, and the table and index are
// created only if absent. False means no open database or a failed statement.
bool WorldDatabase::ensure_staff_tables() {
    std::lock_guard lock(_mutex);
    if (!_db) return false;
    bool has_column = false;
    {
        // ALTER TABLE ... ADD COLUMN has no IF NOT EXISTS in SQLite, hence this lookup. The braces
        // end the query's lifetime before the table is altered.
        Statement s(_db, "SELECT 1 FROM pragma_table_info('accounts') WHERE name = 'is_gm'");
        has_column = s.row();
    }
    // SQLite accepts a NOT NULL column on a filled table only with a non-null default; 0 leaves
    // existing accounts without the right.
    if (!has_column && !exec("ALTER TABLE accounts ADD COLUMN is_gm INTEGER NOT NULL DEFAULT 0")) return false;
    // Deleting an account takes its measures along where SQLite's foreign keys are switched on. An
    // expires_ms of 0 means no end, and the index serves the lookups by account and kind.
    return exec("CREATE TABLE IF NOT EXISTS moderation ("
                "id INTEGER PRIMARY KEY, "
                "account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE, "
                "character_id INTEGER NOT NULL DEFAULT 0, character_name TEXT NOT NULL DEFAULT '', "
                "kind TEXT NOT NULL, reason TEXT NOT NULL, actor_name TEXT NOT NULL, "
                "at_ms INTEGER NOT NULL, expires_ms INTEGER NOT NULL DEFAULT 0, lifted INTEGER NOT NULL DEFAULT 0); "
                "CREATE INDEX IF NOT EXISTS moderation_account ON moderation(account_id, kind)");
}

// An unknown account has no row and so counts as not staff.
bool WorldDatabase::is_gm(std::int64_t account_id) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT is_gm FROM accounts WHERE id = ?");
    s.bind(1, account_id);
    return s.row() && s.integer(0) != 0;
}

// True needs both a matching username and a commit. Setting the value an account already has still
// succeeds, because SQLite counts matched rows, not altered values.
bool WorldDatabase::set_gm(const std::string& username, bool gm) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "UPDATE accounts SET is_gm = ? WHERE username = ?");
    if (!s.bind(1, static_cast<std::int64_t>(gm ? 1 : 0)).bind(2, username).run()) return false;
    // Must be read before another write on this connection replaces the count.
    const bool changed = sqlite3_changes(_db) > 0;
    return t.commit() && changed;
}

// row.id is ignored: the insert leaves it out and SQLite assigns the key.
bool WorldDatabase::add_measure(const ModerationRow& row) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "INSERT INTO moderation (account_id, character_id, character_name, kind, reason, actor_name, "
                     "at_ms, expires_ms, lifted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // With id left out, the numbering starts at account_id as 1, one ahead of the columns
    // measure_row reads.
    s.bind(1, row.account_id).bind(2, row.character_id).bind(3, row.character_name).bind(4, row.kind);
    s.bind(5, row.reason).bind(6, row.actor_name).bind(7, row.at_ms).bind(8, row.expires_ms);
    s.bind(9, static_cast<std::int64_t>(row.lifted ? 1 : 0));
    return s.run() && t.commit();
}

// Returns the newest measure of that kind still in force. Expiry is judged here by time and never
// written back: at now_ms 1000, an expires_ms of 0 or 1001 is in force, while 1000 is over.
std::optional<ModerationRow> WorldDatabase::active_measure(std::int64_t account_id, const std::string& kind,
                                                           std::int64_t now_ms) {
    std::lock_guard lock(_mutex);
    const std::string sql = std::string("SELECT ") + MEASURE_COLUMNS +
                            " FROM moderation WHERE account_id = ? AND kind = ? AND lifted = 0 "
                            "AND (expires_ms <= 0 OR expires_ms > ?) ORDER BY id DESC LIMIT 1";
    Statement s(_db, sql.c_str());
    s.bind(1, account_id).bind(2, kind).bind(3, now_ms);
    if (!s.row()) return std::nullopt;
    return measure_row(s);
}

// Sets the flag on rows not yet lifted, including ones that have run out, since no time is
// compared. A result of 0 stands for nothing to lift as well as for a failure.
int WorldDatabase::lift_measures(std::int64_t account_id, const std::string& kind) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "UPDATE moderation SET lifted = 1 WHERE account_id = ? AND kind = ? AND lifted = 0");
    if (!s.bind(1, account_id).bind(2, kind).run()) return 0;
    const int changed = sqlite3_changes(_db);
    return t.commit() ? changed : 0;
}

// Newest first, with lifted and expired measures included, unlike active_measure.
std::vector<ModerationRow> WorldDatabase::measures_of(std::int64_t account_id, std::size_t limit) {
    std::lock_guard lock(_mutex);
    const std::string sql =
        std::string("SELECT ") + MEASURE_COLUMNS + " FROM moderation WHERE account_id = ? ORDER BY id DESC LIMIT ?";
    Statement s(_db, sql.c_str());
    // SQLite reads a negative LIMIT as no limit, so a size beyond the signed range, such as the
    // largest size_t, turns into -1 and returns all rows.
    s.bind(1, account_id).bind(2, static_cast<std::int64_t>(limit));
    std::vector<ModerationRow> rows;
    while (s.row()) rows.push_back(measure_row(s));
    return rows;
}

// Spans all accounts but only the kinds 'ban' and 'mute'; another kind shows up in measures_of
// alone. An account with two measures in force appears twice.
std::vector<ModerationRow> WorldDatabase::measures_in_force(std::int64_t now_ms, std::size_t limit) {
    std::lock_guard lock(_mutex);
    const std::string sql = std::string("SELECT ") + MEASURE_COLUMNS +
                            " FROM moderation WHERE kind IN ('ban', 'mute') AND lifted = 0 "
                            "AND (expires_ms <= 0 OR expires_ms > ?) ORDER BY id DESC LIMIT ?";
    Statement s(_db, sql.c_str());
    s.bind(1, now_ms).bind(2, static_cast<std::int64_t>(limit));
    std::vector<ModerationRow> rows;
    while (s.row()) rows.push_back(measure_row(s));
    return rows;
}

}  // namespace lw
